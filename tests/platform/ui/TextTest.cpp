/*
 * Checks font resolution and metrics, UTF-16 decoding and the removal of '&' prefixes, and the
 * line layout done by LayoutText with ellipsis, word wrap and line breaks. It also checks how
 * Canvas aligns, clips, antialiases, backfills and measures text. Drawing tests render white text
 * into black bitmaps and locate the result with InkBounds, which returns the box around every
 * pixel that differs from the background.
 */
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextLayout.h"

#include <gtest/gtest.h>

namespace q72::ui {
namespace {

// The horizontal extent of every pixel that differs from the background.
Rect InkBounds(const Bitmap& b, Colour background)
{
    // Grows by the one-pixel rectangle of each differing pixel, giving both the horizontal and the
    // vertical extent.
    Rect ink;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.ColourAt(x, y) != background) ink = ink.United({x, y, x + 1, y + 1});
    return ink;
}

TEST(FontTest, ArialResolvesWithCellHeightAndWeight)
{
    const Font regular(u"Arial", 16, 400);
    const Font bold(u"Arial", 16, 700);
    ASSERT_TRUE(regular.IsValid());
    // A positive height is the cell height, so a line is exactly 16 pixels high.
    EXPECT_EQ(regular.LineHeight(), 16);
    EXPECT_GT(regular.Ascent(), 10);
    EXPECT_GT(bold.TextWidth(u"Profile"), regular.TextWidth(u"Profile"));
    // The test expects widths to add up for this pair, with no adjustment between the letters.
    EXPECT_EQ(regular.TextWidth(u"AB"), regular.TextWidth(u"A") + regular.TextWidth(u"B"));
    // A negative height is the em size, smaller than the same cell.
    EXPECT_LT(Font(u"Arial", -16).TextWidth(u"W"), Font(u"Arial", -20).TextWidth(u"W"));
    EXPECT_TRUE(Font(u"No Such Face", 12).IsValid()) << "an unknown face falls back to the default";
}

TEST(TextLayoutTest, Utf16AndPrefixes)
{
    // A surrogate pair decodes to a single code point.
    EXPECT_EQ(DecodeUtf16(u"a\xD83D\xDE00"), U"a\U0001F600");
    // A lone low surrogate becomes U+FFFD, and decoding goes on with the next unit.
    EXPECT_EQ(DecodeUtf16(std::u16string(1, char16_t(0xDC00)) + u"x"), U"\xFFFDx");
    EXPECT_EQ(ToUtf8(u"Gr\u00FC\u00DFe"), "Gr\xC3\xBC\xC3\x9F"
                                          "e");
    // "&&" stands for a literal '&', while a single '&' is dropped, including a trailing one.
    EXPECT_EQ(RemovePrefixes(U"&&"), U"&");
    EXPECT_EQ(RemovePrefixes(U"&Save && Exit&"), U"Save & Exit");
}

TEST(TextLayoutTest, EllipsisWrapAndLineBreaks)
{
    const Font font(u"Arial", 16);
    FontFace& face = *font.Face();
    const auto single = TextFormat::SingleLine | TextFormat::EndEllipsis;
    // The text is far wider than 80 pixels, so it is cut to one line ending in "..." that fits.
    auto cut = LayoutText(face, u"A long profile name that does not fit", 80, single);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_LE(cut[0].width, 80);
    EXPECT_TRUE(cut[0].text.ends_with(U"...")) << ToUtf8(std::u16string(cut[0].text.begin(), cut[0].text.end()));
    EXPECT_EQ(LayoutText(face, u"Short", 80, single)[0].text, U"Short");

    // Wrapped lines must each fit in 120 pixels, with the breaking spaces removed from line
    // starts.
    auto wrapped = LayoutText(face, u"There are no items to show in this view.", 120, TextFormat::WordBreak);
    ASSERT_GE(wrapped.size(), 2u);
    for (const TextLine& line : wrapped) {
        EXPECT_LE(line.width, 120);
        EXPECT_FALSE(line.text.starts_with(U" "));
    }
    // CRLF and LF both break lines, giving three; SingleLine ignores the break.
    EXPECT_EQ(LayoutText(face, u"one\r\ntwo\nthree", 500, TextFormat::Left).size(), 3u);
    EXPECT_EQ(LayoutText(face, u"one\ntwo", 500, TextFormat::SingleLine).size(), 1u);
}

TEST(TextDrawTest, AlignmentAndVerticalCentre)
{
    const Font font(u"Arial", 16, 700);
    const Rect box{0, 0, 200, 40};
    // Centring puts the left edge at (200 - width) / 2, and right alignment at 200 - width.
    const int width = font.TextWidth(u"Macro");
    struct Case {
        TextFormat align;
        int expectedLeft;
    };
    for (const Case c :
         {Case{TextFormat::Left, 0}, {TextFormat::Centre, (200 - width) / 2}, {TextFormat::Right, 200 - width}}) {
        Bitmap target(200, 40, colours::Black);
        Canvas(target).DrawText(u"Macro", box, font, colours::White,
                                c.align | TextFormat::SingleLine | TextFormat::VerticalCentre);
        const Rect ink = InkBounds(target, colours::Black);
        // Two pixels of slack, since the ink need not start or end exactly at the text's advance.
        EXPECT_NEAR(ink.left, c.expectedLeft, 2);
        EXPECT_NEAR(ink.right, c.expectedLeft + width, 2);
        // The line box (16 pixels) sits in the middle of the 40-pixel rectangle.
        EXPECT_GE(ink.top, 12);
        EXPECT_LE(ink.bottom, 28);
    }
}

TEST(TextDrawTest, TextIsAntialiasedClippedAndOptionallyOpaque)
{
    const Font font(u"Arial", 20);
    Bitmap target(60, 30, colours::Black);
    Canvas canvas(target);
    // The text runs past the 30-pixel box and must be clipped at its right edge.
    canvas.DrawText(u"Wide text", {0, 0, 30, 30}, font, colours::White, TextFormat::SingleLine);
    EXPECT_LE(InkBounds(target, colours::Black).right, 30);
    bool partial = false;
    // White on black: a red value strictly between 0 and 255 can only come from a blended edge
    // pixel.
    for (Pixel p : target.Pixels()) partial |= Colour::FromPixel(p).red > 0 && Colour::FromPixel(p).red < 255;
    EXPECT_TRUE(partial) << "edges are antialiased";

    target.Fill(colours::Black);
    const Colour back = Colour::Rgb(36, 152, 191);
    // The background colour fills the text's own box, which starts at x 0 and ends well before x
    // 59.
    canvas.DrawText(u"x", {0, 0, 60, 30}, font, colours::White, TextFormat::SingleLine, back);
    EXPECT_EQ(target.ColourAt(0, 1), back);
    EXPECT_EQ(target.ColourAt(59, 1), colours::Black) << "only the text's box is filled";
}

TEST(TextDrawTest, MeasureCountsWrappedLines)
{
    const Font font(u"Arial", 16);
    const Size one = Canvas::MeasureText(u"word", font, TextFormat::SingleLine, 1000);
    EXPECT_EQ(one.height, 16);
    // A width just over one word forces one word per line: three lines of 16 give 48.
    const Size three = Canvas::MeasureText(u"word word word", font, TextFormat::WordBreak, one.width + 2);
    EXPECT_EQ(three.height, 48);
}

}  // namespace
}  // namespace q72::ui
