/*
 * Implements the shared vertical scrolling. The top row is kept within 0 to MaxTopIndex, the
 * embedded scroll bar mirrors it, and the bar's requests and the mouse wheel move it. Row heights
 * come from the derived list's RowHeight, so rows may differ in height. UpdateScrollBar runs after
 * rows or sizes change to show or hide the bar and reset its range.
 */
#include "platform/ui/controls/ScrollingList.h"

#include <algorithm>

namespace q72::ui {

using namespace platform;

Rect ScrollingList::ListArea() const
{
    Rect area = ClientRect();
    if (bar_.IsVisible()) area.right -= ScrollBar::Thickness;
    return area;
}

int ScrollingList::RowsFitting(int from) const
{
    const int height = ListArea().Height();
    int used = 0, rows = 0;
    for (int row = std::max(0, from); row < RowCount(); ++row) {
        used += RowHeight(row);
        // A row counts only if it fits whole; a partly shown last row is not counted.
        if (used > height) break;
        ++rows;
    }
    return rows;
}

int ScrollingList::MaxTopIndex() const
{
    const int height = ListArea().Height();
    int used = 0;
    int top = RowCount();
    while (top > 0 && used + RowHeight(top - 1) <= height) used += RowHeight(--top);
    // Capped at the last row, so an empty list gives 0 and a final row taller than the area gives
    // that row.
    return std::min(top, std::max(0, RowCount() - 1));
}

void ScrollingList::SetTopIndex(int row)
{
    row = std::clamp(row, 0, MaxTopIndex());
    if (row != top_) {
        top_ = row;
        Invalidate();
    }
    // The bar is set on every call, even when a clamp left top_ unchanged.
    bar_.SetPosition(top_);
}

void ScrollingList::EnsureVisible(int row)
{
    if (row < 0 || row >= RowCount()) return;
    if (row < top_) {
        SetTopIndex(row);
        return;
    }
    int top = top_;
    while (top < row && RowsFitting(top) < row - top + 1) ++top;
    SetTopIndex(top);
}

void ScrollingList::UpdateScrollBar()
{
    if (!IsCreated()) return;
    const Rect client = ClientRect();
    bar_.Move({client.right - ScrollBar::Thickness, 0, client.right, client.bottom});
    // Decide with the bar hidden: rows that fit without it need no bar.
    bar_.Show(false);
    // Counting stops once the rows overflow: a long list costs no more than a short one.
    const int height = ListArea().Height();
    int total = 0;
    for (int row = 0; row < RowCount() && total <= height; ++row) total += RowHeight(row);
    const bool needed = total > height;
    bar_.Show(needed);
    // The page is the count of rows past MaxTopIndex, so the bar's last position equals
    // MaxTopIndex. Ten rows with MaxTopIndex 5 give range 0–9 and page 5, so the last position is
    // 9 − 5 + 1 = 5.
    bar_.SetRange(0, std::max(0, RowCount() - 1), std::max(1, RowCount() - MaxTopIndex()));
    // Clamps the top again for the new size and range.
    SetTopIndex(top_);
    Invalidate();
}

bool ScrollingList::OnCreate()
{
    // The bar starts hidden with a placeholder size; UpdateScrollBar places it and shows it.
    bar_.Create(*this, {0, 0, ScrollBar::Thickness, 1}, 0, false);
    return true;
}

void ScrollingList::OnNotify(const Notification& notification)
{
    // Only notifications from this list's own bar are handled.
    if (notification.Control != &bar_) return;
    switch (notification.Code) {
    case SB_LINEUP: SetTopIndex(top_ - 1); break;
    case SB_LINEDOWN: SetTopIndex(top_ + 1); break;
    case SB_PAGEUP: SetTopIndex(top_ - std::max(1, RowsFitting(top_))); break;
    case SB_PAGEDOWN: SetTopIndex(top_ + std::max(1, RowsFitting(top_))); break;
    case SB_THUMBTRACK:
    // The bar's positions are row indices, so the thumb's value becomes the top row directly.
    case SB_THUMBPOSITION: SetTopIndex(notification.Value); break;
    case SB_TOP: SetTopIndex(0); break;
    case SB_BOTTOM: SetTopIndex(MaxTopIndex()); break;
    default: break;
    }
}

void ScrollingList::OnMouseWheel(const MouseEvent& event)
{
    // One notch scrolls three rows.
    SetTopIndex(top_ - 3 * (event.WheelDelta / 120));
}

}  // namespace q72::ui
