/*
 * Checks ParseUnsignedNumber and ParseSignedNumber. They read decimal or 0x/0X hex, must consume
 * the whole text and apply an inclusive upper limit. They reject signs, spaces, empty text, a bare
 * prefix and overflow.
 */
#include "common/NumberText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace q72 {
namespace {

TEST(NumberText, ReadsDecimalAndHexWholeAndWithinTheLimit)
{
    struct Case {
        const char* Text;
        std::uint64_t Maximum;
        std::optional<std::uint64_t> Expected;
    };
    constexpr auto any = std::numeric_limits<std::uint64_t>::max();
    const Case cases[] = {
        {"42", any, 42},
        {"0x2A", any, 42},
        {"0X2a", any, 42},
        {"18446744073709551615", any, any},
        {"18446744073709551616", any, std::nullopt},  // past 64 bits
        {"4294967295", 0xFFFFFFFF, 0xFFFFFFFF},
        {"4294967296", 0xFFFFFFFF, std::nullopt},
        {"", any, std::nullopt},
        {"0x", any, std::nullopt},
        {"12a", any, std::nullopt},
        {" 1", any, std::nullopt},
        {"-1", any, std::nullopt},
        {"+1", any, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseUnsignedNumber(c.Text, c.Maximum), c.Expected) << c.Text;
}

TEST(NumberText, SignedNumbersReachBothEndsOf64Bits)
{
    EXPECT_EQ(ParseSignedNumber("-1"), -1);
    // The minimum is reachable only because a magnitude of 2^63 is accepted after a minus sign; a
    // magnitude one larger is refused.
    EXPECT_EQ(ParseSignedNumber("-0x8000000000000000"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(ParseSignedNumber("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(ParseSignedNumber("9223372036854775808"), std::nullopt);
    EXPECT_EQ(ParseSignedNumber("-9223372036854775809"), std::nullopt);
    EXPECT_EQ(ParseSignedNumber("--1"), std::nullopt);
}

}  // namespace
}  // namespace q72
