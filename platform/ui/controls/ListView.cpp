/*
 * Implements a multi-column list view with fixed-height rows, drawn under an optional column
 * header, on top of ScrollingList. Columns hold a title, width and alignment; each row holds one
 * text per column plus item data. Because all rows are the same height, row and cell rectangles
 * and hit tests are computed by arithmetic from TopIndex. selected_ and focused_ follow inserts
 * and deletes. User selection sends LVN_ITEMCHANGED, and clicks then send NM_CLICK, NM_RCLICK or
 * NM_DBLCLK with the row, column and point.
 */
#include "platform/ui/controls/ListView.h"

#include <algorithm>

namespace q72::ui {

using namespace platform;

namespace {

constexpr int CellPadding = 6;
constexpr Colour HeaderFace = Colour::Rgb(225, 225, 225);

}  // namespace

bool ListView::Create(Widget& parent, const Rect& rect, int id, bool showHeader, bool visible)
{
    showHeader_ = showHeader;
    SetWantsDoubleClicks(true);
    return CreateChild(parent, rect, id, visible, "ListView");
}

int ListView::InsertColumn(int index, std::u16string_view title, int width, ColumnAlign align)
{
    // Out-of-range indexes are clamped, so a column is always inserted.
    index = std::clamp(index, 0, ColumnCount());
    columns_.insert(columns_.begin() + index, Column{std::u16string(title), std::max(0, width), align});
    // Each row gets an empty cell at the index, or at its end if the row holds fewer texts: a row
    // with one text and a column inserted at 3 gets the empty text at position 1.
    for (Row& row : rows_)
        row.Texts.insert(row.Texts.begin() +
                             std::min<std::ptrdiff_t>(index, static_cast<std::ptrdiff_t>(row.Texts.size())),
                         std::u16string());
    Invalidate();
    return index;
}

int ListView::ColumnWidth(int column) const
{
    return column >= 0 && column < ColumnCount() ? columns_[static_cast<std::size_t>(column)].Width : 0;
}

bool ListView::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= ColumnCount()) return false;
    columns_[static_cast<std::size_t>(column)].Width = std::max(0, width);
    Invalidate();
    return true;
}

ColumnAlign ListView::ColumnAlignment(int column) const
{
    return column >= 0 && column < ColumnCount() ? columns_[static_cast<std::size_t>(column)].Align : ColumnAlign::Left;
}

int ListView::InsertItem(int row, std::u16string_view text)
{
    // Clamped, so −1 inserts at the front and any large value appends.
    row = std::clamp(row, 0, ItemCount());
    Row added;
    // A row always has at least one text, so column 0 exists even in a view with no columns.
    added.Texts.assign(static_cast<std::size_t>(std::max(1, ColumnCount())), std::u16string());
    added.Texts[0] = text;
    rows_.insert(rows_.begin() + row, std::move(added));
    FollowInsert(selected_, row);
    FollowInsert(focused_, row);
    UpdateScrollBar();
    return row;
}

bool ListView::DeleteItem(int row)
{
    if (row < 0 || row >= ItemCount()) return false;
    rows_.erase(rows_.begin() + row);
    FollowDelete(selected_, row);
    FollowDelete(focused_, row);
    UpdateScrollBar();
    return true;
}

void ListView::DeleteAllItems()
{
    rows_.clear();
    selected_ = focused_ = -1;
    SetTopIndex(0);
    UpdateScrollBar();
}

bool ListView::SetItemText(int row, int column, std::u16string_view text)
{
    // Column 0 is accepted even with no columns; rows shorter than the column are lengthened
    // first.
    if (row < 0 || row >= ItemCount() || column < 0 || column >= std::max(1, ColumnCount())) return false;
    auto& texts = rows_[static_cast<std::size_t>(row)].Texts;
    if (texts.size() <= static_cast<std::size_t>(column)) texts.resize(static_cast<std::size_t>(column) + 1);
    texts[static_cast<std::size_t>(column)] = text;
    Invalidate(GetSubItemRect(row, column));
    return true;
}

