/*
 * Forwards range and position calls to its thumb, paints an optional background picture stretched
 * over the bar, and turns a click on the bar into a value. Clicks on the bar and drags of the
 * thumb both end in Choose, which moves the thumb and then posts NotifyValue to the parent. The
 * thumb's own NotifyValue reaches the bar through OnMessage.
 */
#include "settings/controls/CPngHSliderBar.h"

#include "platform/Messaging.h"
#include "platform/ui/Canvas.h"
#include "settings/controls/ControlMessages.h"

#include <algorithm>
#include <cstdint>

namespace q72 {

bool CPngHSliderBar::Create(ui::Widget& parent, const ui::Rect& rect, int id, ui::Bitmap thumbPicture)
{
    // A rectangle given with right before left, or bottom before top, becomes zero wide or zero
    // tall instead of negative.
    ui::Rect area = rect;
    area.right = std::max(area.left, area.right);
    area.bottom = std::max(area.top, area.bottom);
    if (!CreateChild(parent, area, id, true, "PngHSliderBar")) return false;
    // The thumb is a child of the bar, so the bar's window must exist first; the thumb's track
    // then takes the bar's width.
    if (!thumb_.Create(*this, std::move(thumbPicture))) return false;
    thumb_.SetTrackWidth(area.Width());
    thumb_.SetPosition(0);
    return true;
}

void CPngHSliderBar::SetRange(int minimum, int maximum)
{
    thumb_.SetRange(minimum, maximum);
}

void CPngHSliderBar::SetPosition(int value)
{
    thumb_.SetPosition(value);
}

void CPngHSliderBar::SetBackgroundPicture(ui::Bitmap picture)
{
    background_ = std::move(picture);
    Invalidate();
}

void CPngHSliderBar::OnPaint(ui::Canvas& canvas)
{
    if (!background_.IsEmpty()) canvas.StretchBlit(background_, background_.Bounds(), ClientRect());
}

void CPngHSliderBar::OnMouseDown(const ui::MouseEvent& event)
{
    if (event.Button != ui::MouseButton::Left) return;
    SetCapture();
    clicking_ = true;
}

void CPngHSliderBar::OnMouseUp(const ui::MouseEvent& event)
{
    if (!clicking_ || event.Button != ui::MouseButton::Left) return;
    clicking_ = false;
    ReleaseCapture();
    // A press that ends outside the bar chooses nothing.
    if (!ClientRect().Contains(event.Position)) return;
    const int minimum = thumb_.Minimum(), maximum = std::max(thumb_.Minimum(), thumb_.Maximum());
    // The x maps linearly from ClickStart over the window width less ClickMargin: a 125-pixel bar
    // with range 0..10 gives room 100, so x 60 gives 0 + 50·10/100 = 5, and x 5 gives −50/100,
    // which truncates to 0.
    const std::int64_t room = std::int64_t(WindowRect().Width()) - ClickMargin;
    std::int64_t value = minimum;
    // Zero or negative room leaves the minimum, and 64-bit arithmetic keeps the product from
    // overflowing before the clamp.
    if (room > 0)
        value = minimum + (std::int64_t(event.Position.x) - ClickStart) * (std::int64_t(maximum) - minimum) / room;
    Choose(static_cast<int>(std::clamp<std::int64_t>(value, minimum, maximum)));
}

void CPngHSliderBar::Choose(int value)
{
    SetPosition(value);
    if (Parent()) platform::PostMessage(Parent()->Handle(), NotifyValue, static_cast<platform::WParam>(value), Id());
}

platform::LResult CPngHSliderBar::OnMessage(platform::MessageId id, platform::WParam w, platform::LParam l)
{
    // Only the thumb's report is acted on, and every message returns 0.
    if (id == NotifyValue && l == SliderThumbId) Choose(static_cast<int>(w));
    return 0;
}

}  // namespace q72
