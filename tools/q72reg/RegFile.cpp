/*
 * Writes and reads the registration-file text that q72reg exports and imports. CollectKeys walks a
 * key depth-first into a flat list, parents before children. WriteRegFile checks every name for
 * line breaks before writing anything, then writes the header and one bracketed section per key.
 * On the way in, RegFileText turns the bytes into UTF-8, LogicalLines joins backslash-continued
 * lines and keeps each one's first line number for errors, and ParseRegFile reads the header, key
 * lines and value lines, passing the data to ParseData.
 */
#include "tools/q72reg/RegFile.h"

#include "common/Utf16.h"
#include "tools/q72reg/ValueText.h"

#include <cstdio>

namespace q72 {

using platform::RegistryKeyPath;
using platform::RegistryType;
using platform::RegistryValue;

namespace {

constexpr std::string_view Header = "Windows Registry Editor Version 5.00";
// After this many bytes WriteHex ends the physical line with a backslash continuation.
constexpr std::size_t HexBytesPerLine = 25;

std::string LongKeyName(const RegistryKeyPath& path)
{
    // Every hive other than CurrentUser is written as HKEY_LOCAL_MACHINE.
    std::string text(path.Hive == platform::RegistryHive::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE");
    for (const auto& subkey : path.Subkeys) text += '\\' + subkey;
    return text;
}

// Escapes only backslash and double quote; TakeQuoted takes any character after a backslash
// literally, so the text reads back the same. For example a"b becomes "a\"b".
std::string Quoted(std::string_view text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"') quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

// Such names and strings cannot go in quoted form, because the reader splits the text into lines
// first.
bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

void WriteHex(std::string_view prefix, const std::vector<std::uint8_t>& data, std::ostream& out)
{
    // Lowercase pairs joined by commas. After every 25th byte, when more follow, the line ends in
    // a backslash and the next line starts with two spaces; 26 bytes give 25 pairs, a
    // continuation, then the last pair.
    out << prefix;
    char byte[4];
    for (std::size_t i = 0; i < data.size(); ++i) {
        // Two digits and the terminator fit the four-byte buffer.
        std::snprintf(byte, sizeof byte, "%02x", data[i]);
        out << byte;
        if (i + 1 < data.size()) {
            out << ',';
            if ((i + 1) % HexBytesPerLine == 0) out << "\\\n  ";
        }
    }
    out << '\n';
}

void WriteValue(const RegFileValue& value, std::ostream& out)
{
    out << (value.Name.empty() ? std::string("@") : Quoted(value.Name)) << '=';
    const auto& data = value.Value.Data;
    switch (value.Value.Type) {
    case RegistryType::Dword:
        // Only exactly four bytes fit dword:; any other length keeps its bytes as hex(4):.
        if (data.size() == 4) {
            char text[16];
            std::snprintf(text, sizeof text, "dword:%08x", platform::DwordFromValueBytes(std::span(data).first<4>()));
            out << text << '\n';
            return;
        }
        WriteHex("hex(4):", data, out);
        return;
    case RegistryType::String:
        // A string is written quoted only when PlainString accepts its bytes and its text has no
        // line break. Otherwise hex(1): keeps the exact bytes, terminator included.
        if (const auto text = PlainString(data); text && !HasLineBreak(Utf16ToUtf8(*text))) {
            out << Quoted(Utf16ToUtf8(*text)) << '\n';
            return;
        }
        WriteHex("hex(1):", data, out);
        return;
    case RegistryType::Binary: WriteHex("hex:", data, out); return;
    }
}

void Collect(const platform::RegistryKey& key, std::vector<RegFileKey>& keys)
{
    // Pre-order: a key's entry is pushed before its subkeys are visited, so a parent always comes
    // before its children. Values Query returns nothing for and subkeys that fail to open are left
    // out.
    RegFileKey entry{key.Path(), {}};
    for (const auto& name : key.ValueNames()) {
        if (auto value = key.Query(name)) entry.Values.push_back({name, std::move(*value)});
    }
    keys.push_back(std::move(entry));
    for (const auto& name : key.SubkeyNames()) {
        if (const auto subkey = key.OpenSubkey(name)) Collect(*subkey, keys);
    }
}

// Splits the text into logical lines: a line ending in a backslash goes on in the next.
struct Line {
    std::size_t Number;
    std::string Text;
};

std::vector<Line> LogicalLines(std::string_view text)
{
    std::vector<Line> lines;
    std::size_t number = 0;
    bool continuing = false;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // When no newline remains, the rest of the text is the last line.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        // The CR of a CRLF ending is dropped first, so a backslash before it still counts as a
        // continuation.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (continuing)
            line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        else
            lines.push_back({number, {}});
        continuing = !line.empty() && line.back() == '\\';
        if (continuing) line.remove_suffix(1);
        // lines is never empty here, because the first physical line always pushes an entry.
        lines.back().Text += line;
    }
    return lines;
}

// Reads a quoted string at the start of `text` and removes it from `text`.
std::optional<std::string> TakeQuoted(std::string_view& text)
{
    // A backslash takes the next character as it is. Without a closing quote nothing is returned
    // and text is left unchanged.
    if (text.empty() || text.front() != '"') return std::nullopt;
    std::string result;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            result += text[++i];
        } else if (text[i] == '"') {
            text.remove_prefix(i + 1);
            return result;
        } else {
            result += text[i];
        }
    }
    return std::nullopt;
}

std::variant<RegistryValue, std::string> ParseData(std::string_view data)
{
    if (data.starts_with("\"")) {
        const auto text = TakeQuoted(data);
        // Anything after the closing quote makes the line malformed.
        if (!text || !data.empty()) return std::string("malformed string");
        return RegistryValue{RegistryType::String, platform::StringValueBytes(Utf8ToUtf16(*text))};
    }
    if (data.starts_with("dword:")) {
        data.remove_prefix(6);
        // At most eight hex digits. The added 0x makes ParseDword read them as hex, so
        // dword:0000002a gives 42.
        const auto number = data.size() <= 8 ? ParseDword("0x" + std::string(data)) : std::nullopt;
        if (!number) return std::string("malformed dword");
        const auto bytes = platform::DwordValueBytes(*number);
        return RegistryValue{RegistryType::Dword, {bytes.begin(), bytes.end()}};
    }
    struct HexForm {
        std::string_view Prefix;
        RegistryType Type;
    };
    // hex(3): is read as binary; hex(1): and hex(4): bring back the string and DWORD values that
    // WriteValue writes in hex.
    const HexForm forms[] = {{"hex:", RegistryType::Binary},
                             {"hex(3):", RegistryType::Binary},
                             {"hex(1):", RegistryType::String},
                             {"hex(4):", RegistryType::Dword}};
    for (const auto& form : forms) {
        if (!data.starts_with(form.Prefix)) continue;
        auto bytes = ParseHex(data.substr(form.Prefix.size()));
        if (!bytes) return std::string("malformed hex data");
        return RegistryValue{form.Type, std::move(*bytes)};
    }
    // Any other prefix, including other hex(n): forms, is rejected with this message.
    return std::string("unsupported value type (only strings, dword and hex are known)");
}

}  // namespace

