#pragma once
// Key names on q72ctl's command line and in its output: the display names of
// table.xml (the ones the settings pages show), read case-insensitively and
// with or without spaces ("Page Up", "pageup"), a few short aliases, and the
// characters of text typed on a US layout.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace q72 {

// The keys that type one character: the virtual key, with Shift held or not.
struct TypedCharacter {
    std::uint8_t VirtualKey;
    bool Shift;
};

class KeyTable {
public:
    // An empty table when the file is missing: then only the aliases, letters,
    // digits and "0x.." codes are known.
    static KeyTable Load(const std::filesystem::path& tableFile);

    // The virtual key of a name, an alias or a code such as "0x74".
    std::optional<std::uint8_t> CodeOf(std::string_view name) const;
    // The display name, or the code as "0x.." when the table has none.
    std::string NameOf(std::uint8_t code) const;

    static std::optional<TypedCharacter> KeysFor(char character);

private:
    std::array<std::string, 256> names_;
};

}  // namespace q72
