/*
 * Parses and formats decimal integers in UTF-16 text without any locale. ReadDecimal does the
 * parsing, and ReadLeadingInteger wraps it starting at position 0.
 */
#include "settings/frame/DecimalText.h"

#include <algorithm>
#include <limits>

namespace q72 {
namespace {

bool IsSpace(char16_t c)
{
    // Space, plus the controls from tab through carriage return (0x09..0x0D).
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

}  // namespace

bool ReadDecimal(std::u16string_view text, std::size_t& at, int32_t& value)
{
    // Works on a copy, so a failed read leaves at untouched.
    std::size_t i = at;
    while (i < text.size() && IsSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    // A sign alone, or a sign followed by a non-digit, fails here.
    if (i >= text.size() || !IsDigit(text[i])) return false;
    // Capping the magnitude at 2^31 keeps the int64 from overflowing on long digit runs and still
    // lets "-2147483648" come out exactly.
    constexpr int64_t Limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) magnitude = std::min(magnitude * 10 + (text[i] - u'0'), Limit);
    const int64_t signedValue = negative ? -magnitude : magnitude;
    value = static_cast<int32_t>(
        std::clamp<int64_t>(signedValue, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    at = i;
    return true;
}

int32_t ReadLeadingInteger(std::u16string_view text)
{
    std::size_t at = 0;
    int32_t value = 0;
    ReadDecimal(text, at, value);
    return value;
}

std::u16string DecimalText(int64_t value)
{
    const std::string digits = std::to_string(value);
    // to_string gives only ASCII digits and '-', which widen to UTF-16 one unit each.
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace q72
