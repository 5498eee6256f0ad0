#pragma once

#include "platform/Registry.h"

#include <map>
#include <memory>
#include <mutex>

namespace q72::platform {

// A registry store that lives in memory, for tests.
class MemoryRegistry final : public RegistryStore {
public:
    MemoryRegistry();
    ~MemoryRegistry() override;

    bool KeyExists(const RegistryKeyPath& key) override;
    bool CreateKey(const RegistryKeyPath& key) override;
    std::optional<RegistryValue> QueryValue(const RegistryKeyPath& key, std::string_view name) override;
    bool SetValue(const RegistryKeyPath& key, std::string_view name, RegistryType type,
                  std::span<const std::uint8_t> data) override;
    bool DeleteValue(const RegistryKeyPath& key, std::string_view name) override;
    bool DeleteKey(const RegistryKeyPath& key) override;
    std::vector<std::string> ValueNames(const RegistryKeyPath& key) override;
    std::vector<std::string> SubkeyNames(const RegistryKeyPath& key) override;

private:
    struct Node;
    Node* Find(const RegistryKeyPath& key);

    std::mutex mutex_;
    std::unique_ptr<Node> hives_[2];
};

// Puts a store in place of the process-wide registry for the life of the object.
class ScopedRegistry {
public:
    explicit ScopedRegistry(RegistryStore& store) { SetRegistry(&store); }
    ~ScopedRegistry() { SetRegistry(nullptr); }
    ScopedRegistry(const ScopedRegistry&) = delete;
    ScopedRegistry& operator=(const ScopedRegistry&) = delete;
};

}  // namespace q72::platform
