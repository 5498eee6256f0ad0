/*
 * Turns a file's bytes into UTF-16 text and back again. Decode looks for a byte-order mark first;
 * otherwise it reads an XML encoding declaration or an HTML meta charset from the start of the
 * file. It then hands the bytes to Decode8Bit, which falls back to a UTF-8 check and finally to
 * the system ANSI code page. The mark found is returned as a DocumentFlag, and Encode consults
 * those flags before the text's own declaration, so a loaded document saves in the encoding it
 * came in. Each decision is recorded in the XmlResultLog passed in.
 */
#include "common/xml/XmlFileCodec.h"

#include "common/Utf16.h"
#include "common/xml/CharsetConverter.h"
#include "common/xml/CharsetTable.h"
#include "common/xml/XmlDocumentFlags.h"
#include "common/xml/XmlParser.h"
#include "common/xml/XmlResultLog.h"
#include "common/xml/XmlText.h"
#include "common/xml/XmlTokenizer.h"
#include "platform/AnsiCodePage.h"

#include <algorithm>
#include <cstring>
#include <optional>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <vector>

namespace q72 {

namespace {

using Number = XmlResultLog::Number;
using Attribute = XmlResultLog::Attribute;

std::u16string Widen(std::string_view ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

std::string Narrow(std::u16string_view ascii)
{
    std::string out;
    for (char16_t c : ascii) out += c < 0x80 ? char(c) : '?';
    return out;
}

// An encoding that the text can be converted with: the converter's name and
// the name to report.
struct Charset {
    std::string converter;
    std::u16string name;
};

// A name from the charset table, else any name iconv knows itself.
std::optional<Charset> ResolveCharset(std::u16string_view name)
{
    // The table path: for "Latin1", CodePageFor gives 28591 and ConverterName gives "ISO-8859-1",
    // while the reported name stays "Latin1".
    if (auto codePage = CharsetTable::CodePageFor(name)) {
        std::string converter = CharsetTable::ConverterName(*codePage);
        // A table entry whose converter iconv lacks falls through to trying the name itself.
        if (!converter.empty() && CharsetConverter::Knows(converter)) return Charset{converter, std::u16string(name)};
    }
    // Only printable ASCII without spaces is handed to iconv as a name.
    bool ascii = std::all_of(name.begin(), name.end(), [](char16_t c) { return c > u' ' && c < 0x7F; });
    if (!name.empty() && ascii && CharsetConverter::Knows(Narrow(name)))
        return Charset{Narrow(name), std::u16string(name)};
    return std::nullopt;
}

bool IsUtf16(const Charset& c)
{
    // Tested on the converter name, so table aliases such as "unicode" (converter UTF-16LE) count,
    // as do iconv's own UTF-16 and UCS-2 names.
    return c.converter.starts_with("UTF-16") || c.converter.starts_with("UCS-2");
}

// The test of a file that declares nothing: lead bytes announce how many
// continuation bytes follow, and every one of those must have its top bit set.
bool LooksLikeUtf8(std::span<const uint8_t> bytes)
{
    for (size_t i = 0; i < bytes.size(); ++i) {
        uint8_t b = bytes[i];
        // A NUL ends the check with acceptance; Decode8Bit strips NULs before calling this.
        if (b == 0) return true;
        if (!(b & 0x80)) continue;
        // A high byte with bit 0x20 clear expects one continuation byte, with 0x10 clear two, and
        // with 0x08 clear three; with none of these clear it fails. For example, C3 A9 passes,
        // while E9 41 fails because 41 lacks the top bit.
        size_t follow = !(b & 0x20) ? 1 : !(b & 0x10) ? 2 : !(b & 0x08) ? 3 : 0;
        if (follow == 0) return false;
        for (size_t k = 1; k <= follow; ++k)
            if (i + k >= bytes.size() || !(bytes[i + k] & 0x80)) return false;
        i += follow;
    }
    return true;
}

std::u16string Utf16Units(std::span<const uint8_t> bytes, bool bigEndian)
{
    // An odd trailing byte is dropped; DecodeUtf16 logs it as a truncation.
    std::u16string text(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i) {
        uint8_t a = bytes[2 * i], b = bytes[2 * i + 1];
        text[i] = bigEndian ? char16_t((a << 8) | b) : char16_t(a | (b << 8));
    }
    return text;
}

template <typename Container>
void RemoveNulls(Container& units, XmlResultLog& log)
{
    size_t before = units.size();
    units.erase(std::remove(units.begin(), units.end(), 0), units.end());
    if (units.size() != before) log.Add(u"nulls_removed", {}, Number{u"count", before - units.size()});
}

// ASCII runs, the bulk of any XML file, are widened in place; only the
// stretches between them go through the full decoder. A UTF-8 sequence never
// holds an ASCII byte, so cutting there decodes exactly as the whole would.
std::u16string DecodeUtf8(std::span<const uint8_t> bytes)
{
    // One unit per input byte is allocated up front, and the string is cut to the length actually
    // written at the end.
    std::u16string text(bytes.size(), u'\0');
    size_t length = 0, i = 0;
    while (i < bytes.size()) {
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        while (i + 16 <= bytes.size()) {
            __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
            // Any byte with its top bit set ends the fast path, and the scalar loops take over
            // from that chunk.
            if (_mm_movemask_epi8(chunk) != 0) break;
            // Unpacking against a zero vector widens the 16 bytes into 16 UTF-16 units, written in
            // two stores of 8 units each.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(text.data() + length), _mm_unpacklo_epi8(chunk, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(text.data() + length + 8), _mm_unpackhi_epi8(chunk, zero));
            i += 16;
            length += 16;
        }
#endif
        while (i < bytes.size() && bytes[i] < 0x80) text[length++] = bytes[i++];
        size_t start = i;
        while (i < bytes.size() && bytes[i] >= 0x80) ++i;
        // An empty non-ASCII run means the input is exhausted, and the outer test then ends the
        // loop.
        if (i == start) continue;
        // Each run of bytes with the top bit set is decoded on its own by Utf8ToUtf16, including
        // any stray or truncated sequences.
        std::u16string decoded = Utf8ToUtf16({reinterpret_cast<const char*>(bytes.data() + start), i - start});
        std::copy(decoded.begin(), decoded.end(), text.begin() + length);
        length += decoded.size();
    }
    text.resize(length);
    return text;
}

std::u16string DecodeUtf16(std::span<const uint8_t> bytes, bool bigEndian, XmlResultLog& log)
{
    if (bytes.size() % 2) log.Add(u"truncation_error", {}, Number{u"length", bytes.size()});
    std::u16string text = Utf16Units(bytes, bigEndian);
    RemoveNulls(text, log);
    if (bigEndian) log.Add(u"endian_swap");
    return text;
}

std::u16string Decode8Bit(std::span<const uint8_t> bytes, std::u16string declared, XmlResultLog& log)
{
    // Files hardly ever hold a NUL, so the bytes are copied only when one does.
    std::vector<uint8_t> withoutNulls;
    // NULs are stripped before detection, so LooksLikeUtf8 and the converter never see them.
    if (std::memchr(bytes.data(), 0, bytes.size()) != nullptr) {
        withoutNulls.assign(bytes.begin(), bytes.end());
        RemoveNulls(withoutNulls, log);
        bytes = withoutNulls;
    }
    std::optional<Charset> charset;
    if (!declared.empty()) charset = ResolveCharset(declared);
    // A UTF-16 name in a file whose declaration just read as 8-bit text
    // cannot be right; the bytes are taken as UTF-8 instead.
    if (charset && IsUtf16(*charset)) charset = Charset{"UTF-8", u"UTF-8"};
    // The UTF-8 test runs only when no usable declaration was found; a pure ASCII file passes it
    // too.
    if (!charset && LooksLikeUtf8(bytes)) {
        log.Add(u"utf8_detection");
        charset = Charset{"UTF-8", u"UTF-8"};
    }
    if (!charset) {
        // The last resort is the converter for the system ANSI code page, reported under its
        // converter name.
        std::string ansi = CharsetTable::ConverterName(platform::SystemAnsiCodePage());
        charset = Charset{ansi, Widen(ansi)};
    }
    // UTF-8, by far the most common, is decoded directly rather than through
    // a converter.
    std::u16string text = charset->converter == "UTF-8"
                              ? DecodeUtf8(bytes)
                              : CharsetConverter::ToUtf16(bytes, charset->converter).value_or(std::u16string());
    // A converter iconv cannot open yields empty text, and the length logged is then 0.
    log.Add(u"converted_to", Attribute{u"encoding", charset->name}, Number{u"length", text.size()});
    return text;
}

// The value of one attribute inside a tag's text, names matched without
// regard to case.
std::optional<std::u16string_view> AttributeValue(std::u16string_view tag, std::u16string_view wanted)
{
    // Repeatedly scans a name, optional spaces, '=' and a value; the first name equal to `wanted`
    // wins. For example, in ` version="1.0" encoding='latin1'` the encoding value is latin1.
    size_t i = 0;
    auto skipSpace = [&] {
        while (i < tag.size() && XmlTokenizer::IsSpace(tag[i])) ++i;
    };
    while (i < tag.size()) {
        skipSpace();
        size_t nameStart = i;
        while (i < tag.size() && !XmlTokenizer::IsSpace(tag[i]) && tag[i] != u'=' && tag[i] != u'>' && tag[i] != u'?')
            ++i;
        std::u16string_view name = tag.substr(nameStart, i - nameStart);
        skipSpace();
        if (i >= tag.size() || tag[i] != u'=') {
            // A name with no '=' is skipped. Stepping at least one past its start moves the scan
            // past stray characters such as '?' or '>', which form empty names.
            i = std::max(i, nameStart + 1);
            continue;
        }
        ++i;
        skipSpace();
        size_t valueStart = i, valueEnd;
        if (i < tag.size() && (tag[i] == u'"' || tag[i] == u'\'')) {
            valueStart = i + 1;
            valueEnd = tag.find(tag[i], valueStart);
            // An unclosed quote takes the value to the end of the tag text.
            if (valueEnd == tag.npos) valueEnd = tag.size();
            i = std::min(valueEnd + 1, tag.size());
        } else {
            while (i < tag.size() && !XmlTokenizer::IsSpace(tag[i]) && tag[i] != u'>') ++i;
            valueEnd = i;
        }
        if (EqualsIgnoringAsciiCase(name, wanted)) return tag.substr(valueStart, valueEnd - valueStart);
    }
    return std::nullopt;
}

// The name after "charset=" in a Content-Type value.
std::u16string CharsetOfContentType(std::u16string_view content)
{
    // Folding a copy rather than the original keeps indices shared between the two, so the value
    // is cut from `content` with its case intact.
    std::u16string folded(content);
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; });
    // Each "charset" occurrence is tried until one is followed by '='. For example, "text/html;
    // Charset = iso-8859-1" yields "iso-8859-1".
    for (size_t at = folded.find(u"charset"); at != folded.npos; at = folded.find(u"charset", at + 1)) {
        size_t i = at + 7;
        while (i < content.size() && XmlTokenizer::IsSpace(content[i])) ++i;
        if (i >= content.size() || content[i] != u'=') continue;
        ++i;
        while (i < content.size() && XmlTokenizer::IsSpace(content[i])) ++i;
        size_t end = i;
        while (end < content.size() && !XmlTokenizer::IsSpace(content[end]) && content[end] != u';' &&
               content[end] != u'"' && content[end] != u'\'')
            ++end;
        return std::u16string(content.substr(i, end - i));
    }
    return {};
}

std::u16string HtmlMetaCharset(std::u16string_view text)
{
    XmlTokenizer tokens(text);
    XmlToken t;
    // The first tag decides: anything other than an html start tag means no meta charset is
    // sought.
    bool seenHtml = false;
    while (tokens.Next(t)) {
        bool start = t.kind == TokenKind::StartTag || t.kind == TokenKind::EmptyElementTag;
        if (!start && t.kind != TokenKind::EndTag) continue;
        // For end tags, the name is taken directly from after "</" up to nameEnd.
        std::u16string_view name = t.kind == TokenKind::EndTag ? text.substr(t.start + 2, t.nameEnd - t.start - 2)
                                                               : XmlParser::TagName(text, t.start);
        if (!seenHtml) {
            if (!start || !EqualsIgnoringAsciiCase(name, u"html")) return {};
            seenHtml = true;
            continue;
        }
        if (t.kind == TokenKind::EndTag) {
            // The search ends at the closing head tag or at body, so meta tags in the body are
            // ignored.
            if (EqualsIgnoringAsciiCase(name, u"head")) return {};
            continue;
        }
        if (EqualsIgnoringAsciiCase(name, u"body")) return {};
        if (!EqualsIgnoringAsciiCase(name, u"meta")) continue;
        // The attribute text runs from the end of the name up to, but not including, the tag's
        // last character.
        std::u16string_view attributes = text.substr(t.nameEnd, t.end - 1 - t.nameEnd);
        auto equiv = AttributeValue(attributes, u"http-equiv");
        auto content = AttributeValue(attributes, u"content");
        // Only metas with http-equiv Content-Type are read; one without a charset lets the search
        // continue.
        if (equiv && content && EqualsIgnoringAsciiCase(*equiv, u"Content-Type")) {
            std::u16string charset = CharsetOfContentType(*content);
            if (!charset.empty()) return charset;
        }
    }
    return {};
}

}  // namespace

