#include "outside/osd/OsdLook.h"

#include <gtest/gtest.h>

namespace q72 {
namespace {

// Every notice colour stays readable: large text needs a contrast of 3:1, and the two
// plates give at least 4:1 to the worst colour there is (a middle grey).
TEST(OsdLookTest, EveryTextColourGetsAReadablePlate)
{
    double worst = 21;
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 15)
            for (int b = 0; b < 256; b += 15) {
                const auto text = ui::Colour::Rgb(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b));
                worst = std::min(worst, ContrastRatio(text, LookFor(text).plate));
            }
    EXPECT_GE(worst, 4.0);
    // The device host's own blue sits on the light plate.
    EXPECT_GE(
        ContrastRatio(ui::Colour::FromColourRef(0x00FF0000), LookFor(ui::Colour::FromColourRef(0x00FF0000)).plate),
        7.0);
}

TEST(OsdLookTest, ContrastRatioMatchesTheDefinition)
{
    EXPECT_NEAR(ContrastRatio(ui::colours::Black, ui::colours::White), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(ui::colours::White, ui::colours::Black), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(ui::Colour::Rgb(0, 0, 255), ui::colours::White), 8.59, 0.01);
}

TEST(OsdLookTest, StockFaceBecomesTheSkinFaceAndPaddingGoes)
{
    EXPECT_EQ(FaceFor(u"System"), u"Arial");
    EXPECT_EQ(FaceFor(u""), u"Arial");
    EXPECT_EQ(FaceFor(u"DejaVu Serif"), u"DejaVu Serif");
    EXPECT_EQ(TrimmedText(u" Profile 1 | M1 "), u"Profile 1 | M1");
    EXPECT_EQ(TrimmedText(u"   "), u"");
    EXPECT_EQ(TrimmedText(u""), u"");
}

}  // namespace
}  // namespace q72