std::u16string ListView::ItemText(int row, int column) const
{
    if (row < 0 || row >= ItemCount() || column < 0) return {};
    const auto& texts = rows_[static_cast<std::size_t>(row)].Texts;
    return static_cast<std::size_t>(column) < texts.size() ? texts[static_cast<std::size_t>(column)] : std::u16string();
}

bool ListView::SetItemData(int row, std::uint64_t data)
{
    if (row < 0 || row >= ItemCount()) return false;
    rows_[static_cast<std::size_t>(row)].Data = data;
    return true;
}

std::uint64_t ListView::ItemData(int row) const
{
    return row >= 0 && row < ItemCount() ? rows_[static_cast<std::size_t>(row)].Data : 0;
}

void ListView::SetSelectedRow(int row)
{
    if (row < -1 || row >= ItemCount()) row = -1;
    if (row == selected_) return;
    selected_ = row;
    // focused_ follows each new selection but keeps its row when the selection is cleared.
    if (row >= 0) focused_ = row;
    Invalidate();
}

void ListView::SetImageHeight(int height)
{
    imageHeight_ = std::max(0, height);
    UpdateScrollBar();
}

int ListView::RowHeightPixels() const
{
    // Rows fit both one text line plus 2 and the image: a 16-pixel font with 24-pixel images gives
    // 24-pixel rows.
    return std::max(GetFont().LineHeight() + 2, imageHeight_);
}

int ListView::HeaderHeight() const
{
    return showHeader_ ? GetFont().LineHeight() + 6 : 0;
}

Rect ListView::ListArea() const
{
    Rect area = ScrollingList::ListArea();
    // The header strip is taken off the top, so rows and hit tests start below it.
    area.top += HeaderHeight();
    return area;
}

Rect ListView::HeaderItemRect(int column) const
{
    if (!showHeader_ || column < 0 || column >= ColumnCount()) return {};
    int x = 0;
    for (int c = 0; c < column; ++c) x += ColumnWidth(c);
    return {x, 0, x + ColumnWidth(column), HeaderHeight()};
}

Rect ListView::GetItemRect(int row) const
{
    if (row < 0 || row >= ItemCount()) return {};
    const Rect area = ListArea();
    int width = 0;
    for (int c = 0; c < ColumnCount(); ++c) width += ColumnWidth(c);
    // Rows above the top row get negative tops; the rectangle is as wide as all the columns
    // together.
    const int top = area.top + (row - TopIndex()) * RowHeightPixels();
    return {0, top, width, top + RowHeightPixels()};
}

Rect ListView::GetSubItemRect(int row, int column) const
{
    if (column < 0 || column >= ColumnCount()) return {};
    const Rect item = GetItemRect(row);
    if (item.IsEmpty()) return {};
    int x = 0;
    for (int c = 0; c < column; ++c) x += ColumnWidth(c);
    return {x, item.top, x + ColumnWidth(column), item.bottom};
}

int ListView::HitTest(Point client) const
{
    return SubItemHitTest(client).Row;
}

ListView::HitResult ListView::SubItemHitTest(Point client) const
{
    const Rect area = ListArea();
    if (!area.Contains(client)) return {};
    // Row from the offset: with the area top at 22, 18-pixel rows, TopIndex 5 and y 60, the row is
    // 5 + 38/18 = 7.
    const int row = TopIndex() + (client.y - area.top) / RowHeightPixels();
    if (row >= ItemCount()) return {};
    int x = 0;
    for (int c = 0; c < ColumnCount(); ++c) {
        x += ColumnWidth(c);
        if (client.x < x) return {row, c};
    }
    return {};  // right of the last column
}

void ListView::SetColours(Colour text, Colour background)
{
    textColour_ = text;
    backgroundColour_ = background;
    Invalidate();
}

