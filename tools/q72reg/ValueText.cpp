/*
 * Turns registry value bytes into the text q72reg shows and reads the text it accepts. TypeName
 * and DescribeData format values for query listings, and PlainString decides whether a string's
 * bytes come back the same as text. ParseDword and ParseHex read the command line's data and the
 * registration file's data.
 */
#include "tools/q72reg/ValueText.h"

#include "common/NumberText.h"
#include "common/Utf16.h"
#include "platform/RegistryKey.h"

#include <cstdio>
#include <limits>

namespace q72 {

using platform::RegistryType;

namespace {

constexpr std::size_t ShownBinaryBytes = 32;

std::string HexBytes(std::span<const std::uint8_t> data)
{
    std::string text;
    char byte[4];
    for (std::size_t i = 0; i < data.size(); ++i) {
        // Uppercase pairs separated by spaces, unlike the lowercase, comma-separated hex of an
        // export.
        std::snprintf(byte, sizeof byte, "%02X", data[i]);
        if (i != 0) text += ' ';
        text += byte;
    }
    return text;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string_view TypeName(RegistryType type)
{
    switch (type) {
    case RegistryType::String: return "REG_SZ";
    case RegistryType::Dword: return "REG_DWORD";
    case RegistryType::Binary: break;
    }
    // Binary, and any value the switch does not name, shows as REG_BINARY.
    return "REG_BINARY";
}

std::optional<std::u16string> PlainString(std::span<const std::uint8_t> data)
{
    // Needs an even length and room for at least the terminator unit.
    if (data.size() < 2 || data.size() % 2 != 0) return std::nullopt;
    std::u16string text;
    // The last unit is the terminator and is checked after the loop; an earlier NUL is refused.
    // Bytes 41 00 00 00 give u"A".
    for (std::size_t i = 0; i + 2 < data.size(); i += 2) {
        const auto unit = static_cast<char16_t>(data[i] | data[i + 1] << 8);
        if (unit == u'\0') return std::nullopt;
        text.push_back(unit);
    }
    if (data[data.size() - 2] != 0 || data[data.size() - 1] != 0) return std::nullopt;
    // Text that does not convert to UTF-8 and back to the same units is refused.
    if (Utf8ToUtf16(Utf16ToUtf8(text)) != text) return std::nullopt;
    return text;
}

std::string DescribeData(const platform::RegistryValue& value)
{
    const auto& data = value.Data;
    if (value.Type == RegistryType::Dword && data.size() == 4) {
        const std::uint32_t number = platform::DwordFromValueBytes(std::span(data).first<4>());
        char text[32];
        // For example 42 prints as "42 (0x0000002A)".
        std::snprintf(text, sizeof text, "%u (0x%08X)", number, number);
        return text;
    }
    if (value.Type == RegistryType::String) {
        if (const auto text = PlainString(data)) return Utf16ToUtf8(*text);
    }
    // Binaries, and DWORDs or strings whose bytes are not what their type says.
    if (data.size() <= ShownBinaryBytes)
        return HexBytes(data) + (value.Type == RegistryType::Binary ? "" : " (malformed)");
    // A 100-byte value shows its first 32 bytes, then "... (100 bytes)".
    return HexBytes(std::span(data).first(ShownBinaryBytes)) + " ... (" + std::to_string(data.size()) + " bytes)";
}

std::optional<std::uint32_t> ParseDword(std::string_view text)
{
    // The limit keeps the result within 32 bits, so the cast loses nothing.
    const auto value = ParseUnsignedNumber(text, std::numeric_limits<std::uint32_t>::max());
    if (!value) return std::nullopt;
    return static_cast<std::uint32_t>(*value);
}

std::optional<std::vector<std::uint8_t>> ParseHex(std::string_view text)
{
    std::vector<std::uint8_t> bytes;
    int high = -1;
    for (const char c : text) {
        // Tabs and line breaks also separate bytes. Digit pairs may also run together: "0a 1b" and
        // "0a1b" both give 0x0a, 0x1b, while "0a,1" fails.
        if (c == ' ' || c == ',' || c == ':' || c == '\t' || c == '\n' || c == '\r') {
            if (high >= 0) return std::nullopt;  // a lone digit before a separator
            continue;
        }
        const int digit = HexDigit(c);
        if (digit < 0) return std::nullopt;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    if (high >= 0) return std::nullopt;
    return bytes;
}

}  // namespace q72
