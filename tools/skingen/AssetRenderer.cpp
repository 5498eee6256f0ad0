#include "tools/skingen/AssetRenderer.h"

#include "tools/skingen/ShapePainter.h"
#include "tools/skingen/SkinTheme.h"

#include <functional>
#include <map>

namespace q72::skingen {

namespace {

using ui::Colour;
namespace t = theme;

constexpr Colour White = Colour::Rgb(255, 255, 255);

RectF Whole(const ui::Bitmap& b)
{
    return {0, 0, float(b.Width()), float(b.Height())};
}

void PaintDropdownList(ui::Bitmap& b, const SkinAsset&)
{
    ShapePainter p(b);
    p.VerticalGradient(b.Bounds(), Colour::Rgb(20, 24, 29), Colour::Rgb(12, 14, 18));
    p.VerticalGradient({0, 0, 1, b.Height()}, t::PanelBorder, t::PanelBorder);
}

// The playing marker: a play triangle, bright and dim so that swapping them blinks.
void PaintMarker(ui::Bitmap& b, const SkinAsset& asset)
{
    ShapePainter p(b);
    const bool bright = asset.options.Get("tone") == "bright";
    const float w = float(b.Width()), h = float(b.Height());
    p.FillCircle({w / 2, h / 2}, w / 2 - 0.5f, bright ? t::AccentMid : Colour::Rgb(0, 52, 74));
    p.FillPolygon({{w * 0.36f, h * 0.25f}, {w * 0.78f, h * 0.5f}, {w * 0.36f, h * 0.75f}}, bright ? White : t::Accent);
}

// Slider thumbs. Their window is shaped by cutting every pixel that, laid on black,
// matches the top-left pixel; so the corners stay fully transparent and the knob
// itself never comes out pure black.
void PaintThumb(ui::Bitmap& b, const SkinAsset& asset)
{
    ShapePainter p(b);
    const bool accent = asset.options.Get("tone") == "accent";
    const float r = b.Width() / 2.0f;
    const PointF c{r, b.Height() / 2.0f};
    p.FillCircle({c.x, c.y + 0.5f}, r - 0.5f, WithAlpha(ui::colours::Black, 110));
    p.FillCircle(c, r - 1.5f, accent ? t::Accent : Colour::Rgb(236, 240, 244));
    p.FillCircle(c, r - 4.5f, accent ? Colour::Rgb(226, 244, 252) : Colour::Rgb(252, 253, 254));
    if (accent) p.FillCircle(c, 2.5f, t::AccentMid);
}

// The preview key cap. Only its blue channel counts: it is the cap's shape (0 outside)
// and its shading, so brighter faces take more of the chosen colour.
void PaintKeycap(ui::Bitmap& b, const SkinAsset&)
{
    b.Fill(ui::colours::Black);
    ShapePainter p(b);
    const RectF whole = Whole(b);
    const float w = whole.Width(), h = whole.Height();
    const RectF skirt{w * 0.1f, h * 0.16f, w * 0.9f, h * 0.9f};
    const RectF top{w * 0.2f, h * 0.12f, w * 0.8f, h * 0.68f};
    p.FillRoundRect(skirt, w * 0.1f, Colour::Rgb(206, 206, 206), Colour::Rgb(150, 150, 150));
    p.FillRoundRect(top.Offset(0, 3), w * 0.08f, Colour::Rgb(176, 176, 176));
    p.FillRoundRect(top, w * 0.08f, Colour::Rgb(255, 255, 255), Colour::Rgb(214, 214, 214));
    // A shallow dish in the top face.
    p.FillRoundRect(top.Inset(w * 0.06f, h * 0.06f), w * 0.06f, Colour::Rgb(226, 226, 226), Colour::Rgb(246, 246, 246));
}

// The device switcher's picture of a Q72: lit when plugged in, grey when not, dim for
// a neighbouring device. Its background is the page header's colour.
void PaintProduct(ui::Bitmap& b, const SkinAsset& asset)
{
    const std::string tone = asset.options.Get("tone");
    b.Fill(t::Header);
    ShapePainter p(b);
    const float w = float(b.Width()), h = float(b.Height());
    const RectF body{3, h * 0.22f, w - 3, h * 0.86f};
    const bool lit = tone == "bright";
    const bool off = tone == "off";
    p.Shadow(body.Offset(0, 2), 5, 4, WithAlpha(ui::colours::Black, 160));
    p.FillRoundRect(body, 5, off ? Colour::Rgb(30, 34, 40) : Colour::Rgb(46, 53, 62),
                    off ? Colour::Rgb(24, 27, 32) : Colour::Rgb(32, 37, 44));
    p.StrokeRoundRect(body, 5, 1, lit ? WithAlpha(t::Accent, 200) : Colour::Rgb(58, 66, 77));
    const Colour key = off ? Colour::Rgb(40, 45, 52) : lit ? Colour::Rgb(116, 206, 244) : Colour::Rgb(82, 92, 104);
    const Colour gkey = off ? Colour::Rgb(40, 45, 52) : lit ? Colour::Rgb(240, 176, 64) : Colour::Rgb(96, 100, 96);
    const float top = body.top + 5, unit = (body.Height() - 10) / 4;
    for (int row = 0; row < 4; ++row) {
        const float y = top + row * unit;
        p.FillRoundRect({body.left + 5, y + 1, body.left + 13, y + unit - 1}, 1.5f, gkey);
        for (float x = body.left + 17; x + 6 <= body.right - 5; x += 7.2f)
            p.FillRoundRect({x, y + 1, x + 5.6f, y + unit - 1}, 1.2f, key);
    }
    if (lit) p.Line({body.left + 10, body.bottom + 3}, {body.right - 10, body.bottom + 3}, 2, WithAlpha(t::Accent, 90));
}

using AssetPainter = std::function<void(ui::Bitmap&, const SkinAsset&)>;

const std::map<std::string, AssetPainter>& Painters()
{
    static const std::map<std::string, AssetPainter> painters = {
        {"dropdown-list", PaintDropdownList},
        {"marker", PaintMarker},
        {"thumb", PaintThumb},
        {"keycap", PaintKeycap},
        {"product", PaintProduct},
    };
    return painters;
}

}  // namespace

bool IsKnownAssetKind(const std::string& kind)
{
    return Painters().contains(kind);
}

ui::Bitmap RenderAsset(const SkinAsset& asset)
{
    ui::Bitmap bitmap(asset.size.width, asset.size.height, ui::colours::Transparent);
    if (auto found = Painters().find(asset.kind); found != Painters().end()) found->second(bitmap, asset);
    return bitmap;
}

}  // namespace q72::skingen
