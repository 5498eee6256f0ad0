/*
 * Builds one review image from rows of captioned pictures. RenderContactSheet walks the rows
 * twice: the first pass measures every row through Shown to size the sheet, and the second draws
 * titles, pictures and captions at the same positions. Both passes must therefore use the same
 * scaling and spacing. Shown chooses full or half size, and PutOnCheckerboard composites each
 * picture over a grey checkerboard so its transparent parts stay visible.
 */
#include "tools/skingen/ContactSheet.h"

#include "platform/ui/PixelBlend.h"
#include "tools/skingen/ShapePainter.h"
#include "tools/skingen/SkinTheme.h"

#include <algorithm>

namespace q72::skingen {

namespace {

// Pixel spacing: Margin surrounds the whole sheet, Gap separates pictures and rows, and
// TitleHeight and CaptionHeight reserve bands above and below each row's pictures.
constexpr int Margin = 24;
constexpr int Gap = 16;
constexpr int TitleHeight = 30;
constexpr int CaptionHeight = 22;
// Pictures wider than this are shown at half size.
constexpr int HalvingWidth = 480;

// Both the measuring pass and the drawing pass call this, so the sizes they see agree.
ui::Bitmap Shown(const ui::Bitmap& picture, SheetScale scale)
{
    return scale == SheetScale::HalveWide && HalvedOnOverview(picture) ? HalfSize(picture) : picture;
}

void PutOnCheckerboard(ui::Bitmap& sheet, const ui::Bitmap& picture, ui::Point at)
{
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            // The squares are 8 pixels wide and alternate; for example, pixel (9, 3) gives (1 + 0)
            // % 2 = 1, which is a dark square.
            const bool light = ((x / 8) + (y / 8)) % 2 == 0;
            const ui::Colour under = light ? ui::Colour::Rgb(70, 70, 70) : ui::Colour::Rgb(50, 50, 50);
            const ui::Pixel p = picture.Row(y)[x];
            // The top byte is the picture's alpha: the colour is made opaque and blended over the
            // square by that alpha, so alpha 0 shows only the checkerboard.
            sheet.SetPixel(at.x + x, at.y + y,
                           ui::Colour::FromPixel(ui::BlendOver(under.ToPixel(), p | 0xFF000000u, p >> 24)));
        }
    }
}

}  // namespace

bool HalvedOnOverview(const ui::Bitmap& picture)
{
    return picture.Width() > HalvingWidth;
}

ui::Bitmap HalfSize(const ui::Bitmap& source)
{
    // Odd sizes drop the last column or row; a 481 by 301 picture becomes 240 by 150.
    ui::Bitmap half(source.Width() / 2, source.Height() / 2);
    for (int y = 0; y < half.Height(); ++y) {
        for (int x = 0; x < half.Width(); ++x) {
            unsigned sum[4] = {};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const ui::Pixel p = source.Row(2 * y + dy)[2 * x + dx];
                    for (int c = 0; c < 4; ++c) sum[c] += (p >> (8 * c)) & 0xFF;
                }
            ui::Pixel out = 0;
            // Each 8-bit channel, alpha included, is averaged over its 2 by 2 block with rounding;
            // sums of 1 + 2 + 2 + 2 = 7 give (7 + 2) / 4 = 2.
            for (int c = 0; c < 4; ++c) out |= ((sum[c] + 2) / 4) << (8 * c);
            half.Row(y)[x] = out;
        }
    }
    return half;
}

ui::Bitmap RenderContactSheet(const std::vector<SheetRow>& rows, SheetScale scale)
{
    int width = 0, height = Margin;
    for (const auto& row : rows) {
        int rowWidth = Margin, rowHeight = 0;
        for (const auto& [caption, picture] : row.pictures) {
            const ui::Bitmap shown = Shown(picture, scale);
            rowWidth += shown.Width() + Gap;
            rowHeight = std::max(rowHeight, shown.Height());
        }
        // The sheet is as wide as its widest row. rowWidth already ends with one Gap after the
        // last picture, and Margin is added on top of that.
        width = std::max(width, rowWidth + Margin);
        height += TitleHeight + rowHeight + CaptionHeight + Gap;
    }
    height += Margin;

    ui::Bitmap sheet(width, height, ui::Colour::Rgb(9, 11, 14));
    ShapePainter painter(sheet);
    int y = Margin;
    for (const auto& row : rows) {
        painter.Text(row.title, {Margin, y, width - Margin, y + TitleHeight - 6},
                     {16, 700, theme::Text, TextAlign::Left, false});
        y += TitleHeight;
        int x = Margin, rowHeight = 0;
        for (const auto& [caption, picture] : row.pictures) {
            const ui::Bitmap shown = Shown(picture, scale);
            PutOnCheckerboard(sheet, shown, {x, y});
            // A caption gets at least 120 pixels of width even under a narrower picture, and it
            // sits in the CaptionHeight band just below the picture.
            painter.Text(
                caption,
                {x, y + shown.Height() + 2, x + std::max(shown.Width(), 120), y + shown.Height() + CaptionHeight},
                {12, 400, theme::TextDim, TextAlign::Left, false});
            x += shown.Width() + Gap;
            rowHeight = std::max(rowHeight, shown.Height());
        }
        // The row advances by its tallest picture, so shorter pictures leave space below their
        // captions.
        y += rowHeight + CaptionHeight + Gap;
    }
    return sheet;
}

}  // namespace q72::skingen
