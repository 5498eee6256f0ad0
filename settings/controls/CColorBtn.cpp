#include "settings/controls/CColorBtn.h"

#include <algorithm>

namespace q72 {
namespace {

std::uint8_t BlueOf(ui::Pixel pixel)
{
    return static_cast<std::uint8_t>(pixel & 0xFF);
}

}  // namespace

void CColorBtn::SetOverlay(const ui::Bitmap& picture, const ui::Rect& area, ui::Point at)
{
    // Cut as a skin rectangle is, so that a wild area is refused the same way.
    SkinEntry cut;
    cut.Left = area.left;
    cut.Top = area.top;
    cut.Right = area.right;
    cut.Bottom = area.bottom;
    overlay_ = CutSkinPicture(picture, cut);
    // A picture loaded without alpha is opaque everywhere; outside the cap it must
    // let the face show.
    for (ui::Pixel& pixel : overlay_.Pixels()) {
        if (BlueOf(pixel) == 0) pixel = ui::colours::Transparent.ToPixel();
    }
    tinted_ = overlay_;
    // Far enough to be off any button, near enough to add its size to safely.
    constexpr int Far = 32767;
    at_ = {std::clamp(at.x, -Far, Far), std::clamp(at.y, -Far, Far)};
    Invalidate();
}

void CColorBtn::SetColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    const auto from = overlay_.Pixels();
    const auto to = tinted_.Pixels();
    for (std::size_t i = 0; i < from.size(); ++i) {
        const unsigned f = BlueOf(from[i]);
        if (f == 0) continue;
        to[i] = ui::Colour{std::uint8_t(red * f / 255), std::uint8_t(green * f / 255), std::uint8_t(blue * f / 255),
                           std::uint8_t(f)}
                    .ToPixel();
    }
    Invalidate();
}

void CColorBtn::SetOpacity(std::uint8_t opacity)
{
    opacity_ = opacity;
    Invalidate();
}

void CColorBtn::DrawButton(ui::Canvas& canvas, const DrawState&)
{
    DrawFace(canvas, Face::Normal);
    if (tinted_.IsEmpty()) return;
    canvas.AlphaBlend(tinted_, tinted_.Bounds(), ui::Rect::FromSize(at_.x, at_.y, tinted_.Width(), tinted_.Height()),
                      opacity_, ui::AlphaFormat::Premultiplied);
}

}  // namespace q72
