/*
 * Implements a list of text rows, each with its own height and item data, on top of ScrollingList,
 * which handles the top row and the scroll bar. Rows are stored in items_ with their measured
 * heights; selected_ holds one row index or −1. Inserting and deleting rows pass selected_ through
 * the base's FollowInsert and FollowDelete and then update the scroll bar. Program calls such as
 * SetCurSel do not notify the parent, while mouse and key input go through SelectByUser, which
 * sends LBN_SELCHANGE and reports whether the list still exists afterwards.
 */
#include "platform/ui/controls/ListBox.h"

#include <algorithm>

namespace q72::ui {

using namespace platform;

bool ListBox::Create(Widget& parent, const Rect& rect, int id, bool visible)
{
    SetWantsDoubleClicks(true);
    return CreateChild(parent, rect, id, visible, "ListBox");
}

int ListBox::AddString(std::u16string_view text)
{
    return InsertString(-1, text);
}

int ListBox::InsertString(int index, std::u16string_view text)
{
    // Count() itself is a valid index and appends, just as −1 does.
    if (index < -1 || index > Count()) return -1;
    if (index == -1) index = Count();
    // The row is in place before MeasureItem runs, so an override can read its text; a result
    // below 1 is raised to 1.
    items_.insert(items_.begin() + index, Item{std::u16string(text), 0, 0});
    items_[static_cast<std::size_t>(index)].Height = std::max(1, MeasureItem(index));
    FollowInsert(selected_, index);
    UpdateScrollBar();
    return index;
}

bool ListBox::DeleteString(int index)
{
    if (index < 0 || index >= Count()) return false;
    items_.erase(items_.begin() + index);
    FollowDelete(selected_, index);
    UpdateScrollBar();
    return true;
}

void ListBox::ResetContent()
{
    items_.clear();
    selected_ = -1;
    // The selection and the scroll position are reset along with the rows.
    SetTopIndex(0);
    UpdateScrollBar();
}

std::u16string ListBox::GetItemText(int index) const
{
    return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].Text : std::u16string();
}

bool ListBox::SetItemData(int index, std::uint64_t data)
{
    if (index < 0 || index >= Count()) return false;
    items_[static_cast<std::size_t>(index)].Data = data;
    return true;
}

std::uint64_t ListBox::ItemData(int index) const
{
    return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].Data : 0;
}

bool ListBox::SetItemHeight(int index, int height)
{
    if (index < 0 || index >= Count() || height <= 0) return false;
    items_[static_cast<std::size_t>(index)].Height = height;
    UpdateScrollBar();
    return true;
}

int ListBox::ItemHeight(int index) const
{
    return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].Height : 0;
}

void ListBox::SetCurSel(int index)
{
    // Any index out of range clears the selection instead of being rejected.
    if (index < -1 || index >= Count()) index = -1;
    if (index == selected_) return;
    selected_ = index;
    EnsureVisible(index);
    Invalidate();
}

Rect ListBox::GetItemRect(int index) const
{
    if (index < 0 || index >= Count()) return {};
    const Rect area = ListArea();
    int y = area.top;
    // Rows above the top row give negative offsets: with top row 3 and rows 1 and 2 each 20 high,
    // row 1 starts 40 pixels above the list area.
    if (index >= TopIndex()) {
        for (int row = TopIndex(); row < index; ++row) y += ItemHeight(row);
    } else {
        for (int row = index; row < TopIndex(); ++row) y -= ItemHeight(row);
    }
    return {area.left, y, area.right, y + ItemHeight(index)};
}

ListBox::PointResult ListBox::ItemFromPoint(Point client) const
{
    if (Count() == 0) return {};
    const Rect area = ListArea();
    int y = area.top;
    // Starts at the top row, so any point above the area still falls in that row, but with Outside
    // set because the area does not contain it.
    for (int row = TopIndex(); row < Count(); ++row) {
        const int bottom = y + ItemHeight(row);
        if (client.y < bottom) return {row, !area.Contains(client)};
        y = bottom;
    }
    return {Count() - 1, true};
}

void ListBox::SetColours(Colour text, Colour background, Colour selectedText, Colour selection)
{
    textColour_ = text;
    backgroundColour_ = background;
    selectedTextColour_ = selectedText;
    selectionColour_ = selection;
    Invalidate();
}

int ListBox::MeasureItem(int)
{
    // One text line plus 2 pixels: a 16-pixel font gives 18-pixel rows.
    return GetFont().LineHeight() + 2;
}

void ListBox::DrawItem(Canvas& canvas, const ItemDrawInfo& item)
{
    canvas.FillRect(item.Area, item.Selected ? selectionColour_ : backgroundColour_);
    const Colour ink = item.Disabled ? colours::GrayText : (item.Selected ? selectedTextColour_ : textColour_);
    canvas.DrawText(*item.Text, item.Area.Inflated(-2, 0), GetFont(), ink,
                    TextFormat::SingleLine | TextFormat::VerticalCentre | TextFormat::NoPrefix |
                        TextFormat::EndEllipsis);
}

bool ListBox::SelectByUser(int index)
{
    // An index out of range does nothing and returns true, because the list still exists.
    if (index < 0 || index >= Count()) return true;
    const bool changed = index != selected_;
    SetCurSel(index);
    // Notifies only on a real change; re-clicking the selected row sends nothing.
    return !changed || NotifyParent(LBN_SELCHANGE);
}

void ListBox::OnPaint(Canvas& canvas)
{
    const Rect area = ListArea();
    canvas.IntersectClip(area);
    int y = area.top;
    for (int row = TopIndex(); row < Count() && y < area.bottom; ++row) {
        const Item& item = items_[static_cast<std::size_t>(row)];
        const Rect rect{area.left, y, area.right, y + item.Height};
        DrawItem(canvas, {row, rect, row == selected_, HasFocus(), !IsEnabledInTree(), &item.Text, item.Data});
        y = rect.bottom;
    }
    // The space below the last row is filled here, because OnEraseBackground paints nothing.
    if (y < area.bottom) canvas.FillRect({area.left, y, area.right, area.bottom}, backgroundColour_);
}

void ListBox::OnMouseDown(const MouseEvent& event)
{
    if (event.Button != MouseButton::Left) return;
    SetFocus();
    const PointResult hit = ItemFromPoint(event.Position);
    // Clicks below the last row or outside the list leave the selection alone.
    if (!hit.Outside) (void)SelectByUser(hit.Index);
}

void ListBox::OnDoubleClick(const MouseEvent& event)
{
    if (event.Button != MouseButton::Left) return;
    const PointResult hit = ItemFromPoint(event.Position);
    // LBN_DBLCLK is sent only if the list survived the LBN_SELCHANGE that the first half of the
    // selection may have sent.
    if (!hit.Outside && SelectByUser(hit.Index)) (void)NotifyParent(LBN_DBLCLK);
}

void ListBox::OnKeyDown(const KeyEvent& event)
{
    if (Count() == 0) return;
    switch (event.VirtualKey) {
    // With nothing selected (−1), both Up and Down select row 0; SetCurSel scrolls the new row
    // into view.
    case VK_UP: (void)SelectByUser(std::max(0, selected_ - 1)); break;
    case VK_DOWN: (void)SelectByUser(std::min(Count() - 1, selected_ + 1)); break;
    case VK_HOME: (void)SelectByUser(0); break;
    case VK_END: (void)SelectByUser(Count() - 1); break;
    default: break;
    }
}

}  // namespace q72::ui
