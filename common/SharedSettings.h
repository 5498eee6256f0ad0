#pragma once
// The settings side's copy of the shared settings (the settings pages and
// q72ctl), loaded and saved whole with a one-step undo kept in the store.

#include "common/ProfileDirectory.h"
#include "common/ProfileImage.h"
#include "platform/Registry.h"

#include <cstdint>
#include <string_view>

namespace q72 {

struct SharedSettings {
    ProfileDirectory Directory{};
    std::uint32_t CurrentProfile = 0;  // below the directory's count once loaded
    std::uint32_t CurrentMode = 0;     // 0..2 once loaded
    ProfileImage Image{};

    const ProfileEntry& CurrentEntry() const { return Directory.Entries[CurrentProfile]; }
    ProfileEntry& CurrentEntry() { return Directory.Entries[CurrentProfile]; }
};

// Reads the directory, the active profile and mode and the active image. A
// stored profile or mode out of range counts as the first. When the settings
// key is missing, creates the first-run settings (profile `profileText` + " 1")
// and saves them. False when the key can be neither opened nor created.
bool LoadSettings(SharedSettings& settings, std::u16string_view profileText,
                  platform::RegistryStore& store = platform::Registry());

// Replaces the image with the stored image of the current profile; an image that
// cannot be read leaves a zero image.
void LoadProfileImage(SharedSettings& settings, platform::RegistryStore& store = platform::Registry());

// Copies the stored directory, active profile and that profile's image into the
// undo values, then writes the settings. False when the key does not open or a
// write failed.
bool SaveSettings(const SharedSettings& settings, platform::RegistryStore& store = platform::Registry());

// What UndoLastSave changed, for the reload message and the pages' redraw.
enum UndoChange : std::uint32_t {
    UndoChangedProfile = 1u << 0,
    UndoRenamedProfile = 1u << 1,  // same count of profiles, some name differs
};

// Replaces the directory, the active profile and the image by the undo values
// (without saving them). Returns the UndoChange bits.
std::uint32_t UndoLastSave(SharedSettings& settings, platform::RegistryStore& store = platform::Registry());

}  // namespace q72