std::vector<RegFileKey> CollectKeys(const platform::RegistryKey& key)
{
    std::vector<RegFileKey> keys;
    Collect(key, keys);
    return keys;
}

std::string WriteRegFile(const std::vector<RegFileKey>& keys, std::ostream& out)
{
    // All names are checked before the header is written, so on failure nothing reaches out.
    for (const auto& key : keys) {
        for (const auto& value : key.Values) {
            if (HasLineBreak(value.Name))
                return "value name with a line break cannot be exported: " + key.Path.ToString();
        }
        for (const auto& subkey : key.Path.Subkeys) {
            if (HasLineBreak(subkey)) return "key name with a line break cannot be exported: " + key.Path.ToString();
        }
    }
    out << Header << "\n";
    for (const auto& key : keys) {
        out << "\n[" << LongKeyName(key.Path) << "]\n";
        for (const auto& value : key.Values) WriteValue(value, out);
    }
    return {};
}

std::optional<std::string> RegFileText(std::string bytes)
{
    // Only a byte-order mark marks the text as UTF-16; without one the bytes are returned
    // unchanged.
    const bool little = bytes.starts_with("\xFF\xFE");
    const bool big = bytes.starts_with("\xFE\xFF");
    if (!little && !big) return bytes;
    // Refusing odd sizes here keeps bytes[i + 1] within range in the loop below.
    if (bytes.size() % 2 != 0) return std::nullopt;
    std::u16string text;
    text.reserve(bytes.size() / 2 - 1);
    // Starts after the two-byte mark; FF FE 41 00 gives u"A".
    for (std::size_t i = 2; i < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        text += static_cast<char16_t>(little ? first | second << 8 : first << 8 | second);
    }
    return Utf16ToUtf8(text);
}

std::variant<std::vector<RegFileKey>, RegFileError> ParseRegFile(std::string_view text)
{
    // A UTF-8 byte-order mark is skipped before any other check.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<RegFileKey> keys;
    bool headerSeen = false;
    for (const auto& line : LogicalLines(text)) {
        std::string_view content = line.Text;
        content.remove_prefix(std::min(content.find_first_not_of(" \t"), content.size()));
        // Lines that are blank after trimming, and lines starting with ';', are skipped.
        if (content.empty() || content.front() == ';') continue;
        if (!headerSeen) {
            // The first line that is neither blank nor a comment must be the header exactly.
            if (content != Header) return RegFileError{line.Number, "expected \"" + std::string(Header) + "\""};
            headerSeen = true;
            continue;
        }
        if (content.front() == '[') {
            // Lines of the form [-...] are refused rather than read as keys; the brackets are
            // stripped before the path is parsed.
            if (content.back() != ']' || content.starts_with("[-"))
                return RegFileError{line.Number, "malformed key line (deleting keys is not supported)"};
            const auto path = RegistryKeyPath::Parse(content.substr(1, content.size() - 2));
            if (!path) return RegFileError{line.Number, "not a key of HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE"};
            keys.push_back({*path, {}});
            continue;
        }
        // A value line needs a key line before it, and the value goes to the most recent key.
        if (keys.empty()) return RegFileError{line.Number, "value before the first key"};
        std::string name;
        // @ names the default value, which keeps the empty name.
        if (content.front() == '@') {
            content.remove_prefix(1);
        } else if (auto quoted = TakeQuoted(content)) {
            name = std::move(*quoted);
        } else {
            return RegFileError{line.Number, "expected a quoted value name or @"};
        }
        if (content.empty() || content.front() != '=')
            return RegFileError{line.Number, "expected = after the value name"};
        content.remove_prefix(1);
        auto value = ParseData(content);
        if (auto* message = std::get_if<std::string>(&value)) return RegFileError{line.Number, *message};
        // A name given twice is kept twice, in file order.
        keys.back().Values.push_back({std::move(name), std::move(std::get<RegistryValue>(value))});
    }
    if (!headerSeen) return RegFileError{1, "empty file"};
    return keys;
}

}  // namespace q72
