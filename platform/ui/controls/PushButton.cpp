/*
 * Implements the push button's press tracking and its standard drawing. A mouse press or Space
 * sets the held state, and releasing it sends BN_CLICKED through Click; for the mouse, the release
 * must be over the button. Every change of the held state repaints.
 */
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
    // The last thing the button does: the parent may delete it.
    (void)NotifyParent(BN_CLICKED);
}

void PushButton::SetHeld(bool held)
{
    // Repaints only on an actual change, so repeated moves on the same side of the edge cost
    // nothing.
    if (held == held_) return;
    held_ = held;
    Invalidate();
}

void PushButton::OnMouseDown(const MouseEvent& event)
{
    if (event.Button != MouseButton::Left) return;
    SetFocus();
    SetCapture();
    // tracking_ marks a press that began on this button; a release without one is ignored.
    tracking_ = true;
    SetHeld(true);
}

void PushButton::OnMouseMove(const MouseEvent& event)
{
    // Dragging off the button releases the face, and dragging back presses it again.
    if (tracking_) SetHeld(ClientRect().Contains(event.Position));
}

void PushButton::OnMouseUp(const MouseEvent& event)
{
    if (!tracking_ || event.Button != MouseButton::Left) return;
    // Read before SetHeld(false) clears held_.
    const bool click = held_ && ClientRect().Contains(event.Position);
    tracking_ = false;
    SetHeld(false);
    ReleaseCapture();
    // Click comes last because the parent may delete the button in it.
    if (click) Click();
}

void PushButton::OnCaptureLost()
{
    // Losing capture cancels the press without a click.
    tracking_ = false;
    SetHeld(false);
}

void PushButton::OnKeyDown(const KeyEvent& event)
{
    if (event.VirtualKey == VK_SPACE) SetHeld(true);
}

void PushButton::OnKeyUp(const KeyEvent& event)
{
    // Requiring held_ means Space must have been pressed first; a key-up alone does not click.
    if (event.VirtualKey == VK_SPACE && held_) {
        SetHeld(false);
        Click();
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
