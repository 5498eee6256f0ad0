#pragma once

#include "platform/Registry.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace q72::platform {

// The registry as files: one folder per key and one file per value under a root
// folder (HKCU/ and HKLM/ at its top). Every write goes to a temporary file that is
// synced and then renamed over the value, so that a reader, or the store after a
// crash, sees either the old or the new value whole. A batch of values is synced
// together, so that a settings save waits for the disk about once.
class FileRegistry final : public RegistryStore {
public:
    explicit FileRegistry(std::filesystem::path root);

    const std::filesystem::path& Root() const { return root_; }

    bool KeyExists(const RegistryKeyPath& key) override;
    bool CreateKey(const RegistryKeyPath& key) override;
    std::optional<RegistryValue> QueryValue(const RegistryKeyPath& key, std::string_view name) override;
    bool SetValue(const RegistryKeyPath& key, std::string_view name, RegistryType type,
                  std::span<const std::uint8_t> data) override;
    bool SetValues(const RegistryKeyPath& key, std::span<const RegistryWrite> writes) override;
    bool AcceptsKeyName(std::string_view name) override;
    bool AcceptsValueName(std::string_view name) override;
    bool DeleteValue(const RegistryKeyPath& key, std::string_view name) override;
    bool DeleteKey(const RegistryKeyPath& key) override;
    std::vector<std::string> ValueNames(const RegistryKeyPath& key) override;
    std::vector<std::string> SubkeyNames(const RegistryKeyPath& key) override;

    // The root named by the environment: $VELMORA_REGISTRY, else
    // $XDG_CONFIG_HOME/velmora/registry, else ~/.config/velmora/registry.
    static std::filesystem::path RootFromEnvironment();
    // The installer's machine hive, a root of this form read for HKLM:
    // $VELMORA_MACHINE_REGISTRY when set (empty: none), else the folder
    // `machineHiveFolder` beside the running program, so that each install
    // reads its own and a program built for tests reads none.
    static std::optional<std::filesystem::path> MachineRootFromEnvironment(std::string_view machineHiveFolder);

private:
    std::filesystem::path root_;
};

}  // namespace q72::platform
