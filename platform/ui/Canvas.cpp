/*
 * Draws into a target bitmap through an origin offset and a clip rectangle kept in device
 * coordinates. Each call converts its logical rectangle with ToDevice, intersects it with clip_,
 * and touches only pixels inside the result. Copies first pass through PlanCopy, which crops
 * against both the source and the clip. DrawText lays out lines with LayoutText, narrows clip_
 * while it draws, and renders glyph coverage through DrawGlyph in device coordinates.
 */
#include "platform/ui/Canvas.h"

#include "platform/ui/FontFace.h"
#include "platform/ui/PixelBlend.h"
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace q72::ui {
namespace {

// Where a copy of `sourceArea` to `destination` lands once both the source's bounds
// and the clip have cut it: the device rectangle and the source pixel of its corner.
struct CopyPlan {
    Rect target;
    Point sourceCorner;
};

// Crops to the source first, moving the destination by whatever was cut from the area's left and
// top, then crops to the clip. Area (-5, 0, 10, 10) of a 20x20 source drawn at (100, 50) keeps
// source (0, 0, 10, 10) at (105, 50). A clip starting at x 108 then makes the target start there,
// with source corner x 3.
std::optional<CopyPlan> PlanCopy(const Bitmap& source, Rect sourceArea, Point destination, const Rect& clip)
{
    const Rect inside = sourceArea.Intersected(source.Bounds());
    if (inside.IsEmpty()) return std::nullopt;
    const Point moved{destination.x + inside.left - sourceArea.left, destination.y + inside.top - sourceArea.top};
    const Rect target = Rect::FromSize(moved.x, moved.y, inside.Width(), inside.Height()).Intersected(clip);
    if (target.IsEmpty()) return std::nullopt;
    return CopyPlan{target, {inside.left + target.left - moved.x, inside.top + target.top - moved.y}};
}

// Integer linear interpolation truncated toward zero. FillGradient passes steps 0..steps-1, so 0
// to 255 over 4 columns gives 0, 63, 127, 191.
unsigned Mix(unsigned from, unsigned to, int step, int steps)
{
    return static_cast<unsigned>(static_cast<int>(from) +
                                 (static_cast<int>(to) - static_cast<int>(from)) * step / steps);
}

}  // namespace

Canvas::Canvas(Bitmap& target) : target_(target), clip_(target.Bounds()) {}

void Canvas::SetClip(const Rect& logical)
{
    // Bounding the clip by the target keeps every row and column taken from it directly indexable;
    // IntersectClip relies on clip_ already being inside.
    clip_ = ToDevice(logical).Intersected(target_.Bounds());
}

void Canvas::IntersectClip(const Rect& logical)
{
    clip_ = clip_.Intersected(ToDevice(logical));
}

void Canvas::ResetClip()
{
    clip_ = target_.Bounds();
}

void Canvas::FillRect(const Rect& rect, Colour colour)
{
    const Rect area = ToDevice(rect).Intersected(clip_);
    const Pixel value = colour.ToPixel();
    for (int y = area.top; y < area.bottom; ++y)
        std::fill(target_.Row(y) + area.left, target_.Row(y) + area.right, value);
}

void Canvas::FillGradient(const Rect& rect, Colour left, Colour right)
{
    const Rect device = ToDevice(rect);
    const Rect area = device.Intersected(clip_);
    if (area.IsEmpty()) return;
    // The steps come from the whole device rectangle, not the clipped area, so a clipped part
    // keeps the colours it would have in the full gradient.
    const int steps = device.Width();
    std::vector<Pixel> row(static_cast<std::size_t>(area.Width()));
    for (int x = area.left; x < area.right; ++x) {
        const int step = x - device.left;
        row[static_cast<std::size_t>(x - area.left)] =
            Colour{static_cast<std::uint8_t>(Mix(left.red, right.red, step, steps)),
                   static_cast<std::uint8_t>(Mix(left.green, right.green, step, steps)),
                   static_cast<std::uint8_t>(Mix(left.blue, right.blue, step, steps)),
                   static_cast<std::uint8_t>(Mix(left.alpha, right.alpha, step, steps))}
                .ToPixel();
    }
    for (int y = area.top; y < area.bottom; ++y) std::copy(row.begin(), row.end(), target_.Row(y) + area.left);
}

void Canvas::FrameRect(const Rect& rect, Colour colour, int thickness)
{
    if (rect.IsEmpty() || thickness <= 0) return;
    // Thickness is capped at half of each side, rounded up, so a 5-wide frame asked for thickness
    // 10 uses 3 and the side bands stay inside the rectangle.
    const int t = std::min({thickness, (rect.Width() + 1) / 2, (rect.Height() + 1) / 2});
    // Logical rectangles, since FillRect applies the origin and the clip. The top and bottom bands
    // span the full width, and the side bands fill only the height between them.
    FillRect({rect.left, rect.top, rect.right, rect.top + t}, colour);
    FillRect({rect.left, rect.bottom - t, rect.right, rect.bottom}, colour);
    FillRect({rect.left, rect.top + t, rect.left + t, rect.bottom - t}, colour);
    FillRect({rect.right - t, rect.top + t, rect.right, rect.bottom - t}, colour);
}

void Canvas::DrawLine(Point from, Point to, Colour colour)
{
    // Bresenham from the start up to, not including, the end point.
    int x = from.x + origin_.x, y = from.y + origin_.y;
    const int endX = to.x + origin_.x, endY = to.y + origin_.y;
    const int dx = std::abs(endX - x), dy = -std::abs(endY - y);
    const int stepX = x < endX ? 1 : -1, stepY = y < endY ? 1 : -1;
    int error = dx + dy;
    const Pixel value = colour.ToPixel();
    // A start equal to the end draws nothing. Each pixel is tested against clip_ on its own,
    // because the walk is in device coordinates and the line may leave and re-enter the clip.
    while (x != endX || y != endY) {
        if (clip_.Contains({x, y})) target_.Row(y)[x] = value;
        // x advances when the doubled error reaches dy and y when it is at most dx; both advance
        // on a diagonal step.
        const int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x += stepX;
        }
        if (doubled <= dx) {
            error += dx;
            y += stepY;
        }
    }
}

