/*
 * Runs a horizontal slider thumb: a child window the size of its picture, shaped to it, moved
 * along its bar in proportion to an integer value. SetPosition maps a value to a left edge. A drag
 * moves the thumb with the mouse and, on release, maps the left edge back to a value posted to the
 * parent as NotifyValue. The shown value changes only through SetPosition, which SetTrackWidth and
 * SetRange call again.
 */
#include "settings/controls/CPngHSlider.h"

#include "platform/Messaging.h"
#include "platform/ui/Canvas.h"
#include "settings/controls/ControlMessages.h"

#include <algorithm>
#include <cstdint>

namespace q72 {
namespace {

// The picture's background: what shows, laid on opaque black, the colour of its
// top-left pixel.
ui::Region ThumbShape(const ui::Bitmap& picture)
{
    ui::Bitmap onBlack(picture.Width(), picture.Height(), ui::colours::Black);
    ui::Canvas canvas(onBlack);
    canvas.AlphaBlend(picture, {0, 0});
    return ui::Region::FromMask(onBlack, onBlack.ColourAt(0, 0));
}

}  // namespace

bool CPngHSlider::Create(ui::Widget& bar, ui::Bitmap picture)
{
    picture_ = std::move(picture);
    if (!CreateChild(bar, {0, 0, picture_.Width(), picture_.Height()}, SliderThumbId, true, "PngHSlider")) return false;
    if (!picture_.IsEmpty()) SetShape(ThumbShape(picture_));
    return true;
}

void CPngHSlider::SetTrackWidth(int width)
{
    trackWidth_ = width;
    SetPosition(value_);
}

void CPngHSlider::SetRange(int minimum, int maximum)
{
    minimum_ = minimum;
    maximum_ = maximum;
    SetPosition(value_);
}

int CPngHSlider::LastLeft() const
{
    // When the track is narrower than the thumb, the last left edge is x0 itself, so a drag cannot
    // move the thumb.
    return std::max(x0, trackWidth_ - picture_.Width());
}

void CPngHSlider::MoveTo(int left)
{
    Move(ui::Rect::FromSize(left, y0, picture_.Width(), picture_.Height()));
}

void CPngHSlider::SetPosition(int value)
{
    // An out-of-range value, including any value when the maximum is below the minimum, shows as
    // the minimum.
    if (value < minimum_ || value > maximum_) value = minimum_;
    value_ = value;
    const std::int64_t span = std::int64_t(maximum_) - minimum_;
    const std::int64_t room = std::int64_t(trackWidth_) - x0 - picture_.Width();
    // With span 100 and room 200, value 25 gives an offset of 200 × 25 / 100 = 50. The 64-bit
    // product keeps wide ranges from overflowing, and a span or room of zero or less leaves the
    // thumb at x0.
    const std::int64_t offset = span > 0 && room > 0 ? room * (std::int64_t(value) - minimum_) / span : 0;
    MoveTo(x0 + static_cast<int>(offset));
    Invalidate();
}

void CPngHSlider::OnPaint(ui::Canvas& canvas)
{
    if (!picture_.IsEmpty()) canvas.AlphaBlend(picture_, {0, 0});
}

void CPngHSlider::OnMouseDown(const ui::MouseEvent& event)
{
    if (event.Button != ui::MouseButton::Left) return;
    SetCapture();
    dragging_ = true;
    dragStart_ = event.ScreenPosition;
    dragStartLeft_ = WindowRect().left;
}

void CPngHSlider::OnMouseMove(const ui::MouseEvent& event)
{
    if (!dragging_) return;
    const std::int64_t left = std::int64_t(dragStartLeft_) + event.ScreenPosition.x - dragStart_.x;
    MoveTo(static_cast<int>(std::clamp<std::int64_t>(left, x0, LastLeft())));
}

void CPngHSlider::OnMouseUp(const ui::MouseEvent& event)
{
    if (!dragging_ || event.Button != ui::MouseButton::Left) return;
    // Cleared before the capture is released, so a capture loss reported by that release finds no
    // drag and does not snap the thumb back.
    dragging_ = false;
    ReleaseCapture();
    const std::int64_t room = std::int64_t(trackWidth_) - picture_.Width() - x0;
    const std::int64_t span = std::int64_t(maximum_) - minimum_;
    std::int64_t value = minimum_;
    // The inverse of SetPosition: a left edge 50 past x0, with room 200 and span 100, gives 25.
    if (room > 0) value = minimum_ + (std::int64_t(WindowRect().left) - x0) * span / room;
    // The upper bound is never below the lower one, so the clamp stays valid when the range is
    // reversed.
    value = std::clamp<std::int64_t>(value, minimum_, std::max(minimum_, maximum_));
    if (Parent())
        platform::PostMessage(Parent()->Handle(), NotifyValue, static_cast<platform::WParam>(value), SliderThumbId);
}

void CPngHSlider::OnCaptureLost()
{
    // Taken away mid-drag: the thumb goes back to the value it shows.
    if (!dragging_) return;
    dragging_ = false;
    SetPosition(value_);
}

}  // namespace q72
