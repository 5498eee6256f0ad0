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