void Canvas::FillRegion(const Region& region, Colour colour)
{
    for (const Rect& r : region.Rects()) FillRect(r, colour);
}

void Canvas::Blit(const Bitmap& source, Point destination)
{
    Blit(source, source.Bounds(), destination);
}

void Canvas::Blit(const Bitmap& source, const Rect& sourceArea, Point destination)
{
    // PlanCopy works in device coordinates, so the destination is moved by the origin first.
    const auto plan = PlanCopy(source, sourceArea, {destination.x + origin_.x, destination.y + origin_.y}, clip_);
    if (!plan) return;
    for (int y = plan->target.top; y < plan->target.bottom; ++y) {
        const Pixel* from = source.Row(plan->sourceCorner.y + y - plan->target.top) + plan->sourceCorner.x;
        std::copy(from, from + plan->target.Width(), target_.Row(y) + plan->target.left);
    }
}

void Canvas::TransparentBlit(const Bitmap& source, const Rect& sourceArea, Point destination, Colour transparent)
{
    const auto plan = PlanCopy(source, sourceArea, {destination.x + origin_.x, destination.y + origin_.y}, clip_);
    if (!plan) return;
    // Only the colour bits are compared, so the source alpha plays no part in keying, and copied
    // pixels keep their own alpha.
    const Pixel key = transparent.ToPixel() & 0x00FFFFFFu;
    for (int y = plan->target.top; y < plan->target.bottom; ++y) {
        const Pixel* from = source.Row(plan->sourceCorner.y + y - plan->target.top) + plan->sourceCorner.x;
        Pixel* to = target_.Row(y) + plan->target.left;
        for (int x = 0; x < plan->target.Width(); ++x) {
            if ((from[x] & 0x00FFFFFFu) != key) to[x] = from[x];
        }
    }
}

void Canvas::StretchBlit(const Bitmap& source, const Rect& sourceArea, const Rect& destination)
{
    if (sourceArea.IsEmpty() || destination.IsEmpty()) return;
    if (sourceArea.Width() == destination.Width() && sourceArea.Height() == destination.Height()) {
        // At equal size no scaling is needed, and Blit's cropping copy produces the same pixels.
        Blit(source, sourceArea, destination.TopLeft());
        return;
    }
    const Rect device = ToDevice(destination);
    const Rect area = device.Intersected(clip_);
    for (int y = area.top; y < area.bottom; ++y) {
        // Nearest-pixel mapping, computed in long long so the product cannot overflow. A 2-row
        // area on 4 device rows takes rows 0, 0, 1, 1 below the area's top.
        const int sy = sourceArea.top +
                       static_cast<int>(static_cast<long long>(y - device.top) * sourceArea.Height() / device.Height());
        // Rows or columns that map outside the source leave the destination unchanged.
        if (sy < 0 || sy >= source.Height()) continue;
        const Pixel* from = source.Row(sy);
        Pixel* to = target_.Row(y);
        for (int x = area.left; x < area.right; ++x) {
            const int sx = sourceArea.left + static_cast<int>(static_cast<long long>(x - device.left) *
                                                              sourceArea.Width() / device.Width());
            if (sx >= 0 && sx < source.Width()) to[x] = from[sx];
        }
    }
}

void Canvas::AlphaBlend(const Bitmap& source, Point destination, std::uint8_t constantAlpha)
{
    AlphaBlend(source, source.Bounds(), Rect::FromSize(destination.x, destination.y, source.Width(), source.Height()),
               constantAlpha);
}

