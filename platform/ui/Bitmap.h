#pragma once

#include "platform/ui/Colour.h"
#include "platform/ui/Geometry.h"

#include <span>
#include <vector>

namespace q72::ui {

// A 32-bit BGRA picture in memory, rows top-down without padding. Alpha is straight
// (not premultiplied) unless a caller says otherwise when blending.
class Bitmap {
public:
    // Larger pictures are refused: no skin picture comes near, and a malformed file
    // must not make us allocate gigabytes.
    static constexpr int MaxSide = 16384;
    static constexpr long long MaxPixels = 64LL * 1024 * 1024;

    Bitmap() = default;
    // An out-of-range size gives an empty bitmap.
    Bitmap(int width, int height, Colour fill = colours::Transparent);

    static bool IsAcceptableSize(long long width, long long height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    Size GetSize() const { return {width_, height_}; }
    Rect Bounds() const { return {0, 0, width_, height_}; }
    bool IsEmpty() const { return width_ == 0 || height_ == 0; }

    Pixel* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    const Pixel* Row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    std::span<Pixel> Pixels() { return pixels_; }
    std::span<const Pixel> Pixels() const { return pixels_; }

    // Out-of-range reads give transparent black and writes are dropped.
    Pixel PixelAt(int x, int y) const;
    Colour ColourAt(int x, int y) const { return Colour::FromPixel(PixelAt(x, y)); }
    void SetPixel(int x, int y, Colour c);

    void Fill(Colour c);
    // A new bitmap of the rectangle's size holding that area of this one; parts of the
    // rectangle outside this bitmap stay transparent black. Cutting from an empty
    // bitmap, or an empty rectangle, gives an empty bitmap.
    Bitmap Cut(const Rect& area) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Pixel> pixels_;
};

}  // namespace q72::ui