std::u16string XmlFileCodec::DeclaredEncoding(std::u16string_view text)
{
    // The text must start with "<?xml" in any case, followed by a space or '?', so
    // "<?xml-stylesheet" is not mistaken for a declaration.
    if (text.size() >= 6 && text.starts_with(u"<?") && EqualsIgnoringAsciiCase(text.substr(2, 3), u"xml") &&
        (XmlTokenizer::IsSpace(text[5]) || text[5] == u'?')) {
        size_t end = text.find(u"?>");
        std::u16string_view declaration = text.substr(5, end == text.npos ? text.npos : end - 5);
        return std::u16string(AttributeValue(declaration, u"encoding").value_or(u""));
    }
    // With no XML declaration, the text may be HTML with a meta charset. The result is empty when
    // neither declares an encoding.
    return HtmlMetaCharset(text);
}

XmlFileCodec::Decoded XmlFileCodec::Decode(std::span<const uint8_t> bytes, XmlResultLog& log)
{
    auto marked = [&](std::initializer_list<uint8_t> mark) {
        return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
    };
    // The UTF-8 mark is checked first, then the two UTF-16 marks by exact byte order. The mark's
    // bytes are left out of the text and remembered in the returned flag.
    if (marked({0xEF, 0xBB, 0xBF})) return {Decode8Bit(bytes.subspan(3), u"UTF-8", log), Utf8ByteOrderMark};
    if (marked({0xFF, 0xFE})) return {DecodeUtf16(bytes.subspan(2), false, log), Utf16LEByteOrderMark};
    if (marked({0xFE, 0xFF})) return {DecodeUtf16(bytes.subspan(2), true, log), Utf16BEByteOrderMark};

    // Only the first DeclarationWindow bytes are read as UTF-8 to find a declaration; bytes below
    // 0x80 come out the same whatever the real charset is.
    std::span<const uint8_t> window = bytes.first(std::min(bytes.size(), DeclarationWindow));
    std::u16string declared =
        DeclaredEncoding(Utf8ToUtf16({reinterpret_cast<const char*>(window.data()), window.size()}));
    // A file that opens with '<' but declares nothing is taken as UTF-8, which skips both the
    // detection and the ANSI fallback.
    if (declared.empty() && !bytes.empty() && bytes[0] == '<') declared = u"UTF-8";
    // Without a mark the flags are 0, so Encode later goes by the declaration.
    return {Decode8Bit(bytes, std::move(declared), log), 0};
}

