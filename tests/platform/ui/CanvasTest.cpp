/*
 * Tests Canvas drawing onto a Bitmap: blits clipped by origin, clip and source bounds,
 * nearest-pixel stretching, alpha blending in straight and premultiplied form, key-colour
 * transparency, gradients, lines and frames. Rectangles are left, top, right, bottom with the
 * right and bottom edges excluded, and each test checks exact target pixels after one call.
 */
#include "platform/ui/Canvas.h"

#include <gtest/gtest.h>

namespace q72::ui {
namespace {

constexpr Colour Red = Colour::Rgb(255, 0, 0);
constexpr Colour Blue = Colour::Rgb(0, 0, 255);

TEST(CanvasTest, BlitIsClippedByOriginClipAndSourceBounds)
{
    Bitmap target(10, 10, colours::Black);
    Bitmap source(4, 4, Red);
    Canvas canvas(target);
    canvas.SetOrigin({2, 2});
    canvas.SetClip({0, 0, 3, 3});                 // device (2,2)-(5,5)
    canvas.Blit(source, {2, 2, 8, 8}, {-1, -1});  // source area runs past the source
    // Source pixel (2,2) lands at logical (-1,-1); only logical (0,0)-(1,1) is inside
    // both the clip and the source's remaining 2x2 pixels.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // The origin (2,2) maps the single logical pixel (0,0) to device (2,2), so that is the
            // only red pixel.
            const bool painted = x >= 2 && x < 3 && y >= 2 && y < 3;
            EXPECT_EQ(target.ColourAt(x, y), painted ? Red : colours::Black) << x << "," << y;
        }
}

TEST(CanvasTest, StretchScalesByNearestPixel)
{
    Bitmap source(2, 1);
    source.SetPixel(0, 0, Red);
    source.SetPixel(1, 0, Blue);
    Bitmap target(4, 2, colours::Black);
    // 2 by 1 is stretched to 4 by 2. Target columns 0 and 1 take source pixel 0, and columns 2 and
    // 3 take source pixel 1, on both rows.
    Canvas(target).StretchBlit(source, source.Bounds(), {0, 0, 4, 2});
    EXPECT_EQ(target.ColourAt(1, 1), Red);
    EXPECT_EQ(target.ColourAt(2, 0), Blue);
    EXPECT_EQ(target.ColourAt(3, 1), Blue);
}

TEST(CanvasTest, AlphaBlendCombinesPixelAndConstantAlpha)
{
    struct Case {
        Colour source;
        std::uint8_t constant;
        AlphaFormat format;
        Colour expected;
    };
    // Over blue 200, an opaque pixel scaled by constant 128, or a pixel with alpha 128, gives red
    // 255*128/255 = 128 and blue 200*127/255 ≈ 100. Premultiplied red 128 is added unscaled. A
    // constant of 0 leaves the target untouched. A tolerance of 1 allows for rounding.
    const Case cases[] = {
        {{255, 0, 0, 255}, 255, AlphaFormat::Straight, Colour::Rgb(255, 0, 0)},
        {{255, 0, 0, 0}, 255, AlphaFormat::Straight, Colour::Rgb(0, 0, 200)},
        {{255, 0, 0, 128}, 255, AlphaFormat::Straight, Colour::Rgb(128, 0, 100)},
        {{255, 0, 0, 255}, 128, AlphaFormat::Straight, Colour::Rgb(128, 0, 100)},
        // Premultiplied: a tinted key-cap pixel (red 128, alpha 128) adds its colour whole.
        {{128, 0, 0, 128}, 255, AlphaFormat::Premultiplied, Colour::Rgb(128, 0, 100)},
        {{128, 0, 0, 128}, 0, AlphaFormat::Premultiplied, Colour::Rgb(0, 0, 200)},
    };
    for (const Case& c : cases) {
        Bitmap target(2, 2, Colour::Rgb(0, 0, 200));
        Bitmap source(2, 2, c.source);
        Canvas(target).AlphaBlend(source, source.Bounds(), target.Bounds(), c.constant, c.format);
        const Colour got = target.ColourAt(1, 1);
        EXPECT_NEAR(got.red, c.expected.red, 1);
        EXPECT_EQ(got.green, c.expected.green);
        EXPECT_NEAR(got.blue, c.expected.blue, 1);
        EXPECT_EQ(got.alpha, 255);
    }
}

TEST(CanvasTest, BlendingOntoTransparentKeepsTheSourceColour)
{
    Bitmap target(1, 1, colours::Transparent);
    Bitmap source(1, 1, {10, 200, 30, 100});
    // On a fully transparent target, the result is the source itself, alpha included, not a mix
    // with the empty pixel.
    Canvas(target).AlphaBlend(source, {0, 0});
    EXPECT_EQ(target.ColourAt(0, 0), (Colour{10, 200, 30, 100}));
}

TEST(CanvasTest, TransparentBlitSkipsTheKeyColour)
{
    Bitmap source(2, 1, colours::Black);
    source.SetPixel(1, 0, Red);
    Bitmap target(2, 1, Blue);
    // Source pixels equal to the key colour black are skipped, so the blue target shows through at
    // x 0.
    Canvas(target).TransparentBlit(source, source.Bounds(), {0, 0}, colours::Black);
    EXPECT_EQ(target.ColourAt(0, 0), Blue);
    EXPECT_EQ(target.ColourAt(1, 0), Red);
}

TEST(CanvasTest, HorizontalGradientRunsFromLeftToRight)
{
    Bitmap target(11, 2);
    Canvas canvas(target);
    canvas.SetClip({0, 0, 6, 2});  // clipping must not shift the ramp
    canvas.FillGradient({0, 0, 10, 2}, Colour::Rgb(0, 81, 114), colours::Black);
    EXPECT_EQ(target.ColourAt(0, 0), Colour::Rgb(0, 81, 114));
    // The ramp runs over all 10 pixels even though the clip stops at 6: at x 5, green is 81*5/10 =
    // 40.5, which becomes 41, and blue is 114/2 = 57.
    EXPECT_EQ(target.ColourAt(5, 1), Colour::Rgb(0, 41, 57));
    // Pixels outside the clip keep the bitmap's initial transparent colour.
    EXPECT_EQ(target.ColourAt(6, 0), colours::Transparent);
    for (int x = 1; x < 6; ++x) EXPECT_LE(target.ColourAt(x, 0).blue, target.ColourAt(x - 1, 0).blue);
}

TEST(CanvasTest, LinesAndFrames)
{
    Bitmap target(6, 6, colours::Black);
    Canvas canvas(target);
    canvas.DrawLine({0, 0}, {5, 5}, Red);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(target.ColourAt(i, i), Red);
    EXPECT_EQ(target.ColourAt(5, 5), colours::Black) << "the end point is not drawn";
    EXPECT_EQ(target.ColourAt(1, 0), colours::Black);

    target.Fill(colours::Black);
    // With the right edge excluded, the frame covers x and y from 1 to 4, so (4,3) lies on its
    // right side and (5,5) lies outside it.
    canvas.FrameRect({1, 1, 5, 5}, Blue);
    EXPECT_EQ(target.ColourAt(1, 1), Blue);
    EXPECT_EQ(target.ColourAt(4, 3), Blue);
    EXPECT_EQ(target.ColourAt(2, 2), colours::Black);
    EXPECT_EQ(target.ColourAt(5, 5), colours::Black);
    // End points far outside the bitmap are clipped, and row 3 is painted up to x 5.
    canvas.DrawLine({-10, 3}, {20, 3}, Red);  // clipped, not out of bounds
    EXPECT_EQ(target.ColourAt(5, 3), Red);
}

}  // namespace
}  // namespace q72::ui
