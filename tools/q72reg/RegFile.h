#pragma once

#include "platform/Registry.h"

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace q72 {

// The text file of `q72reg export` and `import`, in the system's registration-file
// form so that a file moves between the two:
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\SOFTWARE\Velmora\GamingDevice\Q72]
//   "currentmode"=dword:00000000
//   "gkeypath"="/home/me/macros"
//   "config"=hex:00,00,00,00,...  (long values go on in the next line after a backslash)
//
// Strings and DWORDs whose bytes are not plain text or four bytes are written as
// hex(1): and hex(4):, so that every value comes back byte for byte.
struct RegFileValue {
    std::string Name;
    platform::RegistryValue Value;
};

struct RegFileKey {
    platform::RegistryKeyPath Path;
    std::vector<RegFileValue> Values;
};

struct RegFileError {
    std::size_t Line = 0;
    std::string Message;
};

// Reads the key and every key below it.
std::vector<RegFileKey> CollectKeys(const platform::RegistryKey& key);

// Empty when every name could be written; otherwise what could not.
std::string WriteRegFile(const std::vector<RegFileKey>& keys, std::ostream& out);

// The file's text as UTF-8: UTF-16 with a byte-order mark (as the system's
// registry editor writes it) is converted, anything else is taken as it is;
// nothing for UTF-16 of an odd length.
std::optional<std::string> RegFileText(std::string bytes);

// The whole file or the first error: nothing is half read.
std::variant<std::vector<RegFileKey>, RegFileError> ParseRegFile(std::string_view text);

}  // namespace q72
