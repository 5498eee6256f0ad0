/*
 * Checks CColorBtn's coloured key cap on a button made from a skin entry. SetOverlay takes an area
 * of a picture and an offset, SetColour turns that area into a tinted cap, and TintedOverlay
 * returns the result. The button draws the cap over its normal face at the opacity SetOpacity
 * gives. Every test sets the overlay before the colour and reads drawn pixels through Shown.
 */
#include "settings/controls/CColorBtn.h"

#include "tests/settings/controls/SkinnedControlTest.h"

namespace q72::test {
namespace {

class CColorBtnTest : public SkinnedControlTest {
protected:
    void SetUp() override
    {
        SkinnedControlTest::SetUp();
        const SkinEntry entry = ParseSkinEntry(u"BTN_CAPS,20,20,80,80,x,FALSE");
        ASSERT_TRUE(cap.Create(dialog, entry, 1400));
        cap.SetStateImages(PlainStatePictures(), entry);
    }

    CColorBtn cap;
};

// A key cap whose blue channel counts 0, 1, 128 and 255 along its first row.
ui::Bitmap Shades()
{
    ui::Bitmap picture(4, 1, ui::colours::Black);
    const std::uint8_t blues[] = {0, 1, 128, 255};
    for (int x = 0; x < 4; ++x) picture.SetPixel(x, 0, ui::Colour::Rgb(77, 66, blues[x]));
    return picture;
}

TEST_F(CColorBtnTest, TintsEachCapPixelByItsBlueChannel)
{
    // The 4x1 area at offset (0,0) takes the whole Shades picture as the cap.
    cap.SetOverlay(Shades(), {0, 0, 4, 1}, {0, 0});
    // Each expected pixel scales red, green and blue by the cap's blue over 255, rounding down,
    // and takes that blue as alpha. For (10, 200, 100) at blue 128 that gives 10*128/255 = 5,
    // 200*128/255 = 100 and 100*128/255 = 50, with alpha 128. A blue of 0 gives Transparent.
    const struct {
        std::uint8_t red, green, blue;
        ui::Colour at[4];
    } cases[] = {
        {255, 0, 0, {ui::colours::Transparent, {1, 0, 0, 1}, {128, 0, 0, 128}, {255, 0, 0, 255}}},
        {255, 255, 255, {ui::colours::Transparent, {1, 1, 1, 1}, {128, 128, 128, 128}, {255, 255, 255, 255}}},
        {10, 200, 100, {ui::colours::Transparent, {0, 0, 0, 1}, {5, 100, 50, 128}, {10, 200, 100, 255}}},
    };
    for (const auto& c : cases) {
        cap.SetColour(c.red, c.green, c.blue);
        for (int x = 0; x < 4; ++x) EXPECT_EQ(cap.TintedOverlay().ColourAt(x, 0), c.at[x]) << int(c.red) << " " << x;
    }
}

TEST_F(CColorBtnTest, BlendsTheTintedCapOverItsNormalFaceWithItsOpacity)
{
    // A cap of full blue in the middle of a 20x20 picture, 0 around it.
    ui::Bitmap picture(20, 20, ui::colours::Black);
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 15; ++x) picture.SetPixel(x, y, ui::Colour::Rgb(0, 0, 255));
    // The button's origin is at (20,20) of the dialog, plus the offset of 10, plus the blue
    // square's start at 5, which puts the cap at 35..44.
    cap.SetOverlay(picture, {0, 0, 20, 20}, {10, 10});
    cap.SetColour(0, 255, 0);
    // The cap covers (35..44, 35..44) of the dialog.
    EXPECT_EQ(Shown(40, 40), ui::Colour::Rgb(0, 255, 0));
    EXPECT_EQ(Shown(32, 32), NormalColour) << "outside the cap the face shows";
    // Hovering over the button must not switch the face under the cap.
    screen->MoveMouse(OnScreen(40, 40));
    EXPECT_EQ(Shown(25, 25), NormalColour) << "always the normal face";

    // At opacity 0 the cap vanishes; at 128 each channel should land about halfway between the
    // normal face and full green.
    cap.SetOpacity(0);
    EXPECT_EQ(Shown(40, 40), NormalColour);
    cap.SetOpacity(128);
    const ui::Colour half = Shown(40, 40);
    EXPECT_NEAR(half.green, 128, 2);
    EXPECT_NEAR(half.red, 100, 2);
}

TEST_F(CColorBtnTest, AnOverlayAreaThePictureCannotHoldGivesNoOverlay)
{
    const ui::Bitmap picture(20, 20, ui::Colour::Rgb(0, 0, 255));
    // Each area reaches past the 20x20 picture, covers nothing, or has edges at the ends of the
    // int range, so working out its size must not overflow. The offset used with them is extreme
    // too.
    const ui::Rect areas[] = {{0, 0, 21, 20}, {10, 10, 0, 0}, {-2147483647, 0, 2147483647, 5}, {0, 0, 0, 0}};
    for (const ui::Rect& area : areas) {
        cap.SetOverlay(picture, area, {2147483647, -2147483647});
        cap.SetColour(1, 2, 3);
        EXPECT_TRUE(cap.TintedOverlay().IsEmpty());
        EXPECT_EQ(Shown(40, 40), NormalColour);
    }
    // A valid area at that extreme offset lands far outside the button, so none of it shows at
    // (40,40).
    cap.SetOverlay(picture, {0, 0, 20, 20}, {2147483647, -2147483647});
    cap.SetColour(0, 255, 0);
    EXPECT_EQ(Shown(40, 40), NormalColour) << "drawn far outside the button";
}

}  // namespace
}  // namespace q72::test
