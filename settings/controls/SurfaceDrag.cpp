/*
 * Records the press point and the window's corner at a left press, then moves the window by the
 * mouse's offset from the press until release.
 */
#include "settings/controls/SurfaceDrag.h"

namespace q72 {

void SurfaceDrag::Press(ui::Widget& window, const ui::MouseEvent& event)
{
    if (event.Button != ui::MouseButton::Left) return;
    pressedAt_ = event.ScreenPosition;
    windowAt_ = window.WindowRect().TopLeft();
    // Capture keeps moves arriving while the mouse is outside the window.
    window.SetCapture();
}

void SurfaceDrag::Move(ui::Widget& window, const ui::MouseEvent& event)
{
    if (!pressedAt_) return;
    const ui::Rect rect = window.WindowRect();
    // Pressed at (500, 300) with the window at (400, 250), a move to (520, 310) puts the window at
    // (420, 260) with its size kept.
    window.Move(ui::Rect::FromSize(windowAt_.x + event.ScreenPosition.x - pressedAt_->x,
                                   windowAt_.y + event.ScreenPosition.y - pressedAt_->y, rect.Width(), rect.Height()));
}

void SurfaceDrag::Release(const ui::MouseEvent& event)
{
    if (event.Button != ui::MouseButton::Left || !pressedAt_) return;
    pressedAt_.reset();
    // Capture is released only for a drag this object started.
    ui::Widget::ReleaseCapture();
}

}  // namespace q72
