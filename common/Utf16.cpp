/*
 * Converts between UTF-8 and UTF-16, and reads and writes NUL-terminated UTF-16 text in fixed-size
 * fields. Each conversion decodes one code point at a time and re-encodes it, putting U+FFFD in
 * place of malformed input, so no conversion fails. WriteTextField cuts only at a whole code point
 * and zero-fills the field, which lets ReadTextField find the end at the first NUL.
 */
#include "common/Utf16.h"

#include <algorithm>

namespace q72 {
namespace {

constexpr char32_t Replacement = 0xFFFD;

bool IsHighSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// A code point from U+10000 up becomes a pair: U+1F600 minus 0x10000 is 0xF600, whose upper ten
// bits 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
void AppendUtf16(std::u16string& out, char32_t code)
{
    if (code >= 0x10000) {
        code -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(code));
    }
}

// Encodes in one to four bytes by range. No surrogate arrives here, because DecodeUtf8 cannot
// produce one and Utf16ToUtf8 replaces unpaired ones first.
void AppendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// Decodes one UTF-8 sequence at `pos`, advancing it. A malformed sequence gives one
// U+FFFD for its longest valid beginning, the usual practice, so that the next
// character is never swallowed.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos)
{
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80) return lead;
    int length = 0;
    char32_t code = 0;
    // The range of the first continuation byte rules out overlong forms, surrogates
    // and code points above U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // Continuation bytes used as leads, 0xC0 and 0xC1 (which only start overlong forms) and leads
    // from 0xF5 up (which would pass U+10FFFF) all fall to the replacement branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 1, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 2, code = lead & 0x0F;
        // After E0 the next byte must be A0 or more, since a lower one would give a code point
        // below U+0800. After ED it must be at most 9F, since a higher one would give a surrogate.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 3, code = lead & 0x07;
        // After F0 the next byte must be 90 or more, since a lower one would give a code point
        // below U+10000. After F4 it must be at most 8F, since a higher one would pass U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return Replacement;
    }
    for (int i = 0; i < length; ++i) {
        if (pos >= text.size()) return Replacement;
        const auto next = static_cast<unsigned char>(text[pos]);
        // A bad byte is not consumed: in E2 82 41, the 41 ends the sequence with one U+FFFD and is
        // then decoded on its own as A.
        if (next < low || next > high) return Replacement;
        // Only the first continuation byte has a narrowed range.
        low = 0x80;
        high = 0xBF;
        code = (code << 6) | (next & 0x3F);
        ++pos;
    }
    return code;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    // Each UTF-8 byte yields at most one UTF-16 unit (four bytes give two units), so the output
    // never outgrows this reservation.
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) AppendUtf16(out, DecodeUtf8(text, pos));
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t unit = text[i];
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            unit = Replacement;
        }
        AppendUtf8(out, unit);
    }
    return out;
}

bool IsWellFormedUtf16(std::u16string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            ++i;
        } else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) {
            return false;
        }
    }
    return true;
}

std::u16string ReadTextField(std::span<const char16_t> field)
{
    const auto end = std::find(field.begin(), field.end(), u'\0');
    return std::u16string(field.begin(), end);
}

void WriteTextField(std::span<char16_t> field, std::u16string_view text)
{
    // An empty field has no room even for the terminator, so it is left untouched.
    if (field.empty()) return;
    std::size_t count = std::min(text.size(), field.size() - 1);
    // Only a cut text can lose its last high surrogate. With a 260-unit field and a longer text
    // whose unit 258 is a high surrogate, 258 units are kept instead of 259.
    if (count > 0 && count < text.size() && IsHighSurrogate(text[count - 1])) --count;
    const auto end = std::copy_n(text.begin(), count, field.begin());
    // Because count is at most field.size() - 1, this fill always writes the terminator as well.
    std::fill(end, field.end(), u'\0');
}

}  // namespace q72
