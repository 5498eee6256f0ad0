/*
 * Builds and reshapes a region kept as a flat vector of rectangles. FromMask scans a bitmap row by
 * row, turning each run of non-transparent pixels into a one-pixel-tall rectangle; when a row's
 * runs match the band directly above in count and horizontal extent, that band grows downward
 * instead. The other operations go rectangle by rectangle, keeping the order, and clipping drops
 * pieces that become empty.
 */
#include "platform/ui/Region.h"

#include <algorithm>

namespace q72::ui {

Region::Region(const Rect& rect)
{
    // An empty rectangle yields an empty region, so IsEmpty stays true.
    if (!rect.IsEmpty()) rects_.push_back(rect);
}

Region Region::FromMask(const Bitmap& mask, Colour transparent)
{
    Region region;
    // Alpha is masked off both this value and every pixel, so only RGB decides membership.
    const Pixel clear = transparent.ToPixel() & 0x00FFFFFFu;
    std::size_t bandStart = 0;  // first rectangle of the previous row's band
    for (int y = 0; y < mask.Height(); ++y) {
        const Pixel* row = mask.Row(y);
        std::vector<Rect> runs;
        for (int x = 0; x < mask.Width();) {
            if ((row[x] & 0x00FFFFFFu) == clear) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < mask.Width() && (row[x] & 0x00FFFFFFu) != clear) ++x;
            runs.push_back({start, y, x, y + 1});
        }
        // Example: rows 0 and 1 each hold one run [2,5), so after row 1 the band is a single
        // rectangle {2,0,5,2}; a row 2 with runs [2,5) and [7,8) differs in count and starts a new
        // band.
        const std::size_t previousCount = region.rects_.size() - bandStart;
        // Requiring the band's bottom to equal y means a fully clear row ends the band, so an
        // identical row after a gap starts afresh.
        const bool sameAsBand =
            !runs.empty() && previousCount == runs.size() && region.rects_.back().bottom == y &&
            std::equal(runs.begin(), runs.end(), region.rects_.begin() + static_cast<long>(bandStart),
                       [](const Rect& a, const Rect& b) { return a.left == b.left && a.right == b.right; });
        if (sameAsBand) {
            for (std::size_t i = bandStart; i < region.rects_.size(); ++i) region.rects_[i].bottom = y + 1;
        } else if (!runs.empty()) {
            bandStart = region.rects_.size();
            region.rects_.insert(region.rects_.end(), runs.begin(), runs.end());
        }
    }
    return region;
}

bool Region::Contains(Point p) const
{
    return std::any_of(rects_.begin(), rects_.end(), [p](const Rect& r) { return r.Contains(p); });
}

Rect Region::Bounds() const
{
    Rect bounds;
    for (const Rect& r : rects_) bounds = bounds.United(r);
    return bounds;
}

Region Region::Offset(int dx, int dy) const
{
    Region out;
    out.rects_.reserve(rects_.size());
    for (const Rect& r : rects_) out.rects_.push_back(r.Offset(dx, dy));
    return out;
}

Region Region::Intersected(const Rect& clip) const
{
    Region out;
    for (const Rect& r : rects_) {
        const Rect piece = r.Intersected(clip);
        if (!piece.IsEmpty()) out.rects_.push_back(piece);
    }
    return out;
}

}  // namespace q72::ui
