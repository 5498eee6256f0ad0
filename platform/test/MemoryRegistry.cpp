#include "platform/test/MemoryRegistry.h"

namespace q72::platform {

struct MemoryRegistry::Node {
    struct NamedValue {
        std::string Name;
        RegistryValue Value;
    };
    std::string Name;
    std::map<std::string, NamedValue> Values;               // by folded name
    std::map<std::string, std::unique_ptr<Node>> Children;  // by folded name
};

MemoryRegistry::MemoryRegistry()
{
    for (auto& hive : hives_) hive = std::make_unique<Node>();
}

MemoryRegistry::~MemoryRegistry() = default;

MemoryRegistry::Node* MemoryRegistry::Find(const RegistryKeyPath& key)
{
    Node* node = hives_[key.Hive == RegistryHive::CurrentUser ? 0 : 1].get();
    for (const auto& subkey : key.Subkeys) {
        const auto child = node->Children.find(FoldRegistryName(subkey));
        if (child == node->Children.end()) return nullptr;
        node = child->second.get();
    }
    return node;
}

bool MemoryRegistry::KeyExists(const RegistryKeyPath& key)
{
    std::lock_guard lock(mutex_);
    return Find(key) != nullptr;
}

bool MemoryRegistry::CreateKey(const RegistryKeyPath& key)
{
    std::lock_guard lock(mutex_);
    Node* node = hives_[key.Hive == RegistryHive::CurrentUser ? 0 : 1].get();
    for (const auto& subkey : key.Subkeys) {
        auto& child = node->Children[FoldRegistryName(subkey)];
        if (!child) {
            child = std::make_unique<Node>();
            child->Name = subkey;
        }
        node = child.get();
    }
    return true;
}

std::optional<RegistryValue> MemoryRegistry::QueryValue(const RegistryKeyPath& key, std::string_view name)
{
    std::lock_guard lock(mutex_);
    const Node* node = Find(key);
    if (!node) return std::nullopt;
    const auto value = node->Values.find(FoldRegistryName(name));
    if (value == node->Values.end()) return std::nullopt;
    return value->second.Value;
}

bool MemoryRegistry::SetValue(const RegistryKeyPath& key, std::string_view name, RegistryType type,
                              std::span<const std::uint8_t> data)
{
    std::lock_guard lock(mutex_);
    Node* node = Find(key);
    if (!node) return false;
    auto& slot = node->Values[FoldRegistryName(name)];
    if (slot.Name.empty()) slot.Name = name;
    slot.Value = RegistryValue{type, std::vector<std::uint8_t>(data.begin(), data.end())};
    return true;
}

bool MemoryRegistry::DeleteValue(const RegistryKeyPath& key, std::string_view name)
{
    std::lock_guard lock(mutex_);
    Node* node = Find(key);
    return node && node->Values.erase(FoldRegistryName(name)) == 1;
}

bool MemoryRegistry::DeleteKey(const RegistryKeyPath& key)
{
    std::lock_guard lock(mutex_);
    if (key.Subkeys.empty()) return false;
    RegistryKeyPath parent = key;
    parent.Subkeys.pop_back();
    Node* node = Find(parent);
    return node && node->Children.erase(FoldRegistryName(key.Subkeys.back())) == 1;
}

std::vector<std::string> MemoryRegistry::ValueNames(const RegistryKeyPath& key)
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    if (const Node* node = Find(key)) {
        for (const auto& [folded, value] : node->Values) names.push_back(value.Name);
    }
    return names;
}

std::vector<std::string> MemoryRegistry::SubkeyNames(const RegistryKeyPath& key)
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    if (const Node* node = Find(key)) {
        for (const auto& [folded, child] : node->Children) names.push_back(child->Name);
    }
    return names;
}

}  // namespace q72::platform
