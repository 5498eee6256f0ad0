/*
 * Translates between key names and 8-bit virtual-key codes, and between typed characters and the
 * keys that produce them. Load fills names_ from the KEYTABLE section of an XML file, with one
 * slot per code. CodeOf tries its sources in a fixed order: a "0x.." number, then the aliases,
 * then the loaded display names, then a single character through KeysFor. NameOf goes the other
 * way and falls back to the hex code. KeysFor needs no table because it is static and follows the
 * US layout.
 */
#include "tools/q72ctl/KeyTable.h"

#include "common/NumberText.h"
#include "common/Utf16.h"
#include "common/xml/CXmlDocument.h"
#include "common/xml/XmlLookup.h"
#include "platform/VirtualKeys.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

namespace q72 {
namespace {

using namespace platform;

// The aliases are tried before the loaded names, so "ctrl" gives VK_CONTROL even if a table entry
// folds to the same text.
constexpr std::pair<std::string_view, std::uint8_t> Aliases[] = {
    {"ctrl", VK_CONTROL}, {"control", VK_CONTROL}, {"shift", VK_SHIFT},   {"alt", VK_MENU},
    {"win", VK_LWIN},     {"super", VK_LWIN},      {"return", VK_RETURN}, {"escape", VK_ESCAPE},
    {"del", VK_DELETE},   {"ins", VK_INSERT},      {"pgup", VK_PRIOR},    {"pgdn", VK_NEXT},
};

// Punctuation of the US layout: the unshifted and shifted character of each key.
constexpr struct {
    std::uint8_t VirtualKey;
    char Plain;
    char Shifted;
} Punctuation[] = {
    {0xBA, ';', ':'}, {0xBB, '=', '+'}, {0xBC, ',', '<'},  {0xBD, '-', '_'}, {0xBE, '.', '>'},  {0xBF, '/', '?'},
    {0xC0, '`', '~'}, {0xDB, '[', '{'}, {0xDC, '\\', '|'}, {0xDD, ']', '}'}, {0xDE, '\'', '"'},
};
// Position i holds the character typed by Shift with digit i. For example, '@' is at index 2, so
// KeysFor('@') gives '2' with Shift held.
constexpr std::string_view ShiftedDigits = ")!@#$%^&*(";

// Lower case without spaces: the form names are compared in.
std::string Folded(std::string_view name)
{
    std::string folded;
    for (const char c : name) {
        if (c != ' ') folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return folded;
}

}  // namespace

KeyTable KeyTable::Load(const std::filesystem::path& tableFile)
{
    KeyTable table;
    CXmlDocument document;
    // If the file cannot be loaded, every name stays empty. CodeOf then knows only the hex, alias
    // and character forms.
    if (!document.LoadFile(tableFile)) return table;
    // Code 0 is never read, so its name stays empty.
    for (int code = 1; code < 256; ++code) {
        char element[16];
        // Element names use two lower-case hex digits. For example, code 0x74 is read from
        // "CODE_74".
        std::snprintf(element, sizeof element, "CODE_%02x", code);
        table.names_[code] = Utf16ToUtf8(ReadXmlValue(document, u"KEYTABLE", Utf8ToUtf16(element)));
    }
    return table;
}

std::optional<std::uint8_t> KeyTable::CodeOf(std::string_view name) const
{
    // With a hex prefix, only the number is tried and no name lookup follows. A parse failure or
    // zero gives no code.
    if (name.starts_with("0x") || name.starts_with("0X")) {
        const auto code = ParseUnsignedNumber(name, 0xFE);
        if (code && *code != 0) return static_cast<std::uint8_t>(*code);
        return std::nullopt;
    }
    // Folding the name the same way as the table names makes the comparison ignore case and
    // spaces.
    const std::string folded = Folded(name);
    if (folded.empty()) return std::nullopt;
    for (const auto& [alias, code] : Aliases) {
        if (alias == folded) return code;
    }
    // The lowest code whose folded name matches wins. Empty names are skipped so they never match.
    for (int code = 1; code < 255; ++code) {
        if (!names_[code].empty() && Folded(names_[code]) == folded) return static_cast<std::uint8_t>(code);
    }
    // A lone character maps only if it is typed without Shift. The name is already lower case, so
    // "a" gives 'A' (65), while "!" gives nothing.
    if (folded.size() == 1) {
        const auto keys = KeysFor(folded[0]);
        if (keys && !keys->Shift) return keys->VirtualKey;
    }
    return std::nullopt;
}

std::string KeyTable::NameOf(std::uint8_t code) const
{
    if (!names_[code].empty()) return names_[code];
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", code);
    return text;
}

std::optional<TypedCharacter> KeyTable::KeysFor(char character)
{
    // Lower case maps to the upper-case code by subtracting 32, so 'q' gives 'Q' without Shift.
    if (character >= 'a' && character <= 'z') return TypedCharacter{static_cast<std::uint8_t>(character - 32), false};
    if (character >= 'A' && character <= 'Z') return TypedCharacter{static_cast<std::uint8_t>(character), true};
    if (character >= '0' && character <= '9') return TypedCharacter{static_cast<std::uint8_t>(character), false};
    if (const auto digit = ShiftedDigits.find(character); digit != std::string_view::npos)
        return TypedCharacter{static_cast<std::uint8_t>('0' + digit), true};
    if (character == ' ') return TypedCharacter{0x20, false};
    if (character == '\n') return TypedCharacter{VK_RETURN, false};
    if (character == '\t') return TypedCharacter{0x09, false};
    // Plain is checked before Shifted for each key, and the first matching key in table order
    // wins.
    for (const auto& key : Punctuation) {
        if (key.Plain == character) return TypedCharacter{key.VirtualKey, false};
        if (key.Shifted == character) return TypedCharacter{key.VirtualKey, true};
    }
    return std::nullopt;
}

}  // namespace q72
