/*
 * Tests Bitmap's size limits, Cut, and pixel access outside its bounds.
 */
#include "platform/ui/Bitmap.h"

#include <gtest/gtest.h>

namespace q72::ui {
namespace {

TEST(BitmapTest, RefusesSizesOutOfRange)
{
    // A zero or negative side, a side above MaxSide, or 16384 by 16384 each give an empty bitmap.
    for (auto [w, h] : {std::pair{0, 5}, {5, -1}, {Bitmap::MaxSide + 1, 1}, {16384, 16384}}) {
        EXPECT_TRUE(Bitmap(w, h).IsEmpty()) << w << "x" << h;
    }
    EXPECT_EQ(Bitmap(3, 2).GetSize(), (Size{3, 2}));
}

TEST(BitmapTest, CutCopiesTheAreaAndLeavesOutsidePartsTransparent)
{
    Bitmap source(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) source.SetPixel(x, y, Colour::Rgb(std::uint8_t(x), std::uint8_t(y), 0));

    // Areas are left, top, right, bottom with right and bottom exclusive. {2,1,6,3} gives 4 by 2
    // even though x 4 and 5 lie past the source's width; those pixels come back transparent.
    const Bitmap cut = source.Cut({2, 1, 6, 3});
    ASSERT_EQ(cut.GetSize(), (Size{4, 2}));
    EXPECT_EQ(cut.ColourAt(0, 0), Colour::Rgb(2, 1, 0));
    EXPECT_EQ(cut.ColourAt(1, 1), Colour::Rgb(3, 2, 0));
    EXPECT_EQ(cut.ColourAt(2, 0), colours::Transparent);

    EXPECT_TRUE(Bitmap().Cut({0, 0, 5, 5}).IsEmpty());
    // A zero-width area gives an empty bitmap.
    EXPECT_TRUE(source.Cut({2, 2, 2, 5}).IsEmpty());
}

TEST(BitmapTest, OutOfRangePixelAccessIsHarmless)
{
    Bitmap b(2, 2, colours::White);
    b.SetPixel(-1, 0, colours::Black);
    b.SetPixel(2, 1, colours::Black);
    // Reads outside the bitmap return 0, and writes outside it change nothing.
    EXPECT_EQ(b.PixelAt(5, 5), 0u);
    EXPECT_EQ(b.ColourAt(1, 1), colours::White);
}

}  // namespace
}  // namespace q72::ui
