#pragma once

#include "platform/ui/Bitmap.h"
#include "platform/ui/Geometry.h"

#include <vector>

namespace q72::ui {

// A set of pixels kept as non-overlapping rectangles in bands from top to bottom,
// the form both the shaped windows and their hit tests need.
class Region {
public:
    Region() = default;
    explicit Region(const Rect& rect);

    // Every pixel whose colour differs from the transparent colour (pure white for the
    // skin's mask pictures) belongs to the region; alpha is ignored. Built row by row
    // from runs; rows with the same runs share one band.
    static Region FromMask(const Bitmap& mask, Colour transparent = colours::White);

    const std::vector<Rect>& Rects() const { return rects_; }
    bool IsEmpty() const { return rects_.empty(); }
    bool Contains(Point p) const;
    Rect Bounds() const;
    Region Offset(int dx, int dy) const;
    Region Intersected(const Rect& clip) const;

    friend bool operator==(const Region&, const Region&) = default;

private:
    std::vector<Rect> rects_;
};

}  // namespace q72::ui
