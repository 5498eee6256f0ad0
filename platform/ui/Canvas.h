#pragma once

#include "platform/ui/Bitmap.h"
#include "platform/ui/Font.h"
#include "platform/ui/Region.h"
#include "platform/ui/TextFormat.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace q72::ui {

enum class AlphaFormat {
    Straight,       // colour channels are not scaled by alpha (as pictures load)
    Premultiplied,  // colour channels are already scaled by alpha (the system's blend)
};

// Draws into a bitmap. Coordinates are logical: the origin moves them (a child window
// draws at its own (0, 0) inside its top-level window's back buffer) and every drawing
// call is clipped to the clip rectangle and the bitmap.
class Canvas {
public:
    explicit Canvas(Bitmap& target);

    Bitmap& Target() { return target_; }
    Point Origin() const { return origin_; }
    void SetOrigin(Point origin) { origin_ = origin; }
    // In logical coordinates; the bitmap's bounds always limit it.
    Rect ClipRect() const { return clip_.Offset(-origin_.x, -origin_.y); }
    void SetClip(const Rect& logical);
    void IntersectClip(const Rect& logical);
    void ResetClip();

    // Fills replace the pixels, alpha included.
    void FillRect(const Rect& rect, Colour colour);
    // From `left` at the rectangle's left edge towards `right` at its right edge.
    void FillGradient(const Rect& rect, Colour left, Colour right);
    void FrameRect(const Rect& rect, Colour colour, int thickness = 1);
    // One pixel wide; the end point itself is not drawn.
    void DrawLine(Point from, Point to, Colour colour);
    void FillRegion(const Region& region, Colour colour);

    // Copies pixels, alpha included. Parts of the source area outside the source leave
    // the destination as it was.
    void Blit(const Bitmap& source, Point destination);
    void Blit(const Bitmap& source, const Rect& sourceArea, Point destination);
    // Nearest-pixel scaling of the source area onto the destination rectangle.
    void StretchBlit(const Bitmap& source, const Rect& sourceArea, const Rect& destination);
    // Copies every pixel whose colour differs from `transparent`.
    void TransparentBlit(const Bitmap& source, const Rect& sourceArea, Point destination, Colour transparent);
    // Blends with the source's per-pixel alpha times the constant alpha (0..255),
    // scaling when the rectangles differ in size.
    void AlphaBlend(const Bitmap& source, const Rect& sourceArea, const Rect& destination,
                    std::uint8_t constantAlpha = 255, AlphaFormat format = AlphaFormat::Straight);
    void AlphaBlend(const Bitmap& source, Point destination, std::uint8_t constantAlpha = 255);

    // Antialiased text in the rectangle. With a background colour the text's line boxes
    // are filled first (opaque mode); without, the text is drawn transparently. Vertical
    // centring and bottom alignment apply to single-line text, as in the system.
    void DrawText(std::u16string_view text, const Rect& rect, const Font& font, Colour colour, TextFormat format,
                  std::optional<Colour> background = std::nullopt);
    // The size the text takes when drawn with the format within the width.
    static Size MeasureText(std::u16string_view text, const Font& font, TextFormat format, int width);

private:
    Rect ToDevice(const Rect& logical) const { return logical.Offset(origin_.x, origin_.y); }
    void DrawGlyph(const struct Glyph& glyph, int x, int baseline, Pixel colour);

    Bitmap& target_;
    Point origin_;
    Rect clip_;  // device coordinates
};

}  // namespace q72::ui
