/*
 * Draws the face of each kind of skin control in each visual state. PaintControl looks up the
 * control's look name in the table that Looks builds, then calls that painter with the shared
 * ShapePainter, the control and the state; a look not in the table draws nothing. Most painters
 * start from per-state colours, often from RaisedSurface, and override some of them for an accent,
 * pressed or disabled state. They read words such as label, accent, icon, colour and tint from the
 * control's options. Only G-keys receive the Setted state; every other look gets Normal in its
 * place.
 */
#include "tools/skingen/ControlLooks.h"

#include "tools/skingen/SkinTheme.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace q72::skingen {

namespace {

using ui::Colour;
namespace t = theme;

constexpr Colour White = Colour::Rgb(255, 255, 255);
constexpr Colour AccentLight = Colour::Rgb(127, 211, 245);

// The colours of one control face: a vertical gradient from top to bottom, the outline, and the
// label colour.
struct Surface {
    Colour top;
    Colour bottom;
    Colour border;
    Colour text;
};

// The common surfaces of raised controls in each state.
Surface RaisedSurface(FaceState state)
{
    // Normal, and any state not listed here such as Setted, falls to the default surface.
    switch (state) {
    case FaceState::Over: return {t::HoverTop, t::HoverBottom, t::Accent, White};
    case FaceState::Down: return {t::AccentMid, t::AccentDeep, t::Accent, White};
    case FaceState::Disable: return {t::DisabledFill, t::DisabledFill, t::DisabledBorder, t::TextDisabled};
    default: return {t::ControlTop, t::ControlBottom, t::ControlBorder, t::Text};
    }
}

PointF Centre(const ui::Rect& r)
{
    // Kept as floats so odd sizes keep their half pixel; a rectangle spanning 0 to 25 has its
    // centre at 12.5.
    return {(r.left + r.right) / 2.0f, (r.top + r.bottom) / 2.0f};
}

void Label(ShapePainter& p, const SkinControl& c, const ui::Rect& rect, Colour colour, int size, int weight,
           TextAlign align = TextAlign::Centre)
{
    // An empty label draws no text, so a control that is only a picture needs no label option.
    const std::string label = c.options.Get("label");
    if (!label.empty()) p.Text(label, rect, {size, weight, colour, align, false});
}

// A soft light behind a control under the mouse, so that hovering shows even on the
// wide rows of check boxes and their words.
void PaintHoverRow(ShapePainter& p, const ui::Rect& rect)
{
    p.FillRoundRect(RectF::From(rect), 5, WithAlpha(White, 30));
}

void PaintKey(ShapePainter& p, const SkinControl& c, FaceState state, bool modeKey)
{
    // The one-pixel inset keeps the shadow, fill and outline inside the control's rectangle.
    const RectF r = RectF::From(c.rect).Inset(1, 1);
    const float radius = modeKey ? 6 : 8;
    const bool record = c.options.Get("accent") == "record";
    // A Setted key uses the normal surface; its difference comes only from the accent bar and
    // label colour added below.
    Surface s = RaisedSurface(state == FaceState::Setted ? FaceState::Normal : state);
    // A pressed key gets a lighter border, but a pressed record key then replaces its whole
    // surface, border included, with red.
    if (state == FaceState::Down) s.border = AccentLight;
    if (record && state == FaceState::Down)
        s = {Colour::Rgb(196, 70, 62), Colour::Rgb(138, 44, 40), Colour::Rgb(244, 132, 122), White};

    // The shadow is drawn first and shifted 2 pixels down, so the cap covers it except along the
    // lower edge.
    p.Shadow(r.Offset(0, 2), radius, 3, WithAlpha(ui::colours::Black, 150));
    p.FillRoundRect(r, radius, s.top, s.bottom);
    // A faint light edge along the top makes the cap read as raised.
    if (state != FaceState::Disable)
        p.Line({r.left + radius, r.top + 1.5f}, {r.right - radius, r.top + 1.5f}, 1, WithAlpha(White, 28));
    p.StrokeRoundRect(r, radius, 1, s.border);

    ui::Rect labelRect = c.rect;
    Colour text = s.text;
    // The bar is 3 pixels tall, runs from 8 to 5 pixels above the bottom, and is inset 10 pixels
    // from each side.
    if (state == FaceState::Setted) {
        // Assigned keys carry an accent bar and an accent label.
        p.FillRoundRect({r.left + 10, r.bottom - 8, r.right - 10, r.bottom - 5}, 1.5f, t::Accent);
        text = t::Accent;
    }
    // Record keys put a dot 10 pixels from the left edge and shift the label 8 pixels right so the
    // two do not overlap. The dot is grey when disabled, white when pressed and the record colour
    // otherwise.
    if (record) {
        const PointF centre = Centre(c.rect);
        const Colour dot = state == FaceState::Disable ? t::TextDisabled : state == FaceState::Down ? White : t::Record;
        p.FillCircle({float(c.rect.left) + 10, centre.y}, 3.5f, dot);
        labelRect.left += 8;
    }
    // Mode keys use a 13-point label and G-keys a 15-point one; both labels sit one pixel above
    // the centre.
    Label(p, c, labelRect.Offset(0, -1), text, modeKey ? 13 : 15, 700);
}

void PaintButton(ShapePainter& p, const SkinControl& c, FaceState state, bool choice)
{
    const RectF r = RectF::From(c.rect).Inset(0.5f, 0.5f);
    Surface s = RaisedSurface(state);
    // The primary accent changes only Normal and Over; Down and Disable keep the shared colours.
    if (c.options.Get("accent") == "primary") {
        if (state == FaceState::Normal)
            s = {Colour::Rgb(14, 104, 140), t::AccentDeep, Colour::Rgb(30, 132, 172), White};
        if (state == FaceState::Over) s = {Colour::Rgb(26, 130, 172), Colour::Rgb(6, 98, 136), t::Accent, White};
    }
    // A pressed plain button goes dark and its label drops one pixel so it looks pushed in. A
    // pressed choice keeps the accent surface from RaisedSurface and shows a bold label instead.
    if (state == FaceState::Down && !choice) s = {Colour::Rgb(0, 66, 93), Colour::Rgb(0, 56, 80), t::Accent, White};
    p.FillRoundRect(r, 6, s.top, s.bottom);
    p.StrokeRoundRect(r, 6, 1, s.border);
    const int shift = state == FaceState::Down && !choice ? 1 : 0;
    Label(p, c, c.rect.Offset(0, shift), s.text, 14, state == FaceState::Down && choice ? 700 : 400);
}

void PaintTab(ShapePainter& p, const SkinControl& c, FaceState state)
{
    // The state shows mainly in the underline. It is a 1-pixel hairline when normal, 2 pixels of
    // half-strength accent on hover, and 3 pixels of full accent for the selected tab, which also
    // gets a panel body. A disabled tab's line has zero alpha.
    const RectF r = RectF::From(c.rect);
    Colour text = t::TextDim;
    Colour line = t::Hairline;
    float lineWidth = 1;
    if (state == FaceState::Over) {
        p.FillRoundRect(r.Inset(0.5f, 0.5f), 6, WithAlpha(White, 14), WithAlpha(White, 4));
        text = White;
        line = WithAlpha(t::Accent, 150);
        lineWidth = 2;
    } else if (state == FaceState::Down) {
        p.FillRoundRect(r.Inset(0.5f, 0.5f), 6, t::PanelTop, t::PanelBottom);
        p.StrokeRoundRect(r.Inset(0.5f, 0.5f), 6, 1, t::PanelBorder);
        text = White;
        line = t::Accent;
        lineWidth = 3;
    } else if (state == FaceState::Disable) {
        text = Colour::Rgb(58, 64, 72);
        line = WithAlpha(t::Hairline, 0);
    }
    // The underline rises lineWidth pixels from the bottom edge, stays 6 pixels in from each side,
    // and has corners of half its width.
    p.FillRoundRect({r.left + 6, r.bottom - lineWidth, r.right - 6, r.bottom}, lineWidth / 2, line);
    Label(p, c, c.rect.Offset(0, -1), text, 14, state == FaceState::Down ? 700 : 400);
}

void PaintSwitch(ShapePainter& p, const SkinControl& c, FaceState state)
{
    // A labelled switch draws a 36 by 18 pill at the left edge, centred vertically, with its words
    // starting at 44. An unlabelled switch fills its rectangle inset by one pixel.
    const bool labelled = c.options.Has("label");
    const PointF centre = Centre(c.rect);
    const RectF pill = labelled ? RectF{float(c.rect.left), centre.y - 9, float(c.rect.left) + 36, centre.y + 9}
                                : RectF::From(c.rect).Inset(1, 1);
    // The knob leaves 3 pixels of pill around it; an 18-pixel pill gives a knob radius of 6.
    const float knobRadius = pill.Height() / 2 - 3;
    Colour top = t::ControlTop, bottom = t::ControlBottom, border = t::ControlBorder, knob = Colour::Rgb(150, 160, 172);
    Colour text = t::Text;
    bool on = false;
    switch (state) {
    case FaceState::Over:
        top = t::HoverTop, bottom = t::HoverBottom, border = t::Accent, knob = Colour::Rgb(210, 216, 223), text = White;
        break;
    case FaceState::Down:
        // Only Down shows the switch on; every other state keeps the knob at the left.
        top = t::AccentMid, bottom = t::AccentDeep, border = t::Accent, knob = White, text = White, on = true;
        break;
    case FaceState::Disable:
        top = bottom = t::DisabledFill, border = t::DisabledBorder, knob = Colour::Rgb(58, 64, 72),
        text = t::TextDisabled;
        break;
    default: break;
    }
    p.FillRoundRect(pill, pill.Height() / 2, top, bottom);
    p.StrokeRoundRect(pill, pill.Height() / 2, 1, border);
    // Along a pill spanning 0 to 36 with a knob radius of 6, the knob centre sits at x 9 when off
    // and at x 27 when on.
    const float knobX = on ? pill.right - 3 - knobRadius : pill.left + 3 + knobRadius;
    p.FillCircle({knobX, (pill.top + pill.bottom) / 2}, knobRadius, knob);
    if (labelled)
        Label(p, c, {c.rect.left + 44, c.rect.top, c.rect.right, c.rect.bottom}, text, 14, 400, TextAlign::Left);
}

// Check boxes and radio buttons: a mark at the left, the words after it.
void PaintMark(ShapePainter& p, const SkinControl& c, FaceState state, bool round)
{
    // A labelled mark is an 18 by 18 box, 5 pixels in from the left and centred vertically, with
    // its words from 32. An unlabelled mark fills its rectangle inset by 2.
    const bool labelled = c.options.Has("label");
    const PointF centre = Centre(c.rect);
    const RectF box = labelled ? RectF{float(c.rect.left) + 5, centre.y - 9, float(c.rect.left) + 23, centre.y + 9}
                               : RectF::From(c.rect).Inset(2, 2);
    // The hover light covers the whole row only when there are words to go with the mark.
    if (labelled && state == FaceState::Over) PaintHoverRow(p, c.rect);
    Colour fillTop = t::Well, fillBottom = t::Well, border = t::ControlBorder, text = t::Text;
    if (state == FaceState::Over) border = t::Accent, text = White;
    if (state == FaceState::Down) fillTop = t::AccentMid, fillBottom = t::AccentDeep, border = t::Accent, text = White;
    if (state == FaceState::Disable)
        fillTop = fillBottom = t::DisabledFill, border = t::DisabledBorder, text = t::TextDisabled;

    const PointF mid{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    const float size = box.Width();
    if (round) {
        p.FillCircle(mid, size / 2, fillTop);
        p.StrokeCircle(mid, size / 2, 1.5f, border);
        // The radio dot's radius is the mark's half size minus 5, which is 4 pixels for an
        // 18-pixel mark.
        if (state == FaceState::Down) p.FillCircle(mid, size / 2 - 5, White);
    } else {
        p.FillRoundRect(box, 4, fillTop, fillBottom);
        p.StrokeRoundRect(box, 4, 1.5f, border);
        if (state == FaceState::Down) {
            // The tick's coordinates are laid out for an 18-pixel box and scaled by u, so a larger
            // unlabelled box gets a proportionally larger and thicker tick.
            const float u = size / 18;
            p.Line({mid.x - 4.5f * u, mid.y + 0.5f * u}, {mid.x - 1.2f * u, mid.y + 3.8f * u}, 2 * u, White);
            p.Line({mid.x - 1.2f * u, mid.y + 3.8f * u}, {mid.x + 5 * u, mid.y - 3.8f * u}, 2 * u, White);
        }
    }
    if (labelled)
        Label(p, c, {c.rect.left + 32, c.rect.top, c.rect.right, c.rect.bottom}, text, 14, 400, TextAlign::Left);
}

void PaintField(ShapePainter& p, const SkinControl& c, FaceState state, bool dropdown)
{
    const RectF r = RectF::From(c.rect).Inset(0.5f, 0.5f);
    Colour fill = t::Well, border = Colour::Rgb(52, 60, 71), chevron = t::TextDim;
    float width = 1;
    if (state == FaceState::Over) border = Colour::Rgb(47, 127, 163), chevron = t::Accent;
    if (state == FaceState::Down) fill = Colour::Rgb(8, 10, 13), border = t::Accent, chevron = White, width = 1.5f;
    // A disabled field is filled flat grey, like a greyed-out edit box.
    if (state == FaceState::Disable)
        fill = Colour::Rgb(40, 45, 52), border = Colour::Rgb(48, 54, 62), chevron = t::TextDisabled;
    p.FillRoundRect(r, 5, fill);
    p.StrokeRoundRect(r, 5, width, border);
    // Plain fields stop here; only a dropdown gets the divider and the chevron.
    if (!dropdown) return;
    // The page keeps the right 21 pixels free of the caption; the chevron sits there.
    const float cx = c.rect.right - 13.0f, cy = Centre(c.rect).y;
    p.Line({r.right - 24, r.top + 6}, {r.right - 24, r.bottom - 6}, 1, WithAlpha(border, 160));
    p.Line({cx - 4, cy - 2}, {cx, cy + 2}, 1.6f, chevron);
    p.Line({cx, cy + 2}, {cx + 4, cy - 2}, 1.6f, chevron);
}

void PaintCaption(ShapePainter& p, const SkinControl& c, FaceState state)
{
    if (state == FaceState::Over) PaintHoverRow(p, c.rect);
    // Over and Down both colour the words with the accent, and Down also makes them bold. Setted
    // never reaches this painter, because PaintControl maps it to Normal first.
    const Colour colour = state == FaceState::Disable  ? t::TextDisabled
                          : state == FaceState::Normal ? t::Text
                                                       : t::Accent;
    Label(p, c, c.rect.Inflated(-4, 0), colour, 14, state == FaceState::Down ? 700 : 400, TextAlign::Left);
}

void PaintPlate(ShapePainter& p, const SkinControl& c, FaceState state, bool display)
{
    const RectF r = RectF::From(c.rect).Inset(0.5f, 0.5f);
    // A plain label plate is a flat dark fill with no outline, darker when disabled. A display
    // adds an outline that goes from AccentDeep to AccentMid to Accent as the state goes from
    // Normal to Over to Down.
    if (!display) {
        p.FillRoundRect(r, 4, state == FaceState::Disable ? Colour::Rgb(16, 19, 23) : Colour::Rgb(21, 25, 30));
        return;
    }
    const Colour border = state == FaceState::Down   ? t::Accent
                          : state == FaceState::Over ? t::AccentMid
                                                     : t::AccentDeep;
    p.FillRoundRect(r, 7, t::Well);
    p.StrokeRoundRect(r, 7, 1.5f, border);
}

void PaintSun(ShapePainter& p, PointF centre, float radius, float rayLength, Colour colour)
{
    p.FillCircle(centre, radius, colour);
    for (int i = 0; i < 8; ++i) {
        // Eight rays at 45-degree steps, each starting 2 pixels outside the disc and running
        // rayLength pixels outward.
        const float angle = i * 3.14159265f / 4;
        const float dx = std::cos(angle), dy = std::sin(angle);
        const float inner = radius + 2;
        p.Line({centre.x + dx * inner, centre.y + dy * inner},
               {centre.x + dx * (inner + rayLength), centre.y + dy * (inner + rayLength)}, 1.5f, colour);
    }
}

void PaintIcon(ShapePainter& p, const SkinControl& c, FaceState state)
{
    const PointF centre = Centre(c.rect);
    // The backing disc fills the smaller side less half a pixel and is drawn only for Over and
    // Down. An icon name not listed below draws just that disc.
    const float radius = std::min(c.rect.Width(), c.rect.Height()) / 2.0f - 0.5f;
    Colour colour = t::TextDim;
    if (state == FaceState::Over) p.FillCircle(centre, radius, t::HoverTop), colour = White;
    if (state == FaceState::Down) p.FillCircle(centre, radius, t::AccentDeep), colour = White;
    if (state == FaceState::Disable) colour = Colour::Rgb(52, 58, 66);
    const std::string icon = c.options.Get("icon");
    if (icon == "chevron-left" || icon == "chevron-right") {
        // d flips the chevron's direction: with chevron-left the middle point lies 2.5 pixels left
        // of the centre, so the chevron points left.
        const float d = icon == "chevron-left" ? -1 : 1;
        p.Line({centre.x - 2.5f * d, centre.y - 6}, {centre.x + 2.5f * d, centre.y}, 2, colour);
        p.Line({centre.x + 2.5f * d, centre.y}, {centre.x - 2.5f * d, centre.y + 6}, 2, colour);
    } else if (icon == "sun-minus") {
        PaintSun(p, centre, 2.5f, 2, colour);
    } else if (icon == "sun-plus") {
        PaintSun(p, centre, 4, 3.5f, colour);
    } else if (icon == "info") {
        p.StrokeCircle(centre, 7.5f, 1.5f, colour);
        p.FillCircle({centre.x, centre.y - 3.5f}, 1.3f, colour);
        p.Line({centre.x, centre.y - 0.5f}, {centre.x, centre.y + 4.5f}, 1.8f, colour);
    } else if (icon == "close") {
        p.Line({centre.x - 4.5f, centre.y - 4.5f}, {centre.x + 4.5f, centre.y + 4.5f}, 1.8f, colour);
        p.Line({centre.x + 4.5f, centre.y - 4.5f}, {centre.x - 4.5f, centre.y + 4.5f}, 1.8f, colour);
    }
}

void PaintSwatch(ShapePainter& p, const SkinControl& c, FaceState state)
{
    const Colour colour = theme::Named(c.options.Get("colour"), White);
    const RectF outer = RectF::From(c.rect).Inset(0.5f, 0.5f);
    const RectF r = RectF::From(c.rect).Inset(4, 4);
    Colour fill = colour;
    // Disabled swatches blend their colour 0.75 of the way toward a dark grey, and the lower end
    // of the gradient darkens that fill further.
    if (state == FaceState::Disable) fill = Mix(colour, Colour::Rgb(40, 44, 50), 0.75f);
    p.FillRoundRect(r, 5, fill, Mix(fill, ui::colours::Black, 0.18f));
    p.StrokeRoundRect(r, 5, 1, WithAlpha(White, 46));
    if (state == FaceState::Over) p.StrokeRoundRect(outer, 8, 1.5f, WithAlpha(t::Text, 170));
    if (state == FaceState::Down) {
        p.StrokeRoundRect(outer, 8, 2, White);
        // A tick in whichever of black and white stands out on the colour.
        const int luma = (colour.red * 299 + colour.green * 587 + colour.blue * 114) / 1000;
        const Colour tick = luma > 150 ? Colour::Rgb(20, 24, 28) : White;
        const PointF m = Centre(c.rect);
        p.Line({m.x - 6, m.y}, {m.x - 2, m.y + 4.5f}, 2.2f, tick);
        p.Line({m.x - 2, m.y + 4.5f}, {m.x + 6.5f, m.y - 5}, 2.2f, tick);
    }
}

void PaintSegment(ShapePainter& p, const SkinControl& c, FaceState state)
{
    const RectF r = RectF::From(c.rect).Inset(0.5f, 0.5f);
    // Segments are flat fills by state, except Down, which is a gradient from Accent to AccentMid.
    switch (state) {
    case FaceState::Over: p.FillRoundRect(r, 2, Colour::Rgb(70, 84, 100)); break;
    case FaceState::Down: p.FillRoundRect(r, 2, t::Accent, t::AccentMid); break;
    case FaceState::Disable: p.FillRoundRect(r, 2, Colour::Rgb(29, 33, 39)); break;
    default: p.FillRoundRect(r, 2, Colour::Rgb(46, 53, 63)); break;
    }
}

// The slider's track: the thumb's centre runs from 10 pixels inside one end to 10
// pixels inside the other.
void PaintSliderTrack(ShapePainter& p, const SkinControl& c, FaceState)
{
    const float cy = Centre(c.rect).y;
    // The groove is 6 pixels tall and 7 pixels in from each end. A tint option runs it from
    // near-black to the named colour; without one it runs from AccentDeep to Accent. The state is
    // ignored, so every picture shows the same track.
    const RectF groove{c.rect.left + 7.0f, cy - 3, c.rect.right - 7.0f, cy + 3};
    if (c.options.Has("tint"))
        p.FillRoundRectAcross(groove, 3, Colour::Rgb(12, 12, 12), theme::Named(c.options.Get("tint"), White));
    else
        p.FillRoundRectAcross(groove, 3, t::AccentDeep, t::Accent);
    p.StrokeRoundRect(groove.Inset(-1, -1), 4, 1, WithAlpha(ui::colours::Black, 140));
}

void PaintPlinth(ShapePainter& p, const SkinControl& c, FaceState)
{
    const RectF r = RectF::From(c.rect);
    // The plinth also ignores the state: a faint rounded slab with a soft shadow strip near its
    // bottom, 34 pixels in from each side.
    p.FillRoundRect(r.Inset(2, 2), 16, WithAlpha(White, 6), WithAlpha(White, 2));
    p.StrokeRoundRect(r.Inset(2, 2), 16, 1, WithAlpha(White, 16));
    p.Shadow({r.left + 34, r.bottom - 14, r.right - 34, r.bottom - 9}, 3, 6, WithAlpha(ui::colours::Black, 150));
}

using LookPainter = std::function<void(ShapePainter&, const SkinControl&, FaceState)>;

const std::map<std::string, LookPainter>& Looks()
{
    // The table is built once, on the first call. The lambdas let one painter serve two looks by
    // fixing its boolean argument.
    static const std::map<std::string, LookPainter> looks = {
        {"gkey", [](auto& p, auto& c, auto s) { PaintKey(p, c, s, false); }},
        {"modekey", [](auto& p, auto& c, auto s) { PaintKey(p, c, s, true); }},
        {"button", [](auto& p, auto& c, auto s) { PaintButton(p, c, s, false); }},
        {"choice", [](auto& p, auto& c, auto s) { PaintButton(p, c, s, true); }},
        {"tab", PaintTab},
        {"switch", PaintSwitch},
        {"check", [](auto& p, auto& c, auto s) { PaintMark(p, c, s, false); }},
        {"radio", [](auto& p, auto& c, auto s) { PaintMark(p, c, s, true); }},
        {"field", [](auto& p, auto& c, auto s) { PaintField(p, c, s, false); }},
        {"dropdown", [](auto& p, auto& c, auto s) { PaintField(p, c, s, true); }},
        {"caption", PaintCaption},
        {"label", [](auto& p, auto& c, auto s) { PaintPlate(p, c, s, false); }},
        {"display", [](auto& p, auto& c, auto s) { PaintPlate(p, c, s, true); }},
        // The page draws the caption; the picture shows the background behind it.
        {"readout", [](auto&, auto&, auto) {}},
        {"icon", PaintIcon},
        {"swatch", PaintSwatch},
        {"segment", PaintSegment},
        {"slider", PaintSliderTrack},
        {"plinth", PaintPlinth},
    };
    return looks;
}

}  // namespace

std::optional<FaceState> FaceStateFromName(const std::string& name)
{
    // The names are matched exactly, lower case as written.
    static const std::map<std::string, FaceState> states = {{"normal", FaceState::Normal},
                                                            {"over", FaceState::Over},
                                                            {"down", FaceState::Down},
                                                            {"disable", FaceState::Disable},
                                                            {"setted", FaceState::Setted}};
    auto found = states.find(name);
    if (found == states.end()) return std::nullopt;
    return found->second;
}

bool IsKnownLook(const std::string& look)
{
    return Looks().contains(look);
}

void PaintControl(ShapePainter& painter, const SkinControl& control, FaceState state)
{
    // Only the G-keys have an assigned look; everything else shows its normal face.
    if (state == FaceState::Setted && control.look != "gkey") state = FaceState::Normal;
    // Both calls return the same static map, so comparing against its end is valid.
    auto found = Looks().find(control.look);
    if (found != Looks().end()) found->second(painter, control, state);
}

}  // namespace q72::skingen
