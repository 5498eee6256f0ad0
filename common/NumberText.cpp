/*
 * Reads the tools' command-line numbers: the unsigned reader picks base 16 after a 0x prefix and
 * hands the digits to std::from_chars, and the signed reader strips a minus sign and reuses it
 * with a bound one larger.
 */
#include "common/NumberText.h"

#include <charconv>

namespace q72 {

std::optional<std::uint64_t> ParseUnsignedNumber(std::string_view text, std::uint64_t maximum)
{
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // Empty digits (a bare "0x"), trailing text and values over the bound all fail; "0x1F" gives
    // 31, "12a" nothing.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > maximum)
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> ParseSignedNumber(std::string_view text)
{
    const bool negative = text.starts_with('-');
    if (negative) text.remove_prefix(1);
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    const auto magnitude = ParseUnsignedNumber(text, negative ? largest + 1 : largest);
    if (!magnitude) return std::nullopt;
    return negative ? static_cast<std::int64_t>(0 - *magnitude) : static_cast<std::int64_t>(*magnitude);
}

}  // namespace q72