void ListView::DrawCell(Canvas& canvas, const CellDrawInfo& cell)
{
    // Only selected cells are filled; other cells rely on the background already painted.
    if (cell.Selected) canvas.FillRect(cell.Area, colours::Highlight);
    TextFormat align = TextFormat::Left;
    if (ColumnAlignment(cell.Column) == ColumnAlign::Centre) align = TextFormat::Centre;
    if (ColumnAlignment(cell.Column) == ColumnAlign::Right) align = TextFormat::Right;
    canvas.DrawText(ItemText(cell.Row, cell.Column), cell.Area.Inflated(-CellPadding, 0), GetFont(),
                    cell.Selected ? colours::HighlightText : textColour_,
                    align | TextFormat::SingleLine | TextFormat::VerticalCentre | TextFormat::NoPrefix |
                        TextFormat::EndEllipsis);
}

void ListView::OnPaint(Canvas& canvas)
{
    for (int c = 0; c < ColumnCount() && showHeader_; ++c) {
        const Rect header = HeaderItemRect(c);
        canvas.FillRect(header, HeaderFace);
        canvas.FrameRect(header, colours::ButtonShadow);
        canvas.DrawText(columns_[static_cast<std::size_t>(c)].Title, header.Inflated(-CellPadding, 0), GetFont(),
                        colours::WindowText,
                        TextFormat::SingleLine | TextFormat::VerticalCentre | TextFormat::EndEllipsis);
    }
    const Rect area = ListArea();
    const Rect saved = canvas.ClipRect();
    canvas.IntersectClip(area);
    // The +1 also draws the partly visible row at the bottom.
    const int last = std::min(ItemCount(), TopIndex() + RowsFitting(TopIndex()) + 1);
    for (int row = TopIndex(); row < last; ++row) {
        for (int c = 0; c < ColumnCount(); ++c) {
            DrawCell(canvas, {row, c, GetSubItemRect(row, c), row == selected_, HasFocus()});
        }
    }
    // Restores the clip so that later drawing on the canvas can reach the header again.
    canvas.SetClip(saved);
}

bool ListView::Notify(int code, Point at, HitResult hit)
{
    Notification details;
    details.Row = hit.Row;
    details.Column = hit.Column;
    details.Position = at;
    return NotifyParent(code, details);
}

bool ListView::SelectByUser(int row)
{
    // Re-selecting the current row sends nothing and reports that the view still exists.
    if (row == selected_) return true;
    SetSelectedRow(row);
    // The change notice carries column −1 and no position.
    return Notify(LVN_ITEMCHANGED, {}, {row, -1});
}

void ListView::OnMouseDown(const MouseEvent& event)
{
    if (event.Button == MouseButton::Middle) return;
    const bool left = event.Button == MouseButton::Left;
    SetFocus();
    const HitResult hit = SubItemHitTest(event.Position);
    // A left click on empty space clears the selection, but a right click there keeps it. If the
    // parent deleted the view while handling the change, no click notice follows.
    if ((hit.Row >= 0 || left) && !SelectByUser(hit.Row)) return;
    (void)Notify(left ? NM_CLICK : NM_RCLICK, event.Position, hit);
}

void ListView::OnDoubleClick(const MouseEvent& event)
{
    if (event.Button == MouseButton::Left) (void)Notify(NM_DBLCLK, event.Position, SubItemHitTest(event.Position));
}

void ListView::OnKeyDown(const KeyEvent& event)
{
    if (ItemCount() == 0) return;
    // With nothing selected (−1), both Up and Down select row 0.
    int row = selected_;
    if (event.VirtualKey == VK_UP)
        row = std::max(0, selected_ - 1);
    else if (event.VirtualKey == VK_DOWN)
        row = std::min(ItemCount() - 1, selected_ + 1);
    else
        return;
    // Scrolls only if the view still exists after the notification.
    if (SelectByUser(row)) EnsureVisible(selected_);
}

}  // namespace q72::ui
