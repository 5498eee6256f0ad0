/*
 * Implements the vertical scroll bar. The range, page and position give the thumb's size and
 * place, and mouse input on the arrows, the track or the thumb becomes SB_ requests to the parent,
 * which answers by calling SetPosition. Input never moves the bar's own position: dragging only
 * reports the position the thumb would give.
 */
#include "platform/ui/controls/ScrollBar.h"

#include <algorithm>

namespace q72::ui {

using namespace platform;

namespace {

constexpr int MinimumThumb = 8;
constexpr Colour Track = Colour::Rgb(230, 230, 230);
constexpr Colour Thumb = Colour::Rgb(170, 170, 170);
constexpr Colour Arrow = Colour::Rgb(96, 96, 96);

}  // namespace

bool ScrollBar::Create(Widget& parent, const Rect& rect, int id, bool visible)
{
    return CreateChild(parent, rect, id, visible, "ScrollBar");
}

void ScrollBar::SetRange(int minimum, int maximum, int page)
{
    minimum_ = minimum;
    // An inverted range collapses to a single value and a page below one becomes one; the current
    // position is then clamped again.
    maximum_ = std::max(minimum, maximum);
    page_ = std::max(1, page);
    SetPosition(position_);
    Invalidate();
}

int ScrollBar::MaxPosition() const
{
    // The last position that still shows a full page. A range of 0–99 with a page of 10 gives 90;
    // a page larger than the range gives minimum.
    return std::max(minimum_, maximum_ - page_ + 1);
}

void ScrollBar::SetPosition(int position)
{
    position = std::clamp(position, minimum_, MaxPosition());
    if (position == position_) return;
    position_ = position;
    Invalidate();
}

int ScrollBar::TrackLength() const
{
    // The track lies between the two arrow squares, each Thickness tall.
    return std::max(0, ClientRect().Height() - 2 * Thickness);
}

Rect ScrollBar::ThumbRect() const
{
    const int span = maximum_ - minimum_ + 1;
    const int track = TrackLength();
    // There is no thumb when the whole range fits in one page or there is no track; clicks then
    // reach only the arrows.
    if (span <= page_ || track <= 0) return {};
    // Thumb length is the page's share of the track, never under MinimumThumb, and its top moves
    // across the remaining room in proportion to position. Track 200 with a page of 10 in a span
    // of 100 gives length 20 and room 180; position 45 of range 90 puts the top at 16 + 90 = 106.
    const int length = std::max(MinimumThumb, track * page_ / span);
    const int room = track - length;
    const int range = MaxPosition() - minimum_;
    const int top = Thickness + (range > 0 ? room * (position_ - minimum_) / range : 0);
    return {0, top, ClientRect().Width(), top + length};
}

bool ScrollBar::Request(int code, int position)
{
    Notification request;
    request.Value = position;
    return NotifyParent(code, request);
}

void ScrollBar::OnMouseDown(const MouseEvent& event)
{
    if (event.Button != MouseButton::Left) return;
    const int y = event.Position.y;
    const Rect thumb = ThumbRect();
    if (y < Thickness)
        (void)Request(SB_LINEUP);
    else if (y >= ClientRect().Height() - Thickness)
        (void)Request(SB_LINEDOWN);
    else if (!thumb.IsEmpty() && y < thumb.top)
        (void)Request(SB_PAGEUP);
    else if (!thumb.IsEmpty() && y >= thumb.bottom)
        (void)Request(SB_PAGEDOWN);
    else if (!thumb.IsEmpty()) {
        dragging_ = true;
        // Keeps the grab point within the thumb so that the thumb does not jump under the cursor.
        dragOffset_ = y - thumb.top;
        SetCapture();
    }
}

void ScrollBar::OnMouseMove(const MouseEvent& event)
{
    if (!dragging_) return;
    const Rect thumb = ThumbRect();
    const int room = TrackLength() - thumb.Height();
    // Inverts ThumbRect's placement, rounded to the nearest position. With room 180 and range 90,
    // a top of 91 gives (8190 + 90) / 180 = 46.
    const int top = std::clamp(event.Position.y - dragOffset_ - Thickness, 0, std::max(0, room));
    const int range = MaxPosition() - minimum_;
    (void)Request(SB_THUMBTRACK, minimum_ + (room > 0 ? (top * range + room / 2) / room : 0));
}

void ScrollBar::OnMouseUp(const MouseEvent& event)
{
    if (event.Button != MouseButton::Left) return;
    if (dragging_) {
        dragging_ = false;
        ReleaseCapture();
        // Sends position_, the value the parent last set while tracking. It stops if the parent
        // destroyed the bar, since no member may be touched after that.
        if (!Request(SB_THUMBPOSITION, position_)) return;
    }
    (void)Request(SB_ENDSCROLL);
}

void ScrollBar::OnPaint(Canvas& canvas)
{
    const Rect client = ClientRect();
    canvas.FillRect(client, Track);
    const int mid = client.Width() / 2;
    // Two small triangles for the arrows.
    for (int row = 0; row < 4; ++row) {
        // Row r of each triangle is 2r + 1 pixels wide and one pixel tall. The top arrow widens
        // downward from y 6, the bottom one widens upward from bottom − 7.
        canvas.FillRect({mid - row, 6 + row, mid + row + 1, 7 + row}, Arrow);
        canvas.FillRect({mid - row, client.bottom - 7 - row, mid + row + 1, client.bottom - 6 - row}, Arrow);
    }
    const Rect thumb = ThumbRect();
    if (!thumb.IsEmpty()) canvas.FillRect(thumb.Inflated(-2, 0), Thumb);
}

}  // namespace q72::ui
