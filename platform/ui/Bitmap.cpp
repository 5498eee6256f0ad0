/*
 * Holds a picture as one row-major vector of pixels whose size is fixed at construction. Size
 * checks, bounds-checked pixel access and cutting sub-areas all rely on width_ and height_
 * matching the vector's length.
 */
#include "platform/ui/Bitmap.h"

#include <algorithm>

namespace q72::ui {

bool Bitmap::IsAcceptableSize(long long width, long long height)
{
    // Computed in long long so the product cannot overflow: 16384 by 4096 is exactly MaxPixels and
    // passes, while 16384 by 4097 is refused.
    return width > 0 && height > 0 && width <= MaxSide && height <= MaxSide && width * height <= MaxPixels;
}

Bitmap::Bitmap(int width, int height, Colour fill)
{
    if (!IsAcceptableSize(width, height)) return;
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<std::size_t>(width) * height, fill.ToPixel());
}

Pixel Bitmap::PixelAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return Row(y)[x];
}

void Bitmap::SetPixel(int x, int y, Colour c)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Row(y)[x] = c.ToPixel();
}

void Bitmap::Fill(Colour c)
{
    std::fill(pixels_.begin(), pixels_.end(), c.ToPixel());
}

Bitmap Bitmap::Cut(const Rect& area) const
{
    if (IsEmpty() || area.IsEmpty()) return {};
    Bitmap out(area.Width(), area.Height());
    if (out.IsEmpty()) return {};
    const Rect inside = area.Intersected(Bounds());
    for (int y = inside.top; y < inside.bottom; ++y) {
        std::copy(Row(y) + inside.left, Row(y) + inside.right, out.Row(y - area.top) + (inside.left - area.left));
    }
    return out;
}

}  // namespace q72::ui
