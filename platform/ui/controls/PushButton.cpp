#include "platform/ui/controls/PushButton.h"

namespace q72::ui {

using namespace platform;

bool PushButton::Create(Widget& parent, const Rect& rect, int id, std::u16string_view caption, bool visible)
{
    SetText(caption);
    return CreateChild(parent, rect, id, visible, "Button");
}

void PushButton::Click()
{
    NotifyCommand(*this, BN_CLICKED);
}

void PushButton::SetHeld(bool held)
{
    if (held == held_) return;
    held_ = held;
    Invalidate();
}

LResult PushButton::WindowProc(MessageId id, WParam w, LParam l)
{
    switch (id) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetFocus();
        SetCapture();
        tracking_ = true;
        SetHeld(true);
        return 0;
    case WM_MOUSEMOVE:
        if (tracking_) SetHeld(ClientRect().Contains({PointX(l), PointY(l)}));
        return 0;
    case WM_LBUTTONUP: {
        if (!tracking_) return 0;
        const bool click = held_ && ClientRect().Contains({PointX(l), PointY(l)});
        tracking_ = false;
        SetHeld(false);
        ReleaseCapture();
        if (click) Click();
        return 0;
    }
    case WM_CAPTURECHANGED:
        tracking_ = false;
        SetHeld(false);
        return 0;
    case WM_KEYDOWN:
        if (w == VK_SPACE) SetHeld(true);
        return 0;
    case WM_KEYUP:
        if (w == VK_SPACE && held_) {
            SetHeld(false);
            Click();
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: Invalidate(); return 0;
    case WM_ERASEBKGND: return 1;  // the face covers the whole button
    case WM_PAINT: DrawButton(CanvasOf(w), {held_, HasFocus(), !IsEnabledInTree()}); return 0;
    default: return Widget::WindowProc(id, w, l);
    }
}

void PushButton::DrawButton(Canvas& canvas, const DrawState& state)
{
    const Rect r = ClientRect();
    canvas.FillRect(r, state.Held ? colours::ButtonShadow : colours::ButtonFace);
    canvas.FrameRect(r, state.Focused ? colours::Highlight : colours::ButtonShadow);
    const Rect text = state.Held ? r.Offset(1, 1) : r;
    canvas.DrawText(Text(), text, GetFont(), state.Disabled ? colours::GrayText : colours::WindowText,
                    TextFormat::Centre | TextFormat::VerticalCentre | TextFormat::SingleLine | TextFormat::EndEllipsis);
}

}  // namespace q72::ui
