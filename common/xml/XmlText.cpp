/*
 * Converts between raw and escaped XML character data: it escapes text and attribute values,
 * decodes numeric and named references, and extracts an element's readable text by running the
 * tokenizer over its content. Decoding never fails; whatever it cannot resolve is copied through
 * unchanged.
 */
#include "common/xml/XmlText.h"

#include "common/xml/HtmlEntities.h"
#include "common/xml/XmlTokenizer.h"

#include <algorithm>
#include <optional>

namespace q72 {

namespace {

// A reference names at most nine characters between "&" and ";".
constexpr size_t MaxReferenceLength = 9;

// Only the double quote depends on `quotes`; apostrophes are never escaped, so attribute values
// must be written between double quotes.
std::u16string Escape(std::u16string_view text, bool quotes)
{
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        switch (c) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'"':
            if (quotes) {
                out += u"&quot;";
                break;
            }
            [[fallthrough]];
        default: out += c;
        }
    }
    return out;
}

int DigitValue(char16_t c, int base)
{
    int v = -1;
    if (c >= u'0' && c <= u'9')
        v = c - u'0';
    else if (c >= u'a' && c <= u'f')
        v = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        v = c - u'A' + 10;
    // A digit at or above the base is refused, so "#12a" fails in decimal while "#x12a" is read in
    // hex.
    return v < base ? v : -1;
}

// The code point of "#123" or "#x7B"; nothing for 0, for values beyond
// Unicode and for anything that is not a number.
std::optional<char32_t> NumericReference(std::u16string_view name)
{
    int base = 10;
    size_t i = 1;
    if (name.size() > 1 && (name[1] == u'x' || name[1] == u'X')) {
        base = 16;
        i = 2;
    }
    if (i == name.size()) return std::nullopt;
    uint32_t value = 0;
    for (; i < name.size(); ++i) {
        int digit = DigitValue(name[i], base);
        if (digit < 0) return std::nullopt;
        value = value * base + digit;  // nine characters cannot overflow
    }
    if (value == 0 || value > 0x10FFFF) return std::nullopt;
    return value;
}

void AppendCodePoint(std::u16string& out, char32_t c)
{
    if (c <= 0xFFFF) {
        out += static_cast<char16_t>(c);
        return;
    }
    // Above U+FFFF a surrogate pair is written: U+1F600 less 0x10000 is 0xF600, giving 0xD800+0x3D
    // and then 0xDC00+0x200.
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
}

}  // namespace

std::u16string EscapeText(std::u16string_view text)
{
    return Escape(text, false);
}
std::u16string EscapeAttributeValue(std::u16string_view text)
{
    return Escape(text, true);
}

std::u16string DecodeReferences(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        size_t amp = text.find(u'&', i);
        if (amp == text.npos) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, amp - i));
        i = amp + 1;
        size_t semicolon = amp + 1;
        // The name is scanned only over ASCII and at most ten units, so a non-ASCII character or a
        // long run without ';' ends the search and the '&' is kept.
        while (semicolon < text.size() && semicolon - amp - 1 <= MaxReferenceLength && text[semicolon] != u';' &&
               text[semicolon] < 0x80)
            ++semicolon;
        if (semicolon >= text.size() || text[semicolon] != u';' || semicolon - amp - 1 > MaxReferenceLength) {
            // Only the '&' is emitted and scanning resumes just after it, so the rest is copied as
            // ordinary text.
            out += u'&';
            continue;
        }
        std::u16string_view name = text.substr(amp + 1, semicolon - amp - 1);
        std::optional<char32_t> code;
        if (!name.empty() && name[0] == u'#')
            code = NumericReference(name);
        else if (auto entity = LookUpHtmlEntity(name))
            code = *entity;
        if (!code) {
            // Unknown names fail the same way: "&#x41;" becomes 'A', while "&#xZ;" is copied as
            // written.
            out += u'&';
            continue;
        }
        AppendCodePoint(out, *code);
        i = semicolon + 1;
    }
    return out;
}

std::u16string ReadContent(std::u16string_view content)
{
    std::u16string out;
    XmlTokenizer tokens(content);
    XmlToken t;
    while (tokens.Next(t)) {
        switch (t.kind) {
        case TokenKind::Text: out += DecodeReferences(content.substr(t.start, t.end - t.start)); break;
        // 9 skips "<![CDATA[" and 12 removes it together with the closing "]]>".
        case TokenKind::CDataSection: out.append(content.substr(t.start + 9, t.end - t.start - 12)); break;
        // A malformed token covers only its '<', which is kept as a character.
        case TokenKind::Malformed: out += content[t.start]; break;
        // Markup is dropped, and so is an unterminated token, which runs to the end of the
        // content.
        default: break;
        }
    }
    return out;
}

}  // namespace q72

namespace q72 {

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b)
{
    // Only ASCII letters fold; every other character must match exactly.
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
}

}  // namespace q72
