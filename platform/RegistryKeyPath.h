#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace q72::platform {

enum class RegistryHive { CurrentUser, LocalMachine };

// A key written the system's way: "HKCU\SOFTWARE\Velmora" or "HKEY_LOCAL_MACHINE\SOFTWARE".
struct RegistryKeyPath {
    RegistryHive Hive = RegistryHive::CurrentUser;
    std::vector<std::string> Subkeys;

    // Empty when the hive is unknown or a subkey name is empty.
    static std::optional<RegistryKeyPath> Parse(std::string_view text);
    // The short form, "HKCU\..." or "HKLM\...".
    std::string ToString() const;
    RegistryKeyPath Child(std::string_view subkey) const;
};

// Key and value names compare without regard to case, as in the system's registry.
// Only ASCII letters are folded.
std::string FoldRegistryName(std::string_view name);
bool RegistryNamesEqual(std::string_view a, std::string_view b);

}  // namespace q72::platform
