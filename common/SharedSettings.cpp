#include "common/SharedSettings.h"

#include "common/RecordBytes.h"
#include "common/RegistryNames.h"
#include "common/SettingsStore.h"
#include "common/Utf16.h"

#include <array>
#include <memory>
#include <vector>

namespace q72 {
namespace {

using platform::RegistryType;
using platform::RegistryWrite;

// The stored directory, active profile and its image, copied as they are into
// the undo values. A stored value that is missing is not copied.
void CopyStoredIntoUndo(platform::RegistryKey& key)
{
    const auto directoryBytes = key.Query(RegistryValues::Config);
    if (directoryBytes) key.SetBinary(RegistryValues::PreConfig, directoryBytes->Data);

    std::uint32_t profile = 0;
    if (!key.ReadDword(RegistryValues::CurrentProfile, profile)) return;
    key.SetDword(RegistryValues::OldProfile, profile);
    if (profile >= ProfileEntryCapacity || !directoryBytes) return;

    auto stored = std::make_unique<ProfileDirectory>();
    CopyFromBytes(directoryBytes->Data, *stored);
    const auto imageName = ImageValueName(stored->Entries[profile]);
    if (!imageName) return;
    if (auto image = key.Query(*imageName)) key.SetBinary(RegistryValues::PreGKeyInfo, image->Data);
}

bool SomeNameDiffers(const ProfileDirectory& before, const ProfileDirectory& after)
{
    for (std::size_t index = 0; index < ProfilesInUse(after); ++index) {
        if (ReadTextField(before.Entries[index].ProfileName) != ReadTextField(after.Entries[index].ProfileName))
            return true;
    }
    return false;
}

}  // namespace

bool LoadSettings(SharedSettings& settings, std::u16string_view profileText, platform::RegistryStore& store)
{
    if (auto key = platform::OpenKey(SettingsKey, store)) {
        ReadDirectory(*key, settings.Directory);
        ReadSelection(*key, settings.CurrentProfile, settings.CurrentMode);
        KeepSelectionInRange(settings.Directory, settings.CurrentProfile, settings.CurrentMode);
        ReadImage(*key, settings.CurrentEntry(), settings.Image);
        return true;
    }
    auto created = platform::CreateKey(SettingsKey, store);
    if (!created) return false;
    CreateFirstRunDirectory(settings.Directory, profileText, FirstRunLighting::Zero);
    settings.CurrentProfile = 0;
    settings.CurrentMode = 0;
    CreateDefaultImage(settings.Image);
    WriteFirstRunSettings(*created, settings.Directory, settings.Image);
    return SaveSettings(settings, store);
}

void LoadProfileImage(SharedSettings& settings, platform::RegistryStore& store)
{
    auto key = platform::OpenKey(SettingsKey, store);
    std::optional<std::string> name;
    if (settings.CurrentProfile < ProfileEntryCapacity) name = ImageValueName(settings.CurrentEntry());
    const auto value = key && name ? key->Query(*name) : std::nullopt;
    if (!value || value->Type != RegistryType::Binary || value->Data.empty()) {
        settings.Image = ProfileImage{};
        return;
    }
    CopyFromBytes(value->Data, settings.Image);
}

bool SaveSettings(const SharedSettings& settings, platform::RegistryStore& store)
{
    auto key = platform::OpenKey(SettingsKey, store);
    if (!key) return false;
    CopyStoredIntoUndo(*key);

    const auto profile = platform::DwordValueBytes(settings.CurrentProfile);
    const auto mode = platform::DwordValueBytes(settings.CurrentMode);
    std::vector<RegistryWrite> writes{
        {RegistryValues::Config, RegistryType::Binary, BytesOf(settings.Directory)},
        {RegistryValues::CurrentProfile, RegistryType::Dword, profile},
        {RegistryValues::CurrentMode, RegistryType::Dword, mode},
    };
    std::optional<std::string> imageName;
    if (settings.CurrentProfile < ProfileEntryCapacity) imageName = ImageValueName(settings.CurrentEntry());
    if (imageName) writes.push_back({*imageName, RegistryType::Binary, BytesOf(settings.Image)});
    return key->SetValues(writes);
}

std::uint32_t UndoLastSave(SharedSettings& settings, platform::RegistryStore& store)
{
    auto key = platform::OpenKey(SettingsKey, store);
    if (!key) return 0;
    const auto before = std::make_unique<ProfileDirectory>(settings.Directory);
    const std::uint32_t profileBefore = settings.CurrentProfile;

    key->ReadInto(RegistryValues::PreConfig, RegistryType::Binary, WritableBytesOf(settings.Directory));
    key->ReadDword(RegistryValues::OldProfile, settings.CurrentProfile);
    key->ReadInto(RegistryValues::PreGKeyInfo, RegistryType::Binary, WritableBytesOf(settings.Image));
    KeepSelectionInRange(settings.Directory, settings.CurrentProfile, settings.CurrentMode);

    std::uint32_t changes = 0;
    if (settings.CurrentProfile != profileBefore) changes |= UndoChangedProfile;
    if (settings.Directory.ProfileCount != 0 && settings.Directory.ProfileCount == before->ProfileCount &&
        SomeNameDiffers(*before, settings.Directory))
        changes |= UndoRenamedProfile;
    return changes;
}

}  // namespace q72
