#include "host/SettingsStore.h"

#include "common/RecordBytes.h"
#include "common/RegistryNames.h"
#include "common/Utf16.h"

#include <string>

namespace q72 {
namespace {

using platform::RegistryType;

std::string ValueNameOf(const ProfileEntry& entry)
{
    return Utf16ToUtf8(ReadTextField(entry.ValueName));
}

}  // namespace

void SettingsStore::LoadSettings(std::u16string_view profileText)
{
    auto key = platform::OpenKey(SettingsKey, store_);
    if (!key) {
        if (auto created = platform::CreateKey(SettingsKey, store_)) CreateDefaults(*created, profileText);
        return;
    }
    key->ReadInto(RegistryValues::Config, RegistryType::Binary, WritableBytesOf(state_.Directory));
    auto profile = static_cast<std::uint32_t>(state_.CurrentProfile);
    auto mode = static_cast<std::uint32_t>(state_.CurrentMode.load());
    key->ReadDword(RegistryValues::CurrentProfile, profile);
    key->ReadDword(RegistryValues::CurrentMode, mode);
    // Another writer may have left indexes that point outside the directory or
    // the image; such a value counts as the first profile or mode.
    state_.CurrentProfile = profile < state_.ProfilesInUse() ? static_cast<std::int32_t>(profile) : 0;
    state_.CurrentMode = mode < ModeCount ? static_cast<std::int32_t>(mode) : 0;
    ReadCurrentImage(*key);
}

void SettingsStore::CreateDefaults(platform::RegistryKey& key, std::u16string_view profileText)
{
    state_.Directory = ProfileDirectory{};
    state_.Directory.HardwarePlayback = 0;
    state_.Directory.OsdEnabled = 0;
    state_.Directory.ProfileCount = 1;
    ProfileEntry& first = state_.Directory.Entries[0];
    WriteTextField(first.ProfileName, std::u16string(profileText) + u" 1");
    WriteTextField(first.ValueName, Utf8ToUtf16(RegistryValues::FirstProfileImage));
    for (auto& lighting : first.ModeLighting) lighting = DefaultModeLighting();
    state_.CurrentProfile = 0;
    state_.CurrentMode = 0;
    key.SetBinary(RegistryValues::Config, BytesOf(state_.Directory));
    key.SetDword(RegistryValues::CurrentProfile, 0);
    key.SetDword(RegistryValues::CurrentMode, 0);
    {
        auto lock = state_.LockImage();
        CreateDefaultImage(state_.Image);
    }
    key.SetBinary(RegistryValues::FirstProfileImage, BytesOf(state_.Image));
}

void SettingsStore::ReadCurrentImage(const platform::RegistryKey& key)
{
    const std::string name = ValueNameOf(state_.CurrentEntry());
    auto lock = state_.LockImage();
    key.ReadInto(name, RegistryType::Binary, WritableBytesOf(state_.Image));
}

void SettingsStore::LoadProfile(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= ProfileEntryCapacity) return;
    state_.CurrentProfile = index;
    auto key = platform::OpenKey(SettingsKey, store_);
    if (!key) return;
    key->SetDword(RegistryValues::CurrentProfile, static_cast<std::uint32_t>(index));
    key->SetDword(RegistryValues::CurrentMode, static_cast<std::uint32_t>(state_.CurrentMode.load()));
    ReadCurrentImage(*key);
}

void SettingsStore::StoreImage()
{
    auto key = platform::OpenKey(SettingsKey, store_);
    if (!key) return;
    // The window thread is the only writer of the image, so it reads it without the lock.
    key->SetBinary(ValueNameOf(state_.CurrentEntry()), BytesOf(state_.Image));
}

void SettingsStore::StoreDword(std::string_view name, std::uint32_t value)
{
    if (auto key = platform::OpenKey(SettingsKey, store_)) key->SetDword(name, value);
}

void SettingsStore::StoreMode()
{
    StoreDword(RegistryValues::CurrentMode, static_cast<std::uint32_t>(state_.CurrentMode.load()));
}

void SettingsStore::StoreDevicePlug(std::uint32_t present)
{
    StoreDword(RegistryValues::DevicePlug, present);
}

void SettingsStore::StoreLight(std::uint32_t level)
{
    StoreDword(RegistryValues::Light, level);
}

void SettingsStore::StoreRecording(std::span<const MacroEvent, MacroEventCapacity> events, std::uint32_t key,
                                   std::uint32_t mode, std::uint32_t count)
{
    auto settings = platform::OpenKey(SettingsKey, store_);
    if (!settings) return;
    settings->SetBinary(RegistryValues::TmpMacroEvent,
                        std::span(reinterpret_cast<const std::uint8_t*>(events.data()), events.size_bytes()));
    settings->SetDword(RegistryValues::TmpMacroButtonId, key);
    settings->SetDword(RegistryValues::TmpMacroModeId, mode);
    settings->SetDword(RegistryValues::TmpMacroIndex, count);
}

std::uint32_t SettingsStore::TrayDisabled() const
{
    std::uint32_t disabled = 0;
    if (auto family = platform::OpenKey(FamilyKey, store_)) family->ReadDword(RegistryValues::DisableTray, disabled);
    return disabled;
}

}  // namespace q72
