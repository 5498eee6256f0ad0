/*
 * Loads, saves and undoes the settings side's copy of the shared settings under the settings key,
 * opening the key anew in each call. SaveSettings first reads what is stored through
 * ReadStoredForUndo, then builds one batch of writes: the new directory, profile, mode and image,
 * followed by the stored values as undo values. Every write whose stored value already holds the
 * same type and bytes is dropped before the batch goes to SetValues. UndoLastSave reads the undo
 * values back into the in-memory settings only; a later SaveSettings is what stores them.
 */
#include "common/SharedSettings.h"

#include "common/RecordBytes.h"
#include "common/RegistryNames.h"
#include "common/SettingsStore.h"
#include "common/Utf16.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace q72 {
namespace {

using platform::RegistryType;
using platform::RegistryWrite;

// The stored directory, active profile and its image as they are, kept for the
// undo values. A stored value that is missing is not kept.
struct StoredForUndo {
    std::optional<platform::RegistryValue> Directory;
    // The active profile as the four bytes of its DWORD value, so it can be written back
    // unchanged.
    std::optional<std::array<std::uint8_t, 4>> Profile;
    std::optional<platform::RegistryValue> Image;

    // The undo values' writes; they go in the same batch as the new settings, so
    // that the undo and the settings it undoes reach the disk together.
    void AppendWrites(std::vector<RegistryWrite>& writes) const
    {
        // Only values that were present are appended, so a stored value that was missing leaves
        // the undo value it would have replaced untouched.
        if (Directory) writes.push_back({RegistryValues::PreConfig, RegistryType::Binary, Directory->Data});
        if (Profile) writes.push_back({RegistryValues::OldProfile, RegistryType::Dword, *Profile});
        if (Image) writes.push_back({RegistryValues::PreGKeyInfo, RegistryType::Binary, Image->Data});
    }
};

StoredForUndo ReadStoredForUndo(platform::RegistryKey& key)
{
    StoredForUndo stored;
    stored.Directory = key.Query(RegistryValues::Config);

    std::uint32_t profile = 0;
    // Without a readable profile there is no image to pick, so only the directory is kept.
    if (!key.ReadDword(RegistryValues::CurrentProfile, profile)) return stored;
    stored.Profile = platform::DwordValueBytes(profile);
    // Entries is only indexed below ProfileEntryCapacity, and the image name comes from the stored
    // directory, so without either the undo image stays empty.
    if (profile >= ProfileEntryCapacity || !stored.Directory) return stored;

    // Allocated on the heap because the directory runs to hundreds of kilobytes.
    auto directory = std::make_unique<ProfileDirectory>();
    CopyFromBytes(stored.Directory->Data, *directory);
    // The name comes from the stored directory, not the one being saved, so the undo image is the
    // one that belonged to the stored active profile.
    if (const auto imageName = ImageValueName(directory->Entries[profile])) stored.Image = key.Query(*imageName);
    return stored;
}

// Drops the writes whose value already holds those bytes: a save then costs the
// disk only what changed (the image and the directory are hundreds of kilobytes
// each, and every write is synced).
void DropUnchanged(platform::RegistryKey& key, std::vector<RegistryWrite>& writes)
{
    // A write is kept when its value is missing or differs in type or in bytes; a Config value
    // with the same bytes but another type is still rewritten.
    std::erase_if(writes, [&](const RegistryWrite& write) {
        const auto stored = key.Query(write.Name);
        return stored && stored->Type == write.Type && std::ranges::equal(stored->Data, write.Data);
    });
}

bool SomeNameDiffers(const ProfileDirectory& before, const ProfileDirectory& after)
{
    // Only the entries in use in the restored directory are compared; the caller has already
    // checked that both counts are equal.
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
        // The selection is clamped before ReadImage, so that CurrentEntry indexes an entry inside
        // the directory.
        KeepSelectionInRange(settings.Directory, settings.CurrentProfile, settings.CurrentMode);
        ReadImage(*key, settings.CurrentEntry(), settings.Image);
        return true;
    }
    // Only a key that does not open leads here. The first-run values are written to the new key,
    // and the SaveSettings that follows makes the undo values copies of them, while the unchanged
    // settings writes are dropped.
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
    // CurrentEntry is only called for an index below ProfileEntryCapacity; any other index yields
    // no name.
    if (settings.CurrentProfile < ProfileEntryCapacity) name = ImageValueName(settings.CurrentEntry());
    const auto value = key && name ? key->Query(*name) : std::nullopt;
    // A missing key, a reserved name, a missing value, a non-binary type or empty data all give a
    // zero image rather than keeping the previous one.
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
    // Read before anything is written, so the undo values hold the state this save replaces.
    const StoredForUndo undo = ReadStoredForUndo(*key);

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
    undo.AppendWrites(writes);
    DropUnchanged(*key, writes);
    // An empty batch means nothing changed, and it counts as success without touching the disk.
    return writes.empty() || key->SetValues(writes);
}

std::uint32_t UndoLastSave(SharedSettings& settings, platform::RegistryStore& store)
{
    auto key = platform::OpenKey(SettingsKey, store);
    if (!key) return 0;
    // Copied to the heap before the undo values overwrite the directory, so it can be used for the
    // rename comparison.
    const auto before = std::make_unique<ProfileDirectory>(settings.Directory);
    const std::uint32_t profileBefore = settings.CurrentProfile;

    // Each read follows the reading rule: a missing or shorter undo value leaves the current bytes
    // in place. The mode has no undo value and is only clamped.
    key->ReadInto(RegistryValues::PreConfig, RegistryType::Binary, WritableBytesOf(settings.Directory));
    key->ReadDword(RegistryValues::OldProfile, settings.CurrentProfile);
    key->ReadInto(RegistryValues::PreGKeyInfo, RegistryType::Binary, WritableBytesOf(settings.Image));
    KeepSelectionInRange(settings.Directory, settings.CurrentProfile, settings.CurrentMode);

    std::uint32_t changes = 0;
    if (settings.CurrentProfile != profileBefore) changes |= UndoChangedProfile;
    // A count of zero, or a count that changed, reports no rename. For example, two profiles
    // before and after, with the second one renamed, sets UndoRenamedProfile.
    if (settings.Directory.ProfileCount != 0 && settings.Directory.ProfileCount == before->ProfileCount &&
        SomeNameDiffers(*before, settings.Directory))
        changes |= UndoRenamedProfile;
    return changes;
}

}  // namespace q72
