/*
 * Reads and writes the shared settings: the directory in "config", the selected profile and mode,
 * and each profile's image under its entry's value name. Images are reached only through
 * ImageValueName, which refuses the key's own value names, so an image never overwrites them.
 */
#include "common/SettingsStore.h"

#include "common/RecordBytes.h"
#include "common/RegistryNames.h"
#include "common/Utf16.h"
#include "platform/RegistryKeyPath.h"

#include <algorithm>

namespace q72 {

using platform::RegistryType;

std::size_t ProfilesInUse(const ProfileDirectory& directory)
{
    // A stored count above 100 counts as 100, so loops never index past Entries.
    return std::min<std::size_t>(directory.ProfileCount, ProfileEntryCapacity);
}

bool IsReservedValueName(std::string_view name)
{
    return std::ranges::any_of(RegistryValues::SettingsValueNames, [name](std::string_view reserved) {
        return platform::RegistryNamesEqual(name, reserved);
    });
}

std::optional<std::string> ImageValueName(const ProfileEntry& entry)
{
    std::string name = ReadTextFieldUtf8(entry.ValueName);
    if (IsReservedValueName(name)) return std::nullopt;
    return name;
}

std::optional<std::size_t> FirstEntryWithReservedName(const ProfileDirectory& directory)
{
    for (std::size_t index = 0; index < ProfilesInUse(directory); ++index) {
        // An entry whose name is reserved has an image that can be neither read nor written.
        if (!ImageValueName(directory.Entries[index])) return index;
    }
    return std::nullopt;
}

std::string AllocateValueName(const ProfileDirectory& directory)
{
    // At most ProfileEntryCapacity names are in use, so the loop ends.
    for (std::size_t number = directory.ProfileCount;; ++number) {
        std::string name = std::to_string(number);
        bool used = false;
        for (std::size_t index = 0; index < ProfilesInUse(directory) && !used; ++index) {
            used = platform::RegistryNamesEqual(ReadTextFieldUtf8(directory.Entries[index].ValueName), name);
        }
        if (!used) return name;
    }
}

void ReadDirectory(const platform::RegistryKey& key, ProfileDirectory& directory)
{
    // The bytes are copied over the record unchecked; indexing needs ProfilesInUse and
    // KeepSelectionInRange.
    key.ReadInto(RegistryValues::Config, RegistryType::Binary, WritableBytesOf(directory));
}

void ReadSelection(const platform::RegistryKey& key, std::uint32_t& profile, std::uint32_t& mode)
{
    key.ReadDword(RegistryValues::CurrentProfile, profile);
    key.ReadDword(RegistryValues::CurrentMode, mode);
}

void KeepSelectionInRange(const ProfileDirectory& directory, std::uint32_t& profile, std::uint32_t& mode)
{
    // With two profiles in use, profile 3 falls back to 0, as does any mode of 3 or more.
    if (profile >= ProfilesInUse(directory)) profile = 0;
    if (mode >= ModeCount) mode = 0;
}

std::size_t ReadImage(const platform::RegistryKey& key, const ProfileEntry& entry, ProfileImage& image)
{
    const auto name = ImageValueName(entry);
    // A reserved name reads nothing and reports 0 bytes.
    if (!name) return 0;
    return key.ReadInto(*name, RegistryType::Binary, WritableBytesOf(image));
}

bool WriteSelection(platform::RegistryKey& key, std::uint32_t profile, std::uint32_t mode)
{
    const bool profileWritten = key.SetDword(RegistryValues::CurrentProfile, profile);
    // The mode write sits before the && so it runs even when the profile write failed; success
    // needs both.
    return key.SetDword(RegistryValues::CurrentMode, mode) && profileWritten;
}

bool WriteImage(platform::RegistryKey& key, const ProfileEntry& entry, const ProfileImage& image)
{
    const auto name = ImageValueName(entry);
    return name && key.SetBinary(*name, BytesOf(image));
}

void CreateFirstRunDirectory(ProfileDirectory& directory, std::u16string_view profileText, FirstRunLighting lighting)
{
    // Zeroing first leaves entries 1..99 empty and the first entry's path empty and Locked 0.
    directory = ProfileDirectory{};
    directory.HardwarePlayback = 0;
    directory.OsdEnabled = 0;
    directory.ProfileCount = 1;
    ProfileEntry& first = directory.Entries[0];
    WriteTextField(first.ProfileName, std::u16string(profileText) + u" 1");
    WriteTextFieldUtf8(first.ValueName, RegistryValues::FirstProfileImage);
    // Any other choice leaves every mode's lighting at zero.
    if (lighting == FirstRunLighting::Default) {
        for (auto& mode : first.ModeLighting) mode = DefaultModeLighting();
    }
}

void WriteFirstRunSettings(platform::RegistryKey& key, const ProfileDirectory& directory, const ProfileImage& image)
{
    // Write results are not checked; selection 0, 0 points at the single entry.
    key.SetBinary(RegistryValues::Config, BytesOf(directory));
    WriteSelection(key, 0, 0);
    key.SetBinary(RegistryValues::FirstProfileImage, BytesOf(image));
}

}  // namespace q72
