#pragma once
// The device host's process-wide state, shared by the window thread and the
// playback thread. The window thread owns it: it alone writes the directory,
// the image and the profile index. The playback thread reads the mode and the
// flags, clears some flags, and copies records out of the image; every flag is
// one atomic word, and the image is written only under ImageLock so that a
// copy always sees one whole record.

#include "common/ProfileDirectory.h"
#include "common/ProfileImage.h"
#include "platform/Thread.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace q72 {

struct HostState {
    std::array<std::atomic<std::int32_t>, KeyCount> ToggleFlags{};
    std::array<std::atomic<std::int32_t>, KeyCount> HeldFlags{};
    std::atomic<std::int32_t> RecordMode{0};
    std::atomic<std::int32_t> CurrentMode{0};
    std::int32_t CurrentProfile = 0;
    ProfileImage Image{};
    ProfileDirectory Directory{};
    // Set while the single key that G-key k started may go on repeating: from
    // its press until its release, or until another single key or a stop takes over.
    std::array<std::atomic<std::int32_t>, KeyCount> SingleKeyHeld{};
    // Counts the requests to stop looping macros; a loop ends after the run in
    // which the count moved, so a request never waits for a loop still to come.
    std::atomic<std::uint32_t> MacroStops{0};
    std::atomic<platform::ThreadId> PlaybackThreadId{0};

    // Held by the window thread while it writes Image, and by every copy out of it.
    mutable std::mutex ImageLock;

    std::unique_lock<std::mutex> LockImage() const { return std::unique_lock(ImageLock); }
    // A consistent copy of one record; mode and key must be in range.
    KeyRecord CopyRecord(int mode, std::size_t key) const;
    // One field of a record, read under the lock (the playback thread's view).
    template <typename Field>
    Field ReadRecordField(int mode, std::size_t key, Field KeyRecord::*field) const
    {
        std::lock_guard lock(ImageLock);
        return Image.Records[mode][key].*field;
    }

    bool HardwarePlayback() const { return Directory.HardwarePlayback == 1; }
    // The directory entries in use; a stored count above the capacity is cut to it.
    std::size_t ProfilesInUse() const;
    const ProfileEntry& CurrentEntry() const { return Directory.Entries[CurrentProfile]; }
    const ModeLighting& CurrentLighting() const { return CurrentEntry().ModeLighting[CurrentMode.load()]; }
};

}  // namespace q72
