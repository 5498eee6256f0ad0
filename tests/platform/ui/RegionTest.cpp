/*
 * Checks Region::FromMask, which puts every mask pixel that differs from the transparent colour
 * (white unless another is given) inside the region. It also checks how the region is stored as
 * horizontal bands of rectangles, and how Offset, Intersected and Canvas::FillRegion behave.
 */
#include "platform/ui/Region.h"
#include "platform/ui/Canvas.h"

#include <gtest/gtest.h>

namespace q72::ui {
namespace {

// '#' becomes black, '+' becomes a white one step short in blue, and anything else stays white;
// the width comes from the first row.
Bitmap MaskFrom(const std::vector<std::string>& rows)
{
    Bitmap mask(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), colours::White);
    for (int y = 0; y < mask.Height(); ++y)
        for (int x = 0; x < mask.Width(); ++x)
            if (rows[y][x] == '#')
                mask.SetPixel(x, y, Colour::Rgb(0, 0, 0));
            else if (rows[y][x] == '+')
                mask.SetPixel(x, y, Colour::Rgb(255, 255, 254));
    return mask;
}

TEST(RegionTest, MaskPixelsThatAreNotPureWhiteFormTheRegion)
{
    const Bitmap mask = MaskFrom({
        ".##.#",
        ".##.#",
        "+....",
        ".....",
        "#####",
    });
    const Region region = Region::FromMask(mask);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool inside = mask.ColourAt(x, y) != colours::White;
            EXPECT_EQ(region.Contains({x, y}), inside) << x << "," << y;
        }
    // Equal rows share a band, an empty row starts a new one.
    EXPECT_EQ(region.Rects(), (std::vector<Rect>{{1, 0, 3, 2}, {4, 0, 5, 2}, {0, 2, 1, 3}, {0, 4, 5, 5}}));
    // The bounds cover the rows 0 to 5 even though row 3 is empty.
    EXPECT_EQ(region.Bounds(), (Rect{0, 0, 5, 5}));
}

TEST(RegionTest, AnotherTransparentColourAndEmptyMasks)
{
    Bitmap thumb(3, 1, colours::Black);
    thumb.SetPixel(1, 0, Colour::Rgb(9, 9, 9));
    // With black as the transparent colour, only the middle pixel is inside.
    EXPECT_EQ(Region::FromMask(thumb, colours::Black).Rects(), (std::vector<Rect>{{1, 0, 2, 1}}));
    EXPECT_TRUE(Region::FromMask(Bitmap(4, 4, colours::White)).IsEmpty());
    EXPECT_TRUE(Region::FromMask(Bitmap()).IsEmpty());
}

TEST(RegionTest, OffsetIntersectAndFill)
{
    // {0,0,4,4} moved by (2,1) is {2,1,6,5}; clipped to {0,0,5,3} it becomes {2,1,5,3}.
    const Region region = Region(Rect{0, 0, 4, 4}).Offset(2, 1).Intersected({0, 0, 5, 3});
    EXPECT_EQ(region.Rects(), (std::vector<Rect>{{2, 1, 5, 3}}));
    Bitmap target(6, 6, colours::Black);
    Canvas(target).FillRegion(region, colours::White);
    EXPECT_EQ(target.ColourAt(4, 2), colours::White);
    // Right edges are exclusive, so x 5 lies outside the filled region.
    EXPECT_EQ(target.ColourAt(5, 2), colours::Black);
}

}  // namespace
}  // namespace q72::ui
