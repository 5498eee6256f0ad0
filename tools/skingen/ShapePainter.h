#pragma once

#include "platform/ui/Bitmap.h"
#include "platform/ui/Canvas.h"

#include <string_view>
#include <vector>

namespace q72::skingen {

struct PointF {
    float x = 0;
    float y = 0;
};

// Pixel-edge coordinates: (0, 0, 10, 10) covers exactly the first ten pixels.
struct RectF {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;

    static RectF From(const ui::Rect& r) { return {float(r.left), float(r.top), float(r.right), float(r.bottom)}; }
    float Width() const { return right - left; }
    float Height() const { return bottom - top; }
    RectF Inset(float dx, float dy) const { return {left + dx, top + dy, right - dx, bottom - dy}; }
    RectF Offset(float dx, float dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
};

enum class TextAlign { Left, Centre, Right };

struct TextStyle {
    int size = 14;
    int weight = 400;
    ui::Colour colour;
    TextAlign align = TextAlign::Left;
    bool wrap = false;
};

// Antialiased shapes and text on a bitmap. Every shape blends its coverage over what
// is there, so shapes can be layered (shadow, body, border, highlight).
class ShapePainter {
public:
    explicit ShapePainter(ui::Bitmap& target) : target_(target), canvas_(target) {}

    ui::Bitmap& Target() { return target_; }

    // A vertical gradient from `top` to `bottom`, with rounded corners.
    void FillRoundRect(const RectF& rect, float radius, ui::Colour top, ui::Colour bottom);
    void FillRoundRect(const RectF& rect, float radius, ui::Colour colour)
    {
        FillRoundRect(rect, radius, colour, colour);
    }
    // A horizontal gradient from `left` to `right`, with rounded corners.
    void FillRoundRectAcross(const RectF& rect, float radius, ui::Colour left, ui::Colour right);
    // The border lies inside the rectangle.
    void StrokeRoundRect(const RectF& rect, float radius, float width, ui::Colour colour);
    // A soft dark halo around the rectangle, fading over `spread` pixels.
    void Shadow(const RectF& rect, float radius, float spread, ui::Colour colour);
    void FillCircle(PointF centre, float radius, ui::Colour colour);
    void StrokeCircle(PointF centre, float radius, float width, ui::Colour colour);
    void FillPolygon(const std::vector<PointF>& points, ui::Colour colour);
    void Line(PointF from, PointF to, float width, ui::Colour colour);
    // Opaque vertical gradient over the whole rectangle (no antialiasing needed).
    void VerticalGradient(const ui::Rect& rect, ui::Colour top, ui::Colour bottom);

    void Text(std::string_view utf8, const ui::Rect& rect, const TextStyle& style);

private:
    // Blends `colour` at every pixel of the area with the coverage `coverage(x, y)`
    // gives for the pixel centre, 0..1, in the colour `colourAt(x, y)` gives.
    template <typename Coverage>
    void Paint(const RectF& area, Coverage coverage, auto colourAt);

    ui::Bitmap& target_;
    ui::Canvas canvas_;
};

// Mixes two colours: 0 gives `a`, 1 gives `b`.
ui::Colour Mix(ui::Colour a, ui::Colour b, float amount);
ui::Colour WithAlpha(ui::Colour colour, std::uint8_t alpha);

}  // namespace q72::skingen
