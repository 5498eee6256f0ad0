/*
 * Loads the directory, selection and active image from the settings key into HostState, creating
 * first-run defaults when the key is missing, and writes back the values the host owns. Every
 * operation opens the key afresh; when the open fails, it does nothing.
 */
#include "host/SettingsStore.h"

#include "common/RegistryNames.h"
#include "common/SettingsStore.h"

namespace q72 {

void SettingsStore::LoadSettings(std::u16string_view profileText)
{
    // A missing settings key means first run; if creating it fails too, HostState keeps what it
    // already holds.
    auto key = platform::OpenKey(SettingsKey, store_);
    if (!key) {
        if (auto created = platform::CreateKey(SettingsKey, store_)) CreateDefaults(*created, profileText);
        return;
    }
    ReadDirectory(*key, state_.Directory);
    // The selection is read into copies, clamped against the directory and only then stored, so
    // HostState never holds an out-of-range profile or mode.
    auto profile = static_cast<std::uint32_t>(state_.CurrentProfile);
    auto mode = static_cast<std::uint32_t>(state_.CurrentMode.load());
    ReadSelection(*key, profile, mode);
    KeepSelectionInRange(state_.Directory, profile, mode);
    state_.CurrentProfile = static_cast<std::int32_t>(profile);
    state_.CurrentMode = static_cast<std::int32_t>(mode);
    // Read last, after the clamped selection is stored, because it goes through
    // state_.CurrentEntry().
    ReadCurrentImage(*key);
}

void SettingsStore::CreateDefaults(platform::RegistryKey& key, std::u16string_view profileText)
{
    CreateFirstRunDirectory(state_.Directory, profileText, FirstRunLighting::Default);
    state_.CurrentProfile = 0;
    state_.CurrentMode = 0;
    {
        // The image is replaced under the lock, so a reader holding it never sees half of the
        // defaults.
        auto lock = state_.LockImage();
        CreateDefaultImage(state_.Image);
    }
    // The window thread is the only writer of the image, so it reads it without the lock.
    WriteFirstRunSettings(key, state_.Directory, state_.Image);
}

void SettingsStore::ReadCurrentImage(const platform::RegistryKey& key)
{
    auto lock = state_.LockImage();
    ReadImage(key, state_.CurrentEntry(), state_.Image);
}

void SettingsStore::LoadProfile(std::int32_t index)
{
    // An index outside the directory's capacity leaves everything unchanged.
    if (index < 0 || static_cast<std::size_t>(index) >= ProfileEntryCapacity) return;
    // Set before the key is opened, so a failed open still changes the profile in memory without
    // reading its image.
    state_.CurrentProfile = index;
    auto key = platform::OpenKey(SettingsKey, store_);
    if (!key) return;
    // The current mode is written again unchanged next to the new profile.
    WriteSelection(*key, static_cast<std::uint32_t>(index), static_cast<std::uint32_t>(state_.CurrentMode.load()));
    ReadCurrentImage(*key);
}

void SettingsStore::StoreImage()
{
    auto key = platform::OpenKey(SettingsKey, store_);
    if (!key) return;
    // The window thread is the only writer of the image, so it reads it without the lock.
    WriteImage(*key, state_.CurrentEntry(), state_.Image);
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
    // The whole buffer is written whatever the count; TmpMacroIndex tells how many events are
    // valid.
    settings->SetBinary(RegistryValues::TmpMacroEvent,
                        std::span(reinterpret_cast<const std::uint8_t*>(events.data()), events.size_bytes()));
    settings->SetDword(RegistryValues::TmpMacroButtonId, key);
    settings->SetDword(RegistryValues::TmpMacroModeId, mode);
    settings->SetDword(RegistryValues::TmpMacroIndex, count);
}

std::uint32_t SettingsStore::TrayDisabled() const
{
    std::uint32_t disabled = 0;
    // A missing family key or value leaves the result at 0.
    if (auto family = platform::OpenKey(FamilyKey, store_)) family->ReadDword(RegistryValues::DisableTray, disabled);
    return disabled;
}

}  // namespace q72
