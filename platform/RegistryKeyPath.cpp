/*
 * Parses key text such as "HKCU\A\B" into a hive and a list of subkeys, and prints it back in
 * short form. The hive prefix matches the short or long hive name without regard to case, and the
 * subkey names keep their case. Name comparison folds only ASCII letters.
 */
#include "platform/RegistryKeyPath.h"

#include <algorithm>

namespace q72::platform {
namespace {

struct HiveName {
    std::string_view Short;
    std::string_view Long;
    RegistryHive Hive;
};
constexpr HiveName HiveNames[] = {
    {"HKCU", "HKEY_CURRENT_USER", RegistryHive::CurrentUser},
    {"HKLM", "HKEY_LOCAL_MACHINE", RegistryHive::LocalMachine},
};

char FoldChar(char c)
{
    // Only a-z is folded; every other byte, including those of non-ASCII text, is left as it is.
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string FoldRegistryName(std::string_view name)
{
    std::string folded(name);
    std::transform(folded.begin(), folded.end(), folded.begin(), FoldChar);
    return folded;
}

bool RegistryNamesEqual(std::string_view a, std::string_view b)
{
    // Both ranges are given, so names of different lengths are never equal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return FoldChar(x) == FoldChar(y); });
}

std::optional<RegistryKeyPath> RegistryKeyPath::Parse(std::string_view text)
{
    const auto separator = text.find('\\');
    // With no backslash the whole text is taken as the hive name.
    const std::string_view hiveText = text.substr(0, separator);
    const auto hive = std::find_if(std::begin(HiveNames), std::end(HiveNames), [&](const HiveName& name) {
        return RegistryNamesEqual(hiveText, name.Short) || RegistryNamesEqual(hiveText, name.Long);
    });
    if (hive == std::end(HiveNames)) return std::nullopt;

    RegistryKeyPath path;
    path.Hive = hive->Hive;
    // "HKCU" alone and "HKCU\" both give the hive with no subkeys.
    if (separator == std::string_view::npos) return path;
    std::string_view rest = text.substr(separator + 1);
    if (rest.empty()) return path;
    // A single trailing backslash is accepted, as the system's tools do.
    if (rest.back() == '\\') rest.remove_suffix(1);
    while (true) {
        const auto next = rest.find('\\');
        const std::string_view part = rest.substr(0, next);
        // Any empty part fails. "HKCU\A\\B" fails, and so does "HKCU\A\\": after one trailing
        // backslash is removed, "A\" leaves an empty last part.
        if (part.empty()) return std::nullopt;
        path.Subkeys.emplace_back(part);
        if (next == std::string_view::npos) break;
        rest = rest.substr(next + 1);
    }
    return path;
}

std::string RegistryKeyPath::ToString() const
{
    // A path parsed from the long form prints short: "HKEY_LOCAL_MACHINE\Software" gives
    // "HKLM\Software".
    std::string text(Hive == RegistryHive::CurrentUser ? "HKCU" : "HKLM");
    for (const auto& subkey : Subkeys) {
        text += '\\';
        text += subkey;
    }
    return text;
}

RegistryKeyPath RegistryKeyPath::Child(std::string_view subkey) const
{
    RegistryKeyPath child = *this;
    // No check is made here; the callers in RegistryKey refuse empty names and names with
    // backslashes first.
    child.Subkeys.emplace_back(subkey);
    return child;
}

}  // namespace q72::platform
