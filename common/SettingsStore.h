#pragma once
// Reading and writing the settings both the device host and the settings side
// keep under the settings key: the profile directory, the active profile and
// mode, profile images and the first-run values. Every function works on a key
// the caller opened for one operation, and every read follows the reading rule:
// a value that is missing, of another type or shorter leaves the bytes it did
// not supply as they were.

#include "common/ProfileDirectory.h"
#include "common/ProfileImage.h"
#include "platform/RegistryKey.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace q72 {

// The directory entries in use; a stored count above the capacity is cut to it.
std::size_t ProfilesInUse(const ProfileDirectory& directory);

// True for every value name the settings key uses for something other than a
// profile's image, in any case.
bool IsReservedValueName(std::string_view name);

// The value that holds an entry's image, or nothing when the entry names a
// reserved value: such an entry keeps its place in the directory but has no
// image, so that writing its image can never overwrite the directory or another
// setting.
std::optional<std::string> ImageValueName(const ProfileEntry& entry);

// The first entry in use that names a reserved value, for tools that report it.
std::optional<std::size_t> FirstEntryWithReservedName(const ProfileDirectory& directory);

// A name for a new profile's image: counting up from the number of profiles,
// the first number that no entry in use names. Numbers are never reserved names.
std::string AllocateValueName(const ProfileDirectory& directory);

void ReadDirectory(const platform::RegistryKey& key, ProfileDirectory& directory);
void ReadSelection(const platform::RegistryKey& key, std::uint32_t& profile, std::uint32_t& mode);
// Another writer may have left indexes that point outside the directory or the
// image; such a value counts as the first profile or mode.
void KeepSelectionInRange(const ProfileDirectory& directory, std::uint32_t& profile, std::uint32_t& mode);
// Returns the number of bytes read: 0 when the entry has no image value or it is missing.
std::size_t ReadImage(const platform::RegistryKey& key, const ProfileEntry& entry, ProfileImage& image);

bool WriteSelection(platform::RegistryKey& key, std::uint32_t profile, std::uint32_t mode);
// False, writing nothing, when the entry has no image value.
bool WriteImage(platform::RegistryKey& key, const ProfileEntry& entry, const ProfileImage& image);

// The device host gives the first profile the default lighting; the settings
// side leaves it zero.
enum class FirstRunLighting { Default, Zero };

// The directory of a first run: one profile named `profileText` followed by
// " 1", whose image is the value "1"; no hardware playback, no display notices.
void CreateFirstRunDirectory(ProfileDirectory& directory, std::u16string_view profileText, FirstRunLighting lighting);
// Writes a first run's values: the directory, profile 0 and mode 0, then the image under "1".
void WriteFirstRunSettings(platform::RegistryKey& key, const ProfileDirectory& directory, const ProfileImage& image);

}  // namespace q72