void Canvas::AlphaBlend(const Bitmap& source, const Rect& sourceArea, const Rect& destination,
                        std::uint8_t constantAlpha, AlphaFormat format)
{
    if (sourceArea.IsEmpty() || destination.IsEmpty() || constantAlpha == 0) return;
    const Rect device = ToDevice(destination);
    const Rect area = device.Intersected(clip_);
    const bool scaled = sourceArea.Width() != destination.Width() || sourceArea.Height() != destination.Height();
    for (int y = area.top; y < area.bottom; ++y) {
        const long long offsetY = y - device.top;
        const int sy =
            sourceArea.top + static_cast<int>(scaled ? offsetY * sourceArea.Height() / device.Height() : offsetY);
        if (sy < 0 || sy >= source.Height()) continue;
        const Pixel* from = source.Row(sy);
        Pixel* to = target_.Row(y);
        for (int x = area.left; x < area.right; ++x) {
            const long long offsetX = x - device.left;
            const int sx =
                sourceArea.left + static_cast<int>(scaled ? offsetX * sourceArea.Width() / device.Width() : offsetX);
            if (sx < 0 || sx >= source.Width()) continue;
            const Pixel pixel = from[sx];
            if (format == AlphaFormat::Premultiplied) {
                to[x] = BlendPremultiplied(to[x], pixel, constantAlpha);
            } else {
                // Straight alpha: the pixel's own alpha from its top byte is scaled by the
                // constant alpha before blending over the destination.
                to[x] = BlendOver(to[x], pixel, Div255((pixel >> 24) * constantAlpha));
            }
        }
    }
}

void Canvas::DrawGlyph(const Glyph& glyph, int x, int baseline, Pixel colour)
{
    // The box is in device coordinates, because callers pass x and baseline with the origin
    // already added; glyph.top places the box's top that far above the baseline.
    const Rect box = Rect::FromSize(x + glyph.left, baseline - glyph.top, glyph.width, glyph.height);
    const Rect area = box.Intersected(clip_);
    for (int y = area.top; y < area.bottom; ++y) {
        // Coverage is row-major, glyph.width bytes per row. Subtracting box.left lets it be
        // indexed by device x, so px reads column px - box.left.
        const std::uint8_t* coverage =
            glyph.coverage.data() + static_cast<std::size_t>(y - box.top) * glyph.width - box.left;
        Pixel* to = target_.Row(y);
        for (int px = area.left; px < area.right; ++px) to[px] = BlendOver(to[px], colour, coverage[px]);
    }
}

void Canvas::DrawText(std::u16string_view text, const Rect& rect, const Font& font, Colour colour, TextFormat format,
                      std::optional<Colour> background)
{
    FontFace* face = font.Face();
    if (!face || text.empty()) return;
    const std::vector<TextLine> lines = LayoutText(*face, text, rect.Width(), format);
    const int lineHeight = face->Ascent() + face->Descent();

    // Vertical alignment applies only with SingleLine; multi-line text always starts at the
    // rectangle's top.
    int y = rect.top;
    if (Has(format, TextFormat::SingleLine)) {
        if (Has(format, TextFormat::VerticalCentre))
            y = rect.top + (rect.Height() - lineHeight) / 2;
        else if (Has(format, TextFormat::Bottom))
            y = rect.bottom - lineHeight;
    }
    // The clip is narrowed to the rectangle only while drawing and is restored afterwards, so
    // later calls see the caller's clip.
    const Rect savedClip = clip_;
    if (!Has(format, TextFormat::NoClip)) clip_ = clip_.Intersected(ToDevice(rect));
    const Pixel ink = colour.ToPixel();
    for (const TextLine& line : lines) {
        int x = rect.left;
        if (Has(format, TextFormat::Centre))
            x = rect.left + (rect.Width() - line.width) / 2;
        else if (Has(format, TextFormat::Right))
            x = rect.right - line.width;
        // The background box is logical because FillRect adds the origin itself, while pen and
        // baseline below are device values for DrawGlyph.
        if (background) FillRect(Rect::FromSize(x, y, line.width, lineHeight), *background);
        int pen = x + origin_.x;
        const int baseline = y + origin_.y + face->Ascent();
        for (char32_t c : line.text) {
            const Glyph& glyph = face->GlyphFor(c);
            DrawGlyph(glyph, pen, baseline, ink);
            pen += glyph.advance;
        }
        y += lineHeight;
    }
    clip_ = savedClip;
}

Size Canvas::MeasureText(std::u16string_view text, const Font& font, TextFormat format, int width)
{
    FontFace* face = font.Face();
    if (!face) return {};
    const std::vector<TextLine> lines = LayoutText(*face, text, width, format);
    int widest = 0;
    for (const TextLine& line : lines) widest = std::max(widest, line.width);
    // The height is one line height, ascent plus descent, for each laid-out line. With no face, a
    // default Size is returned.
    return {widest, static_cast<int>(lines.size()) * (face->Ascent() + face->Descent())};
}

}  // namespace q72::ui
