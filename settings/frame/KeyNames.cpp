/*
 * Turns key and basic-function codes into display names. Codes in fixed ranges are named from the
 * table file, codes 193–200 and 208–212 from the FUNCTIONS texts, and the rest from the keyboard
 * layout's character, falling back to the table name or hex. KeyNameTable loads the table file on
 * its first lookup and reuses it. Each free function builds a fresh KeyNameTable, so it reads the
 * file again on every call.
 */
#include "settings/frame/KeyNames.h"

#include "common/xml/XmlLookup.h"

#include <array>
#include <string_view>

namespace q72 {
namespace {

// Lower-case hex with at least `digits` digits, as "%02x" and "%x" write it.
std::u16string Hex(uint32_t code, std::size_t digits)
{
    std::u16string text;
    // Digits are put in front starting from the lowest nibble. For example, 0x1B gives "b" and
    // then "1b", and code 5 with digits 2 becomes "5" padded to "05". The do-while makes code 0
    // give "0" rather than an empty string.
    do {
        text.insert(text.begin(), u"0123456789abcdef"[code & 0xF]);
        code >>= 4;
    } while (code != 0);
    if (text.size() < digits) text.insert(0, digits - text.size(), u'0');
    return text;
}

bool IsTableKey(uint32_t code)
{
    struct Range {
        uint32_t first, last;
    };
    // Both ends of each range are included. A code in any of these ranges is named only from the
    // table, never from the layout or the FUNCTIONS texts.
    constexpr Range Ranges[] = {{8, 9},   {12, 13},  {16, 20},   {27, 27},   {32, 47},
                                {91, 93}, {96, 123}, {144, 145}, {160, 183}, {255, 255}};
    for (const auto& range : Ranges)
        if (code >= range.first && code <= range.last) return true;
    return false;
}

}  // namespace

std::u16string_view BasicFunctionTextKey(uint32_t code)
{
    constexpr std::array<std::u16string_view, 8> Editing = {u"Cut",  u"Copy", u"Paste", u"Select_All",
                                                            u"Find", u"New",  u"Print", u"Save"};
    constexpr std::array<std::u16string_view, 5> Desktop = {u"Close_Window", u"Lock_PC", u"Open_Explorer", u"Run",
                                                            u"Show_Desktop"};
    // Code 193 gives "Cut" and 200 gives "Save"; 208 gives "Close_Window" and 212 gives
    // "Show_Desktop".
    if (code >= 193 && code < 193 + Editing.size()) return Editing[code - 193];
    if (code >= 208 && code < 208 + Desktop.size()) return Desktop[code - 208];
    return {};
}

KeyNameTable::KeyNameTable(const DataFiles& files) : path_(files.TablePath()) {}

std::u16string KeyNameTable::TableKeyName(uint32_t code)
{
    // Read when first asked, so that naming only functions never opens the file. A
    // missing table leaves the document empty: every table name is then the hex code.
    if (!loaded_) {
        table_.LoadFile(path_);
        loaded_ = true;
    }
    // The element name pads the code to two hex digits, so code 9 looks up CODE_09. An empty
    // answer falls back to the unpadded hex, here "9".
    std::u16string name = ReadXmlValue(table_, u"KEYTABLE", u"CODE_" + Hex(code, 2));
    return name.empty() ? Hex(code, 1) : name;
}

std::u16string KeyNameTable::KeyNameFor(const platform::KeyboardLayout& layout, uint32_t code)
{
    std::u16string name = TableKeyName(code);
    if (name.find(u"VK:") != std::u16string::npos) return name;
    // Codes above 0xFF would not fit the byte the layout takes, so they keep the table name.
    const char16_t character = code <= 0xFF ? layout.CharacterForVirtualKey(static_cast<uint8_t>(code)) : 0;
    if (character == 0) return name;
    // Captions read a single "&" as the mark of an access key.
    return character == u'&' ? u"&&" : std::u16string(1, character);
}

std::u16string KeyNameTable::KeyDisplayName(DataFiles& files, const platform::KeyboardLayout& layout, uint32_t code)
{
    // The table ranges are checked first, so a code that is both in a range and a function code
    // gets its table name.
    if (IsTableKey(code)) return TableKeyName(code);
    if (const auto function = BasicFunctionTextKey(code); !function.empty())
        return files.LoadText(u"FUNCTIONS", function);
    return KeyNameFor(layout, code);
}

std::u16string KeyNameTable::AssignmentCodeName(DataFiles& files, uint32_t code)
{
    if (const auto function = BasicFunctionTextKey(code); !function.empty())
        return files.LoadText(u"FUNCTIONS", function);
    return TableKeyName(code);
}

std::u16string TableKeyName(const DataFiles& files, uint32_t code)
{
    return KeyNameTable(files).TableKeyName(code);
}

std::u16string KeyNameFor(const DataFiles& files, const platform::KeyboardLayout& layout, uint32_t code)
{
    return KeyNameTable(files).KeyNameFor(layout, code);
}

std::u16string KeyDisplayName(DataFiles& files, const platform::KeyboardLayout& layout, uint32_t code)
{
    return KeyNameTable(files).KeyDisplayName(files, layout, code);
}

std::u16string AssignmentCodeName(DataFiles& files, uint32_t code)
{
    return KeyNameTable(files).AssignmentCodeName(files, code);
}

}  // namespace q72
