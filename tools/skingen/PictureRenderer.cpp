/*
 * Renders whole skin pictures and the masks that shape their windows. RenderPicture starts from a
 * black bitmap. A menu is drawn on its own; any other style paints its background, then every
 * decoration, then every control through PaintControl in the requested state, so later items cover
 * earlier ones. A pane's surround uses the colours the page gradient has at the pane's position,
 * so its rounded corners blend with the page. RenderMask gives a black rounded-rectangle shape on
 * white with hard edges.
 */
#include "tools/skingen/PictureRenderer.h"

#include "tools/skingen/ShapePainter.h"
#include "tools/skingen/SkinTheme.h"

#include <cmath>

namespace q72::skingen {

namespace {

using ui::Colour;
namespace t = theme;

constexpr Colour White = Colour::Rgb(255, 255, 255);
// Used by both the dialog background and the mask, so the painted corners and the window's cut
// corners match.
constexpr float DialogRadius = 12;
// Where panes sit in their page, so that their corners blend with the page behind.
constexpr int PaneTopInPage = 216;
// The page gradient's height: PageColourAt(0) is PageTop and PageColourAt(519) is PageBottom.
constexpr int PageHeight = 520;
constexpr int HeaderHeight = 80;

Colour PageColourAt(int y)
{
    return Mix(t::PageTop, t::PageBottom, float(y) / (PageHeight - 1));
}

TextStyle StyleFrom(const LineOptions& options)
{
    TextStyle style;
    style.size = options.GetInt("size", 14);
    const std::string weight = options.Get("weight", "400");
    // A weight of bold becomes 700; any other value is read as a number, defaulting to 400.
    style.weight = weight == "bold" ? 700 : options.GetInt("weight", 400);
    style.colour = t::Named(options.Get("colour", "text"), t::Text);
    const std::string align = options.Get("align", "left");
    // Any align value other than centre or right gives left alignment.
    style.align = align == "centre" ? TextAlign::Centre : align == "right" ? TextAlign::Right : TextAlign::Left;
    // Wrapping depends only on whether the option is present, not on its value.
    style.wrap = options.Has("wrap");
    return style;
}

void PaintPageBackground(ShapePainter& p, const SkinPicture& picture)
{
    const ui::Size size = picture.size;
    // The page gradient is drawn first, then an 80-pixel flat header over it, then a one-pixel
    // hairline just below the header. The title and the wrapped subtitle stay within the left 290
    // pixels.
    p.VerticalGradient({0, 0, size.width, size.height}, t::PageTop, t::PageBottom);
    p.VerticalGradient({0, 0, size.width, HeaderHeight}, t::Header, t::Header);
    p.VerticalGradient({0, HeaderHeight, size.width, HeaderHeight + 1}, t::Hairline, t::Hairline);
    p.Text(picture.options.Get("title"), {24, 10, 290, 40}, {22, 700, t::Text, TextAlign::Left, false});
    p.Text(picture.options.Get("subtitle"), {24, 42, 290, 78}, {12, 400, t::TextDim, TextAlign::Left, true});
}

// The host application's window: a header band with the product's name over
// the tabs, and the area below where the pages sit.
void PaintFrameBackground(ShapePainter& p, const SkinPicture& picture)
{
    const ui::Size size = picture.size;
    // The header height comes from the header option and defaults to 80. The hairline takes the
    // last row inside the header.
    const int header = picture.options.GetInt("header", HeaderHeight);
    p.VerticalGradient({0, 0, size.width, size.height}, t::PageBottom, t::PageBottom);
    p.VerticalGradient({0, 0, size.width, header}, t::Header, t::PageTop);
    p.VerticalGradient({0, header - 1, size.width, header}, t::Hairline, t::Hairline);
    p.FillRoundRect({24, 22, 30, 56}, 3, t::Accent, t::AccentMid);
    p.Text(picture.options.Get("title"), {40, 16, 290, 42}, {20, 700, t::Text, TextAlign::Left, false});
    p.Text(picture.options.Get("subtitle"), {40, 42, 290, 62}, {12, 400, t::TextDim, TextAlign::Left, false});
}

void PaintPaneBackground(ShapePainter& p, const SkinPicture& picture)
{
    const ui::Size size = picture.size;
    // Each row takes the page colour found PaneTopInPage + y rows down the page, one row at a
    // time. The 8-pixel rounded panel drawn over them leaves that colour showing at its corners.
    for (int y = 0; y < size.height; ++y)
        p.VerticalGradient({0, y, size.width, y + 1}, PageColourAt(PaneTopInPage + y), PageColourAt(PaneTopInPage + y));
    const RectF r{0.5f, 0.5f, size.width - 0.5f, size.height - 0.5f};
    p.FillRoundRect(r, 8, t::PanelTop, t::PanelBottom);
    p.StrokeRoundRect(r, 8, 1, t::PanelBorder);
}

void PaintDialogBackground(ShapePainter& p, const SkinPicture& picture)
{
    const ui::Size size = picture.size;
    // The flat PageBottom fill shows outside the 12-pixel rounded corners.
    p.VerticalGradient({0, 0, size.width, size.height}, t::PageBottom, t::PageBottom);
    const RectF r{0, 0, float(size.width), float(size.height)};
    p.FillRoundRect(r, DialogRadius, t::PanelTop, t::PageBottom);
    p.StrokeRoundRect(r.Inset(0.5f, 0.5f), DialogRadius, 1, Colour::Rgb(64, 73, 86));
    p.Text(picture.options.Get("title"), {24, 12, size.width - 24, 40}, {16, 700, t::Text, TextAlign::Left, false});
    // The half-pixel y keeps the one-pixel separator on a single row under the title.
    p.Line({16, 46.5f}, {size.width - 16.0f, 46.5f}, 1, t::Hairline);
}

void PaintMenu(ShapePainter& p, const SkinPicture& picture, FaceState state)
{
    const ui::Size size = picture.size;
    p.VerticalGradient({0, 0, size.width, size.height}, Colour::Rgb(27, 32, 38), Colour::Rgb(22, 26, 31));
    // Every row is MenuRowHeight tall and drawn in the same state, since a picture shows all its
    // items in one state. A trailing > is removed from the text and drawn as a right-pointing
    // chevron.
    for (std::size_t i = 0; i < picture.rows.size(); ++i) {
        std::string label = picture.rows[i];
        const bool opensSideMenu = !label.empty() && label.back() == '>';
        if (opensSideMenu) label.pop_back();
        const int top = int(i) * MenuRowHeight;
        const RectF row{1, float(top) + 1, size.width - 1.0f, float(top + MenuRowHeight) - 1};
        Colour text = t::Text;
        if (state == FaceState::Over) {
            p.FillRoundRect(row, 4, t::HoverTop, t::HoverBottom);
            p.FillRoundRect({row.left + 1, row.top + 5, row.left + 4, row.bottom - 5}, 1.5f, t::Accent);
            text = White;
        } else if (state == FaceState::Down) {
            p.FillRoundRect(row, 4, t::AccentMid, t::AccentDeep);
            text = White;
        } else if (i > 0) {
            p.Line({10, float(top) + 0.5f}, {size.width - 10.0f, float(top) + 0.5f}, 1, WithAlpha(White, 14));
        }
        p.Text(label, {14, top, size.width - 24, top + MenuRowHeight}, {13, 400, text, TextAlign::Left, false});
        if (opensSideMenu) {
            const float cx = size.width - 14.0f, cy = top + MenuRowHeight / 2.0f;
            p.Line({cx - 2, cy - 4}, {cx + 2, cy}, 1.5f, text);
            p.Line({cx + 2, cy}, {cx - 2, cy + 4}, 1.5f, text);
        }
    }
    p.StrokeRoundRect({0.5f, 0.5f, size.width - 0.5f, size.height - 0.5f}, 0, 1, Colour::Rgb(64, 73, 86));
}

// Hue from top to bottom, full colour at the left fading towards white at the right:
// the colours a backlight can show, with softer tints beside them.
void PaintColourStrip(ShapePainter& p, const ui::Rect& rect)
{
    ui::Bitmap& target = p.Target();
    for (int y = rect.top; y < rect.bottom; ++y) {
        // The hue runs from 0 to 6 down the strip. For a 120-row strip, row 30 gives hue 1.5,
        // sector 1 and f 0.5, which is red 0.5 and green 1, so Rgb(127, 255, 0).
        const float hue = 6.0f * (y - rect.top) / rect.Height();
        const int sector = int(hue) % 6;
        const float f = hue - std::floor(hue);
        float r = 0, g = 0, b = 0;
        switch (sector) {
        case 0: r = 1, g = f; break;
        case 1: r = 1 - f, g = 1; break;
        case 2: g = 1, b = f; break;
        case 3: g = 1 - f, b = 1; break;
        case 4: r = f, b = 1; break;
        default: r = 1, b = 1 - f; break;
        }
        const Colour pure = Colour::Rgb(std::uint8_t(r * 255), std::uint8_t(g * 255), std::uint8_t(b * 255));
        for (int x = rect.left; x < rect.right; ++x) {
            // The fade reaches 0.75 at the last column and is squared, so the tint grows from 0 to
            // 0.5625 and stays near full colour on the left. The max with 1 keeps a one-pixel-wide
            // strip from dividing by zero.
            const float toWhite = 0.75f * (x - rect.left) / std::max(1, rect.Width() - 1);
            target.SetPixel(x, y, Mix(pure, White, toWhite * toWhite));
        }
    }
    // The outline lies one pixel outside the strip so it does not cover any of its colours.
    p.StrokeRoundRect(RectF::From(rect.Inflated(1, 1)), 0, 1, t::PanelBorder);
}

void PaintIcon(ShapePainter& p, const SkinDecoration& icon)
{
    const RectF r = RectF::From(icon.rect);
    const PointF centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // The warning name draws a triangle with !, and any other name draws the round ? icon.
    if (icon.text == "warning") {
        p.FillPolygon({{centre.x, r.top + 2}, {r.right - 1, r.bottom - 4}, {r.left + 1, r.bottom - 4}}, t::Warning);
        p.Text("!", {icon.rect.left, icon.rect.top + 14, icon.rect.right, icon.rect.bottom - 4},
               {24, 700, Colour::Rgb(40, 30, 10), TextAlign::Centre, false});
    } else {
        p.FillCircle(centre, r.Width() / 2 - 2, t::AccentMid);
        p.StrokeCircle(centre, r.Width() / 2 - 2, 2, t::Accent);
        p.Text("?", icon.rect, {26, 700, White, TextAlign::Centre, false});
    }
}

void PaintDecoration(ShapePainter& p, const SkinDecoration& d)
{
    // Decorations are chosen by kind, and a kind not listed here draws nothing.
    if (d.kind == "panel") {
        const RectF r = RectF::From(d.rect).Inset(0.5f, 0.5f);
        p.FillRoundRect(r, 10, t::PanelTop, t::PanelBottom);
        p.StrokeRoundRect(r, 10, 1, t::PanelBorder);
        if (d.options.Has("title"))
            p.Text(d.options.Get("title"), {d.rect.left + 16, d.rect.top + 5, d.rect.right - 16, d.rect.top + 21},
                   {12, 700, t::TextDim, TextAlign::Left, false});
    } else if (d.kind == "frame") {
        p.VerticalGradient(d.rect, ui::colours::Black, ui::colours::Black);
        p.StrokeRoundRect(RectF::From(d.rect), 0, 1, t::PanelBorder);
    } else if (d.kind == "text") {
        p.Text(d.text, d.rect, StyleFrom(d.options));
    } else if (d.kind == "strip") {
        PaintColourStrip(p, d.rect);
    } else if (d.kind == "rule") {
        p.VerticalGradient(d.rect, t::Hairline, t::Hairline);
    } else if (d.kind == "icon") {
        PaintIcon(p, d);
    }
}

}  // namespace

ui::Bitmap RenderPicture(const SkinPicture& picture, FaceState state)
{
    ui::Bitmap bitmap(picture.size.width, picture.size.height, ui::colours::Black);
    ShapePainter painter(bitmap);
    // Menus return at once; their decorations and controls are not drawn.
    if (picture.style == "menu") {
        PaintMenu(painter, picture, state);
        return bitmap;
    }
    // A style matching none of these leaves the black background under the decorations and
    // controls.
    if (picture.style == "page") PaintPageBackground(painter, picture);
    if (picture.style == "frame") PaintFrameBackground(painter, picture);
    if (picture.style == "pane") PaintPaneBackground(painter, picture);
    if (picture.style == "dialog") PaintDialogBackground(painter, picture);
    for (const auto& decoration : picture.decorations) PaintDecoration(painter, decoration);
    for (const auto& control : picture.controls) PaintControl(painter, control, state);
    return bitmap;
}

ui::Bitmap RenderMask(const SkinPicture& picture)
{
    // The mask starts white everywhere, and only the rounded shape is painted black.
    ui::Bitmap mask(picture.size.width, picture.size.height, ui::colours::White);
    ShapePainter painter(mask);
    painter.FillRoundRect({0, 0, float(picture.size.width), float(picture.size.height)}, DialogRadius,
                          ui::colours::Black);
    // A window shape has no half pixels: the antialiased edge becomes in or out.
    for (ui::Pixel& pixel : mask.Pixels())
        pixel = ui::Colour::FromPixel(pixel).red < 128 ? ui::colours::Black.ToPixel() : ui::colours::White.ToPixel();
    return mask;
}

}  // namespace q72::skingen
