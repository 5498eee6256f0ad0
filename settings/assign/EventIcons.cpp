#include "settings/assign/EventIcons.h"

#include "platform/ui/Canvas.h"

namespace q72 {
namespace {

constexpr int Side = 16;
constexpr ui::Colour KeyCap = ui::Colour::Rgb(200, 200, 200);
constexpr ui::Colour PressArrow = ui::Colour::Rgb(76, 188, 237);
constexpr ui::Colour ReleaseArrow = ui::Colour::Rgb(255, 160, 60);
constexpr ui::Colour ClockFace = ui::Colour::Rgb(230, 230, 120);
constexpr ui::Colour FunctionMark = ui::Colour::Rgb(120, 220, 120);

// A key cap at the bottom and an arrow above it pointing down (pressed) or up
// (released).
ui::Bitmap KeyIcon(bool pressed)
{
    ui::Bitmap icon(Side, Side);
    ui::Canvas canvas(icon);
    canvas.FrameRect({2, 10, 14, 16}, KeyCap);
    const ui::Colour arrow = pressed ? PressArrow : ReleaseArrow;
    canvas.FillRect({7, 0, 9, 8}, arrow);
    for (int row = 0; row < 4; ++row) {
        // The head's widest row lies at the arrow's point.
        const int y = pressed ? 5 + row : 3 - row;
        canvas.FillRect({4 + row, y, 12 - row, y + 1}, arrow);
    }
    return icon;
}

ui::Bitmap ClockIcon()
{
    ui::Bitmap icon(Side, Side);
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            const int dx = 2 * x - 15;
            const int dy = 2 * y - 15;
            const int distance = dx * dx + dy * dy;
            if (distance <= 15 * 15 && distance >= 11 * 11) icon.SetPixel(x, y, ClockFace);
        }
    }
    ui::Canvas canvas(icon);
    canvas.FillRect({7, 3, 9, 9}, ClockFace);
    canvas.FillRect({7, 7, 12, 9}, ClockFace);
    return icon;
}

// An "f" in a box.
ui::Bitmap FunctionIcon()
{
    ui::Bitmap icon(Side, Side);
    ui::Canvas canvas(icon);
    canvas.FrameRect({1, 1, 15, 15}, FunctionMark);
    canvas.FillRect({6, 4, 8, 13}, FunctionMark);
    canvas.FillRect({6, 4, 11, 6}, FunctionMark);
    canvas.FillRect({4, 8, 10, 10}, FunctionMark);
    return icon;
}

}  // namespace

const ui::Bitmap& EventIcon(ItemKind kind)
{
    static const ui::Bitmap press = KeyIcon(true);
    static const ui::Bitmap release = KeyIcon(false);
    static const ui::Bitmap delay = ClockIcon();
    static const ui::Bitmap function = FunctionIcon();
    static const ui::Bitmap none;
    switch (kind) {
    case ItemKind::KeyPressItem: return press;
    case ItemKind::KeyReleaseItem: return release;
    case ItemKind::DelayItem: return delay;
    case ItemKind::FunctionItem: return function;
    case ItemKind::None: break;
    }
    return none;
}

}  // namespace q72
