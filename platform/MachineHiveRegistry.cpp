/*
 * Layers a read-only machine store under a user store. For HKLM keys, reads ask the machine store
 * first and fall back to the user store. Other hives, and every write, creation, deletion and name
 * check, use the user store alone. MachineFor picks the keys the machine store sees, and
 * MergeNames joins both stores' name lists when enumerating.
 */
#include "platform/MachineHiveRegistry.h"

#include <algorithm>

namespace q72::platform {

namespace {

// Both lists are sorted without regard to case; a name in both is given once,
// in the machine hive's spelling, since its value is the one read.
std::vector<std::string> MergeNames(std::vector<std::string> machine, const std::vector<std::string>& user)
{
    // The scan also covers names appended in earlier rounds, so a name repeated in the user list
    // under different case is kept only once; cost grows with the product of both list sizes.
    for (const auto& name : user) {
        const bool known = std::any_of(machine.begin(), machine.end(),
                                       [&](const std::string& other) { return RegistryNamesEqual(other, name); });
        if (!known) machine.push_back(name);
    }
    // Example: machine {Alpha, beta} and user {BETA, Gamma}; BETA is dropped as known, Gamma
    // appended, giving Alpha, beta, Gamma.
    std::stable_sort(machine.begin(), machine.end(), [](const std::string& a, const std::string& b) {
        return FoldRegistryName(a) < FoldRegistryName(b);
    });
    return machine;
}

}  // namespace

MachineHiveRegistry::MachineHiveRegistry(std::unique_ptr<RegistryStore> user, std::unique_ptr<RegistryStore> machine)
    : user_(std::move(user)), machine_(std::move(machine))
{}

RegistryStore* MachineHiveRegistry::MachineFor(const RegistryKeyPath& key) const
{
    // Only HKLM keys get the machine store; HKCU and any other hive answer null and reach the user
    // store alone.
    return key.Hive == RegistryHive::LocalMachine ? machine_.get() : nullptr;
}

bool MachineHiveRegistry::KeyExists(const RegistryKeyPath& key)
{
    const auto machine = MachineFor(key);
    return (machine && machine->KeyExists(key)) || user_->KeyExists(key);
}

bool MachineHiveRegistry::CreateKey(const RegistryKeyPath& key)
{
    return user_->CreateKey(key);
}

std::optional<RegistryValue> MachineHiveRegistry::QueryValue(const RegistryKeyPath& key, std::string_view name)
{
    if (const auto machine = MachineFor(key)) {
        // A value the machine store holds wins even when the user store has one of the same name;
        // an absent one falls through to the user store.
        if (auto value = machine->QueryValue(key, name)) return value;
    }
    return user_->QueryValue(key, name);
}

bool MachineHiveRegistry::SetValue(const RegistryKeyPath& key, std::string_view name, RegistryType type,
                                   std::span<const std::uint8_t> data)
{
    return user_->SetValue(key, name, type, data);
}

bool MachineHiveRegistry::SetValues(const RegistryKeyPath& key, std::span<const RegistryWrite> writes)
{
    return user_->SetValues(key, writes);
}

bool MachineHiveRegistry::AcceptsKeyName(std::string_view name)
{
    return user_->AcceptsKeyName(name);
}

bool MachineHiveRegistry::AcceptsValueName(std::string_view name)
{
    return user_->AcceptsValueName(name);
}

bool MachineHiveRegistry::DeleteValue(const RegistryKeyPath& key, std::string_view name)
{
    return user_->DeleteValue(key, name);
}

bool MachineHiveRegistry::DeleteKey(const RegistryKeyPath& key)
{
    return user_->DeleteKey(key);
}

std::vector<std::string> MachineHiveRegistry::ValueNames(const RegistryKeyPath& key)
{
    const auto machine = MachineFor(key);
    return machine ? MergeNames(machine->ValueNames(key), user_->ValueNames(key)) : user_->ValueNames(key);
}

std::vector<std::string> MachineHiveRegistry::SubkeyNames(const RegistryKeyPath& key)
{
    const auto machine = MachineFor(key);
    return machine ? MergeNames(machine->SubkeyNames(key), user_->SubkeyNames(key)) : user_->SubkeyNames(key);
}

}  // namespace q72::platform
