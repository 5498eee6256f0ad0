#pragma once

#include "platform/RegistryStore.h"

#include <memory>

namespace q72::platform {

// A user's store with the installer's machine keys beneath its HKLM. The machine
// hive is shipped with an install and only ever read: an HKLM value it holds is
// the installer's and is read from it, whatever the user's store holds of that
// name; HKLM values and keys it lacks come from the user's store, where tests and
// developers keep machine keys of their own. Every write and removal goes to the
// user's store, so a hive that is missing, unreadable or malformed costs nothing
// but its own values. HKCU is the user's store alone.
class MachineHiveRegistry final : public RegistryStore {
public:
    MachineHiveRegistry(std::unique_ptr<RegistryStore> user, std::unique_ptr<RegistryStore> machine);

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

private:
    // The machine hive when it has a say about this key, else nothing.
    RegistryStore* MachineFor(const RegistryKeyPath& key) const;

    std::unique_ptr<RegistryStore> user_;
    std::unique_ptr<RegistryStore> machine_;
};

}  // namespace q72::platform
