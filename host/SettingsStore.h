#pragma once
// The device host's side of the registry store: loading the directory, the
// active profile and mode and the active image into HostState (creating the
// first-run defaults), and writing back the few values the host owns. The
// values are read and written by the same code as on the settings side
// (common/SettingsStore.h). Every
// operation opens the settings key, does its work and lets it go; a failed
// open skips the operation, a failed read keeps what was in memory, a failed
// write is ignored.

#include "common/MacroEvent.h"
#include "host/HostState.h"
#include "platform/Registry.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace q72 {

class SettingsStore {
public:
    explicit SettingsStore(HostState& state, platform::RegistryStore& store = platform::Registry())
        : state_(state), store_(store)
    {}

    // `profileText` names the first profile at first run (followed by " 1").
    void LoadSettings(std::u16string_view profileText);
    // Makes profile `index` current: writes the profile and mode, reads its image.
    void LoadProfile(std::int32_t index);
    void StoreImage();
    void StoreMode();
    void StoreDevicePlug(std::uint32_t present);
    void StoreLight(std::uint32_t level);
    void StoreRecording(std::span<const MacroEvent, MacroEventCapacity> events, std::uint32_t key, std::uint32_t mode,
                        std::uint32_t count);
    // "DisableTray" under the family key; missing counts as 0.
    std::uint32_t TrayDisabled() const;

private:
    void CreateDefaults(platform::RegistryKey& key, std::u16string_view profileText);
    void ReadCurrentImage(const platform::RegistryKey& key);
    void StoreDword(std::string_view name, std::uint32_t value);

    HostState& state_;
    platform::RegistryStore& store_;
};

}  // namespace q72
