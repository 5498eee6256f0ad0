/*
 * Turns UTF-16 text into measured lines for drawing, and converts between UTF-16, UTF-32 and
 * UTF-8. LayoutText decodes to UTF-32, strips mnemonic marks unless asked not to, then either
 * makes one line or splits at line feeds, optionally wrapping each paragraph by words; an end
 * ellipsis is applied to each finished line. Widths are the sum of glyph advances from the font
 * face, with no kerning.
 */
#include "platform/ui/TextLayout.h"

#include "platform/ui/FontFace.h"

namespace q72::ui {
namespace {

constexpr char32_t Replacement = 0xFFFD;
const std::u32string Ellipsis = U"...";

bool IsSpace(char32_t c)
{
    return c == U' ' || c == U'\t';
}

TextLine MakeLine(FontFace& face, std::u32string text)
{
    const int width = MeasureLine(face, text);
    return {std::move(text), width};
}

TextLine WithEllipsis(FontFace& face, std::u32string text, int width)
{
    // The untouched text is returned when it fits. Otherwise leading glyphs are kept while they
    // plus the ellipsis fit; if not even the ellipsis fits, keep is 0 and the line is just "...",
    // wider than the width.
    if (MeasureLine(face, text) <= width) return MakeLine(face, std::move(text));
    const int ellipsisWidth = MeasureLine(face, Ellipsis);
    int used = 0;
    std::size_t keep = 0;
    while (keep < text.size()) {
        const int advance = face.GlyphFor(text[keep]).advance;
        if (used + advance + ellipsisWidth > width) break;
        used += advance;
        ++keep;
    }
    text.resize(keep);
    text += Ellipsis;
    return MakeLine(face, std::move(text));
}

void WrapParagraph(FontFace& face, std::u32string_view paragraph, int width, std::vector<TextLine>& lines)
{
    std::u32string line;
    std::size_t at = 0;
    bool emitted = false;
    while (at < paragraph.size()) {
        // A token is the spaces before a word plus the word, so spacing inside a line is kept as
        // written.
        std::size_t wordEnd = at;
        while (wordEnd < paragraph.size() && IsSpace(paragraph[wordEnd])) ++wordEnd;
        while (wordEnd < paragraph.size() && !IsSpace(paragraph[wordEnd])) ++wordEnd;
        std::u32string candidate = line + std::u32string(paragraph.substr(at, wordEnd - at));
        // A line is broken only when it already holds something, so a single word wider than the
        // width stays whole on its own line.
        if (!line.empty() && MeasureLine(face, candidate) > width) {
            lines.push_back(MakeLine(face, std::move(line)));
            emitted = true;
            // A new line does not start with the spaces that separated the words.
            while (at < wordEnd && IsSpace(paragraph[at])) ++at;
            line = std::u32string(paragraph.substr(at, wordEnd - at));
        } else {
            line = std::move(candidate);
        }
        at = wordEnd;
    }
    // `emitted` makes an empty paragraph still produce one empty line, while a line left empty
    // after a break is dropped.
    if (!line.empty() || !emitted) lines.push_back(MakeLine(face, std::move(line)));
}

}  // namespace

std::u32string DecodeUtf16(std::u16string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // Example: the pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            out.push_back(0x10000 + ((char32_t(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            out.push_back(Replacement);
        } else {
            out.push_back(unit);
        }
    }
    return out;
}

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    // Unpaired surrogates arrive as U+FFFD and are written as three bytes like any character below
    // 0x10000.
    for (char32_t c : DecodeUtf16(text)) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::u16string FromUtf8(std::string_view text)
{
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte sets the length; a continuation byte or a lead above 0xF7 in this position
        // gives 0 and becomes one U+FFFD.
        std::size_t length = byte < 0x80 ? 1 : (byte >> 5) == 6 ? 2 : (byte >> 4) == 14 ? 3 : (byte >> 3) == 30 ? 4 : 0;
        if (length == 0) {
            out.push_back(static_cast<char16_t>(Replacement));
            ++i;
            continue;
        }
        // A sequence cut off by the end of the input stops decoding, dropping it.
        if (i + length > text.size()) break;
        // Example: C3 A9 has length 2, so c = 0xC3 & 0x1F = 3, then (3 << 6) | 0x29 = 0xE9.
        char32_t c = length == 1 ? byte : byte & (0x3F >> (length - 1));
        for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += length;
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

std::u32string RemovePrefixes(std::u32string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'&') {
            if (i + 1 < text.size() && text[i + 1] == U'&') {
                out.push_back(U'&');
                ++i;
            }
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

int MeasureLine(FontFace& face, std::u32string_view text)
{
    int width = 0;
    for (char32_t c : text) width += face.GlyphFor(c).advance;
    return width;
}

std::vector<TextLine> LayoutText(FontFace& face, std::u16string_view text, int width, TextFormat format)
{
    std::u32string decoded = DecodeUtf16(text);
    if (!Has(format, TextFormat::NoPrefix)) decoded = RemovePrefixes(decoded);
    const bool ellipsis = Has(format, TextFormat::EndEllipsis);

    std::vector<TextLine> lines;
    if (Has(format, TextFormat::SingleLine)) {
        std::erase_if(decoded, [](char32_t c) { return c == U'\r' || c == U'\n'; });
        lines.push_back(ellipsis ? WithEllipsis(face, std::move(decoded), width) : MakeLine(face, std::move(decoded)));
        return lines;
    }
    std::size_t start = 0;
    // `<=` lets the text after the last line feed, even when empty, form a line: "a\n" gives two
    // lines and empty text gives one.
    while (start <= decoded.size()) {
        std::size_t end = decoded.find(U'\n', start);
        if (end == std::u32string::npos) end = decoded.size();
        std::u32string_view paragraph(decoded.data() + start, end - start);
        // A carriage return before the line feed is dropped, so CR LF breaks like LF.
        if (!paragraph.empty() && paragraph.back() == U'\r') paragraph.remove_suffix(1);
        if (Has(format, TextFormat::WordBreak)) {
            WrapParagraph(face, paragraph, width, lines);
        } else {
            lines.push_back(MakeLine(face, std::u32string(paragraph)));
        }
        start = end + 1;
    }
    if (ellipsis) {
        // Ellipsis is applied after wrapping, so it only trims lines that still exceed the width,
        // such as an over-wide single word.
        for (TextLine& line : lines) line = WithEllipsis(face, std::move(line.text), width);
    }
    return lines;
}

}  // namespace q72::ui