std::string XmlFileCodec::Encode(std::u16string_view text, uint32_t flags, XmlResultLog& log)
{
    std::string out;
    std::optional<Charset> charset;
    // Byte-order flags take precedence over any declaration, checked in the order UTF-8,
    // little-endian, big-endian.
    if (flags & Utf8ByteOrderMark) {
        out = "\xEF\xBB\xBF";
        charset = Charset{"UTF-8", u"UTF-8"};
    } else if (flags & Utf16LEByteOrderMark) {
        out = "\xFF\xFE";
        charset = Charset{"UTF-16LE", u"UTF-16LE"};
    } else if (flags & Utf16BEByteOrderMark) {
        out = "\xFE\xFF";
        charset = Charset{"UTF-16BE", u"UTF-16BE"};
    } else {
        // Without a mark, the text's own declaration picks the charset, and no mark is written.
        charset = ResolveCharset(DeclaredEncoding(text));
    }
    // A declaration no converter knows is written as UTF-8 rather than lost.
    if (!charset) charset = Charset{"UTF-8", u"UTF-8"};
    // UTF-16 is written unit by unit without a converter; any converter name other than UTF-16BE
    // comes out little-endian.
    if (IsUtf16(*charset)) {
        bool bigEndian = charset->converter == "UTF-16BE";
        for (char16_t unit : text) {
            char high = char(unit >> 8), low = char(unit & 0xFF);
            out += bigEndian ? high : low;
            out += bigEndian ? low : high;
        }
        return out;
    }
    auto encoded = CharsetConverter::FromUtf16(text, charset->converter);
    // Moving when no mark precedes avoids copying the encoded bytes.
    if (out.empty()) {
        out = std::move(encoded->bytes);
    } else {
        out += encoded->bytes;
    }
    log.Add(u"converted_from", Attribute{u"encoding", charset->name}, Number{u"length", text.size()});
    // Characters replaced by '?' are logged as a separate entry naming the charset.
    if (encoded->lossy) log.Add(u"conversion_loss", Attribute{u"encoding", charset->name});
    return out;
}

}  // namespace q72
