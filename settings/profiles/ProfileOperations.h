#pragma once
// The operations on whole profiles that the Manage-profile page and q72ctl share:
// the names new, copied and imported profiles get, and the profile files.

#include "common/ProfileDirectory.h"
#include "common/SharedSettings.h"
#include "platform/Registry.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace q72 {

// The most profiles the pages keep.
inline constexpr std::uint32_t MaximumProfiles = 50;

// `profileText` followed by " 1", or " 2", " 3"... : the first that no profile is named.
std::u16string NewProfileName(const ProfileDirectory& directory, std::u16string_view profileText);

// `name` itself when no profile has it, else "name (1)", "name (2)"... : the first free.
std::u16string UniqueCopyName(const ProfileDirectory& directory, std::u16string_view name);

// Adds a zeroed entry named `name` after the profiles in use, its image value name
// counted from the new count, as New and Import make profiles. The caller has checked
// that there is room (fewer than MaximumProfiles).
ProfileEntry& AppendProfileEntry(ProfileDirectory& directory, std::u16string_view name);

// New: a profile named as NewProfileName names it, with the default lighting in every
// mode and the default image written under its value name (skipped when the settings
// key does not open). The caller has checked that there is room. Answers its index.
std::uint32_t CreateProfile(ProfileDirectory& directory, std::u16string_view profileText,
                            platform::RegistryStore& store = platform::Registry());

// Copy: profile `source` (lighting and linked program included) after the profiles in
// use, named by UniqueCopyName, unlocked, its image value name counted from the old
// count; its stored image (zeros when missing) is written under the new name. The
// directory is left for the caller's save, which keeps the one before for an undo.
// The caller has checked that there is room and that `source` is in use. Answers the
// copy's index.
std::uint32_t CopyProfile(ProfileDirectory& directory, std::uint32_t source,
                          platform::RegistryStore& store = platform::Registry());

// Removes entry `index` by moving the later ones down (the vacated last slot keeps
// its bytes, the removed profile's image stays stored so that an undo finds it).
// `lastSavedRow` (−1 for none) follows: it becomes −1 when it was the removed row
// and moves up with the rows below it. Nothing for an index not in use.
void RemoveProfileEntry(ProfileDirectory& directory, std::uint32_t index, std::int32_t& lastSavedRow);

// Reset: the default image for profile `index`, the default colour, no idle or effect
// and the middle speed in its three modes (brightness rendering and effect kind stay),
// no linked program, unlocked. The current profile's image is reset in memory only, for
// the caller's save to store after it kept the old one for an undo; another profile's
// is stored at once.
void ResetProfile(SharedSettings& settings, std::uint32_t index, platform::RegistryStore& store = platform::Registry());

// Locks profile `index` (unlocking every other) or unlocks it; false, changing
// nothing, when it already was so or the index is not in use.
bool SetProfileLock(ProfileDirectory& directory, std::uint32_t index, bool locked);

// A profile in use other than `index` has this name (compared exactly).
bool ProfileNameTaken(const ProfileDirectory& directory, std::uint32_t index, std::u16string_view name);

// Some profile in use links this program (the file name, compared exactly).
bool ProgramLinked(const ProfileDirectory& directory, std::u16string_view program);

// The keyboard memory the image's fullest mode needs: per macro key 6 bytes, plus
// 12 per event of a named basic function (0xC1..0xC8, 0xD0..0xD4), nothing for the
// other function codes (0xC9..0xCF) and 3 per other event, up to its end marker.
std::size_t OnboardSize(const ProfileImage& image);
// The keyboard's memory for a stored profile: it fits below this many bytes.
inline constexpr std::size_t OnboardCapacity = 4096;

// Writes profile `index` (its lighting and its stored image) as a profile file and
// remembers the folder of a file it wrote. An image that cannot be read is written as it was
// read (zeros where nothing was). False when the file cannot be written.
bool ExportProfile(const ProfileDirectory& directory, std::uint32_t index, const std::filesystem::path& file,
                   platform::RegistryStore& store = platform::Registry());

// Adds the profile of a profile file as the last profile, named after the file,
// writes its image and remembers the file's folder; the caller makes it current and
// saves. Nothing when the file is not a profile file (the settings are untouched)
// or when the directory is full.
std::optional<std::uint32_t> ImportProfile(SharedSettings& settings, const std::filesystem::path& file,
                                           platform::RegistryStore& store = platform::Registry());

}  // namespace q72
