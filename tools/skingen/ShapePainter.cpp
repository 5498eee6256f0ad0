/*
 * Rasterises antialiased shapes by coverage. Each shape supplies two functions: one tells how much
 * of a pixel the shape covers, measured at the pixel centre, and one gives the colour there. Paint
 * walks the shape's bounding box, clipped to the bitmap, and blends that colour over the existing
 * pixel with its alpha scaled by coverage. Rounded rectangles, circles and lines use distances,
 * where 0.5 minus the distance gives a one-pixel soft edge; polygons are supersampled. Gradients
 * and text are drawn through the Canvas instead.
 */
#include "tools/skingen/ShapePainter.h"

#include "common/Utf16.h"
#include "platform/ui/PixelBlend.h"
#include "tools/skingen/SkinTheme.h"

#include <algorithm>
#include <cmath>

namespace q72::skingen {

namespace {

float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

// Signed distance from the point to the rounded rectangle: negative inside.
float RoundRectDistance(const RectF& r, float radius, float x, float y)
{
    // The radius is capped at half the shorter side: a 20 by 10 rectangle with radius 8 uses 5.
    radius = std::min({radius, r.Width() / 2, r.Height() / 2});
    const float cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // qx and qy say how far the point lies beyond the straight part of each side; they are
    // negative when the point is within it.
    const float qx = std::fabs(x - cx) - (r.Width() / 2 - radius);
    const float qy = std::fabs(y - cy) - (r.Height() / 2 - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    // For rectangle (0,0,10,10) with radius 0, point (5,5) gives qx = qy = -5 and distance -5, and
    // point (12,5) gives qx = 2 and distance 2.
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float SegmentDistance(PointF a, PointF b, float x, float y)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = dx * dx + dy * dy;
    // t is the projection of the point onto the segment, clamped to its ends; a zero-length
    // segment measures the distance to a.
    const float t = length > 0 ? Clamp01(((x - a.x) * dx + (y - a.y) * dy) / length) : 0;
    return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
}

bool InsidePolygon(const std::vector<PointF>& points, float x, float y)
{
    bool inside = false;
    // Even-odd ray crossing test. j trails i, so each edge, including the closing edge from the
    // last point to the first, is tested once.
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const auto& a = points[i];
        const auto& b = points[j];
        // Only edges that straddle the horizontal line at y are counted, so b.y - a.y is never
        // zero in the division.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

}  // namespace

ui::Colour Mix(ui::Colour a, ui::Colour b, float amount)
{
    amount = Clamp01(amount);
    // The channels are promoted to int before subtracting, and lround rounds to nearest: mixing 0
    // and 255 at 0.5 gives 127.5, which becomes 128.
    auto channel = [amount](std::uint8_t x, std::uint8_t y) { return std::uint8_t(std::lround(x + (y - x) * amount)); };
    return {channel(a.red, b.red), channel(a.green, b.green), channel(a.blue, b.blue), channel(a.alpha, b.alpha)};
}

ui::Colour WithAlpha(ui::Colour colour, std::uint8_t alpha)
{
    colour.alpha = alpha;
    return colour;
}

template <typename Coverage>
void ShapePainter::Paint(const RectF& area, Coverage coverage, auto colourAt)
{
    // The area is widened to whole pixels (floor and ceiling) and clipped to the bitmap, so shapes
    // partly off the bitmap are cut.
    const int left = std::max(0, int(std::floor(area.left)));
    const int top = std::max(0, int(std::floor(area.top)));
    const int right = std::min(target_.Width(), int(std::ceil(area.right)));
    const int bottom = std::min(target_.Height(), int(std::ceil(area.bottom)));
    for (int y = top; y < bottom; ++y) {
        ui::Pixel* row = target_.Row(y);
        for (int x = left; x < right; ++x) {
            const float c = coverage(x + 0.5f, y + 0.5f);
            if (c <= 0) continue;
            const ui::Colour colour = colourAt(x + 0.5f, y + 0.5f);
            // The coverage scales the colour's own alpha: a half-covered pixel of alpha 200 blends
            // with alpha 100.
            const unsigned alpha = unsigned(std::lround(c * colour.alpha));
            if (alpha == 0) continue;
            row[x] = ui::BlendOver(row[x], colour.ToPixel(), alpha);
        }
    }
}

void ShapePainter::FillRoundRect(const RectF& rect, float radius, ui::Colour top, ui::Colour bottom)
{
    if (rect.Width() <= 0 || rect.Height() <= 0) return;
    // The area is grown by a pixel on each side because coverage 0.5 - d ramps from 1 at d = -0.5
    // to 0 at d = 0.5, half a pixel past the edge.
    Paint(
        rect.Inset(-1, -1), [&](float x, float y) { return Clamp01(0.5f - RoundRectDistance(rect, radius, x, y)); },
        [&](float, float y) { return Mix(top, bottom, (y - rect.top) / rect.Height()); });
}

void ShapePainter::FillRoundRectAcross(const RectF& rect, float radius, ui::Colour left, ui::Colour right)
{
    if (rect.Width() <= 0 || rect.Height() <= 0) return;
    Paint(
        rect.Inset(-1, -1), [&](float x, float y) { return Clamp01(0.5f - RoundRectDistance(rect, radius, x, y)); },
        [&](float x, float) { return Mix(left, right, (x - rect.left) / rect.Width()); });
}

void ShapePainter::StrokeRoundRect(const RectF& rect, float radius, float width, ui::Colour colour)
{
    if (rect.Width() <= 0 || rect.Height() <= 0) return;
    const float half = width / 2;
    Paint(
        rect.Inset(-1, -1),
        [&](float x, float y) {
            const float d = RoundRectDistance(rect, radius, x, y);
            // The band is centred at d = -half, so the border lies inside the rectangle. With
            // width 2, d = -1 gives coverage 1 and d = 0.5 gives 0.5 - (1.5 - 1) = 0.
            return Clamp01(0.5f - (std::fabs(d + half) - half));
        },
        [&](float, float) { return colour; });
}

void ShapePainter::Shadow(const RectF& rect, float radius, float spread, ui::Colour colour)
{
    Paint(
        rect.Inset(-spread - 1, -spread - 1),
        [&](float x, float y) {
            const float d = RoundRectDistance(rect, radius, x, y);
            // Inside the rectangle the shadow is fully covered, so the body must be drawn over it.
            // Outside, coverage falls off quadratically: at half the spread it is 0.25.
            if (d <= 0) return 1.0f;
            const float t = 1 - Clamp01(d / spread);
            return t * t;
        },
        [&](float, float) { return colour; });
}

void ShapePainter::FillCircle(PointF centre, float radius, ui::Colour colour)
{
    RectF area{centre.x - radius - 1, centre.y - radius - 1, centre.x + radius + 1, centre.y + radius + 1};
    Paint(
        area, [&](float x, float y) { return Clamp01(radius + 0.5f - std::hypot(x - centre.x, y - centre.y)); },
        [&](float, float) { return colour; });
}

void ShapePainter::StrokeCircle(PointF centre, float radius, float width, ui::Colour colour)
{
    RectF area{centre.x - radius - 1, centre.y - radius - 1, centre.x + radius + 1, centre.y + radius + 1};
    const float half = width / 2;
    Paint(
        area,
        [&](float x, float y) {
            const float d = std::hypot(x - centre.x, y - centre.y) - radius;
            // The same band as StrokeRoundRect: the ring spans radius - width to radius, inside
            // the circle.
            return Clamp01(0.5f - (std::fabs(d + half) - half));
        },
        [&](float, float) { return colour; });
}

void ShapePainter::FillPolygon(const std::vector<PointF>& points, ui::Colour colour)
{
    if (points.size() < 3) return;
    RectF area{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const auto& p : points) {
        area.left = std::min(area.left, p.x), area.right = std::max(area.right, p.x);
        area.top = std::min(area.top, p.y), area.bottom = std::max(area.bottom, p.y);
    }
    // Four by four samples per pixel: enough for the small icons drawn this way.
    Paint(
        area.Inset(-1, -1),
        [&](float x, float y) {
            // Sixteen samples at offsets of ±0.125 and ±0.375 from the pixel centre; the coverage
            // is the fraction that falls inside.
            int inside = 0;
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    inside += InsidePolygon(points, x - 0.375f + i * 0.25f, y - 0.375f + j * 0.25f);
            return inside / 16.0f;
        },
        [&](float, float) { return colour; });
}

void ShapePainter::Line(PointF from, PointF to, float width, ui::Colour colour)
{
    const float half = width / 2;
    RectF area{std::min(from.x, to.x) - half - 1, std::min(from.y, to.y) - half - 1, std::max(from.x, to.x) + half + 1,
               std::max(from.y, to.y) + half + 1};
    Paint(
        area, [&](float x, float y) { return Clamp01(half + 0.5f - SegmentDistance(from, to, x, y)); },
        [&](float, float) { return colour; });
}

void ShapePainter::VerticalGradient(const ui::Rect& rect, ui::Colour top, ui::Colour bottom)
{
    // The divisor is height - 1, so the last row gets exactly the bottom colour; it is at least 1
    // so a one-row rectangle does not divide by zero. Three rows give t = 0, 0.5 and 1.
    const int height = std::max(1, rect.Height() - 1);
    for (int y = rect.top; y < rect.bottom; ++y)
        canvas_.FillRect({rect.left, y, rect.right, y + 1}, Mix(top, bottom, float(y - rect.top) / height));
}

void ShapePainter::Text(std::string_view utf8, const ui::Rect& rect, const TextStyle& style)
{
    const ui::Font font(theme::Face, style.size, style.weight);
    ui::TextFormat format = ui::TextFormat::NoPrefix;
    if (style.align == TextAlign::Centre) format = format | ui::TextFormat::Centre;
    if (style.align == TextAlign::Right) format = format | ui::TextFormat::Right;
    // Text that does not wrap is drawn on a single line, vertically centred; wrapping text breaks
    // at words. Left alignment uses no flag.
    format =
        format | (style.wrap ? ui::TextFormat::WordBreak : ui::TextFormat::SingleLine | ui::TextFormat::VerticalCentre);
    canvas_.DrawText(Utf8ToUtf16(utf8), rect, font, style.colour, format);
}

}  // namespace q72::skingen
