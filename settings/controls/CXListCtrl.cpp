/*
 * Draws every cell of a report list itself. Per-cell colours and check states live in cells_,
 * keyed by each row's item data so that they follow the row when it moves. InsertRow creates a
 * row's records, and DrawCell and DrawCheckCell paint from them, falling back to defaults where a
 * row has none. A double-click in column 1 opens the single edit box over the cell; Enter, Escape,
 * a left press or another edit closes it through EndCellEdit, which resets editRow_ and
 * editColumn_ to −1. After any message whose receiver may destroy the list, the code checks its
 * own handle again.
 */
#include "settings/controls/CXListCtrl.h"

#include "platform/Messaging.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/controls/Controls.h"

#include <algorithm>
#include <cmath>

namespace q72 {

using namespace platform;
using namespace ui;

namespace {

constexpr Colour SelectedText = Colour::Rgb(0, 81, 141);
constexpr Colour SavedRowTextBackground = Colour::Rgb(36, 152, 191);
// Fills reach this far right of a cell, under the start of the next one.
constexpr int FillOverhang = 20;
constexpr int TextRightInset = 3;
constexpr int EditBoxInset = 2;
constexpr int EmptyTextGap = 10;
constexpr std::u16string_view EmptyListText = u"There are no items to show in this view.";

// Projects the point onto the segment, clamping the projection to the segment's ends, and measures
// the distance to that nearest point: from (0,0) to the segment (1,0)–(3,0) the projection falls
// before the start, so the result is 1.
double DistanceToSegment(double x, double y, double x0, double y0, double x1, double y1)
{
    const double dx = x1 - x0, dy = y1 - y0;
    const double t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy));
}

// The check box's two looks, drawn here as they would come from the plug-in's own
// resources: black (transparent) with, when ticked, a dark blue tick with a light
// blue outline. A clear box thus shows only the cell behind it.
Bitmap CheckPicture(bool ticked)
{
    const int side = CXListCtrl::CheckPictureSide;
    Bitmap picture(side, side, colours::Black);
    if (!ticked) return picture;
    constexpr Colour Fill = Colour::Rgb(0, 48, 160);
    constexpr Colour Outline = Colour::Rgb(110, 180, 255);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // The tick is two strokes that meet at a shared point; a pixel within 1.6 of either
            // stroke is fill, one within 2.8 is outline, and the rest stays black so that a
            // transparent blit skips it.
            const double d = std::min(DistanceToSegment(x, y, 5, 12, 9, 17), DistanceToSegment(x, y, 9, 17, 18, 5));
            if (d <= 1.6)
                picture.SetPixel(x, y, Fill);
            else if (d <= 2.8)
                picture.SetPixel(x, y, Outline);
        }
    }
    return picture;
}

TextFormat ColumnTextFormat(ColumnAlign align)
{
    // Cell text stays on one line, centred vertically and cut with an ellipsis; left alignment
    // adds no flag.
    const TextFormat base = TextFormat::SingleLine | TextFormat::VerticalCentre | TextFormat::EndEllipsis;
    if (align == ColumnAlign::Centre) return base | TextFormat::Centre;
    if (align == ColumnAlign::Right) return base | TextFormat::Right;
    return base;
}

}  // namespace

// Both check pictures are drawn once per list and shared by every row.
CXListCtrl::CXListCtrl() : cellFont_(u"", 16, 700), ticked_(CheckPicture(true)), clear_(CheckPicture(false)) {}

CXListCtrl::~CXListCtrl()
{
    // The edit box is a member: destroy the window tree while both are whole.
    Destroy();
}

bool CXListCtrl::Create(Widget& parent, const Rect& rect, int id)
{
    return ListView::Create(parent, rect, id, /*showHeader=*/false);
}

CXListCtrl::Cells* CXListCtrl::RowCells(int row)
{
    // A row inserted without InsertRow has item data that names no records, and so gets null.
    const auto found = cells_.find(ItemData(row));
    return found == cells_.end() ? nullptr : &found->second;
}

const CXListCtrl::Cells* CXListCtrl::RowCells(int row) const
{
    const auto found = cells_.find(ItemData(row));
    return found == cells_.end() ? nullptr : &found->second;
}

CXListCtrl::CellRecord* CXListCtrl::CellAt(int row, int column)
{
    if (row < 0 || row >= ItemCount() || column < 0 || column >= ColumnCount()) return nullptr;
    Cells* cells = RowCells(row);
    // Records exist only for the columns present when the row was inserted, so a column added
    // later falls outside the vector and gives null.
    if (!cells || static_cast<std::size_t>(column) >= cells->size()) return nullptr;
    return &(*cells)[static_cast<std::size_t>(column)];
}

CXListCtrl::CellRecord CXListCtrl::Cell(int row, int column) const
{
    // Returns a copy, with CellRecord's defaults (check state −1, so the text is shown) wherever
    // no record exists.
    if (row < 0 || row >= ItemCount() || column < 0) return {};
    const Cells* cells = RowCells(row);
    if (!cells || static_cast<std::size_t>(column) >= cells->size()) return {};
    return (*cells)[static_cast<std::size_t>(column)];
}

int CXListCtrl::InsertRow(int row, Colour textColour)
{
    // Column 0's record is written below, so at least one column must exist.
    if (row < 0 || row > ItemCount() || ColumnCount() == 0) return -1;
    const int inserted = InsertItem(row, u"");
    // Records for the columns that exist now; columns added later show defaults.
    Cells cells(static_cast<std::size_t>(ColumnCount()));
    cells[0].TextColour = textColour;
    // Keys come from a counter and are never reused, so a new row never takes over another row's
    // records.
    const std::uint64_t key = nextCellsKey_++;
    cells_.emplace(key, std::move(cells));
    SetItemData(inserted, key);
    // An open edit stays with its row.
    if (editRow_ >= inserted) ++editRow_;
    return inserted;
}

bool CXListCtrl::SetCellText(int row, int column, std::u16string_view text)
{
    if (row < 0 || row >= ItemCount() || column < 0 || column >= ColumnCount()) return false;
    // Changes the text only; the cell's colours stay as they were.
    return SetItemText(row, column, text);
}

bool CXListCtrl::SetCellTextColour(int row, int column, std::optional<std::u16string_view> text,
                                   std::optional<Colour> colour)
{
    CellRecord* cell = CellAt(row, column);
    if (!cell) return false;
    // The background returns to black, whatever it was before.
    cell->TextColour = colour.value_or(colours::WindowText);
    cell->Background = colours::Black;
    if (text) SetItemText(row, column, *text);
    Invalidate(GetSubItemRect(row, column));
    return true;
}

bool CXListCtrl::SetCheck(int row, bool checked)
{
    CellRecord* cell = CellAt(row, 0);
    if (!cell) return false;
    cell->CheckState = checked ? 1 : 0;
    // Making a cell a check box also resets its text colour and background.
    cell->TextColour = colours::HighlightText;
    cell->Background = colours::Black;
    Invalidate(GetSubItemRect(row, 0));
    return true;
}

void CXListCtrl::DeleteAllRows()
{
    // An open edit is not closed here; EndCellEdit later finds its row gone and keeps nothing.
    cells_.clear();
    DeleteAllItems();
    Invalidate();
}

void CXListCtrl::SetSavedRow(int row)
{
    savedRow_ = row;
    Invalidate();
}

int CXListCtrl::ColumnAt(Point client) const
{
    const Rect area = ListArea();
    // Only the rows' area counts, so a point over the header gives −1.
    if (client.y < area.top || client.y >= area.bottom || client.x < 0 || client.x >= area.right) return -1;
    int right = 0;
    // Widths add up from left to right: with columns 30 and 120 wide, x 100 falls in column 1, and
    // x 150 or more falls in none.
    for (int column = 0; column < ColumnCount(); ++column) {
        right += ColumnWidth(column);
        if (client.x < right) return column;
    }
    return -1;
}

void CXListCtrl::BeginCellEdit(int row, int column)
{
    // Asking again for the cell that is already open leaves the edit and its typed text alone.
    if (row == editRow_ && column == editColumn_) return;
    // The previous edit keeps its text, which may send CellEditedMessage before the new edit
    // opens.
    EndCellEdit(KeepText::Yes);
    if (row < 0 || row >= ItemCount() || column < 0 || column >= ColumnCount()) return;
    editRow_ = row;
    editColumn_ = column;
    // The edit box is created hidden on first use and reused after that; if creation fails, the
    // edit stays closed.
    if (!edit_.IsCreated()) {
        EditStyle style;
        style.Border = true;
        style.AutoHorizontalScroll = true;
        if (!edit_.Create(*this, {}, EditBoxId, style, /*visible=*/false)) {
            editRow_ = editColumn_ = -1;
            return;
        }
        edit_.SetTextColour(SelectedText);
    }
    edit_.SetLimit(EditLimit);
    edit_.SetFont(cellFont_);
    // The box sits two pixels inside the cell and starts with the cell's text all selected, so
    // typing replaces it; it also takes the focus.
    edit_.Move(GetSubItemRect(row, column).Inflated(-EditBoxInset, -EditBoxInset));
    edit_.SetText(ItemText(row, column));
    edit_.Show(true);
    edit_.SelectAll();
    edit_.SetFocus();
}

bool CXListCtrl::EndCellEdit(KeepText keep)
{
    if (editRow_ < 0) return false;
    const int row = editRow_;
    const int column = editColumn_;
    // The edit closes before anyone hears of it, so a receiver that opens a dialog or
    // rebuilds the rows finds no edit left open over them.
    editRow_ = editColumn_ = -1;
    const std::u16string text = edit_.Text();
    edit_.Show(false);
    if (row >= ItemCount()) return false;  // its row went meanwhile: nothing to keep
    if (keep == KeepText::No || text == ItemText(row, column)) return false;
    SetItemText(row, column, text);
    if (owner_) SendMessage(owner_, CellEditedMessage, static_cast<WParam>(row), column);
    return true;
}

void CXListCtrl::OnEraseBackground(Canvas& canvas)
{
    canvas.FillRect(ClientRect(), colours::Black);
}

void CXListCtrl::OnPaint(Canvas& canvas)
{
    ListView::OnPaint(canvas);
    // Only an empty list gets the notice, drawn over black from just below the header down.
    if (ItemCount() != 0) return;
    Rect area = ClientRect();
    area.top = HeaderItemRect(0).bottom + EmptyTextGap;
    canvas.FillRect(area, colours::Black);
    canvas.DrawText(EmptyListText, area, Font(), colours::WindowText,
                    TextFormat::Centre | TextFormat::WordBreak | TextFormat::NoPrefix | TextFormat::NoClip,
                    colours::Black);
}

void CXListCtrl::DrawCheckCell(Canvas& canvas, const CellDrawInfo& info, int checkState)
{
    const Rect area = info.Area;
    Rect fill = area;
    fill.right += FillOverhang;
    canvas.FillRect(fill, info.Selected ? colours::White : colours::Black);
    const Bitmap& picture = checkState == 1 ? ticked_ : clear_;
    // With no text, the box is centred in the cell by the row height: a cell starting at 0, 60
    // wide, with 23-pixel rows puts it at 30 − 11 = 19; with text, it sits 10 pixels in.
    const int x = ItemText(info.Row, info.Column).empty() ? area.left + area.Width() / 2 - (RowHeightPixels() - 1) / 2
                                                          : area.left + 10;
    // Black is transparent, so a clear box shows only the white or black fill beneath it.
    canvas.TransparentBlit(picture, picture.Bounds(), {x, area.top}, colours::Black);
}

void CXListCtrl::DrawCell(Canvas& canvas, const CellDrawInfo& info)
{
    const CellRecord cell = Cell(info.Row, info.Column);
    const Rect area = info.Area;
    Rect fill = area;
    fill.right += FillOverhang;
    // The fill runs FillOverhang pixels past the cell's right edge.
    canvas.FillRect(fill, cell.Background);
    // States 0 and 1 draw a box in place of the text.
    if (cell.CheckState == 0 || cell.CheckState == 1) {
        DrawCheckCell(canvas, info, cell.CheckState);
        return;
    }
    Colour text = cell.TextColour;
    std::optional<Colour> textBackground;
    // Selection wins over the saved-row mark: a selected cell is white with dark blue text, while
    // the saved row shows white text on a blue band.
    if (info.Selected) {
        canvas.FillRect(area, colours::White);
        text = SelectedText;
    } else if (info.Row == savedRow_) {
        text = colours::White;
        textBackground = SavedRowTextBackground;
    }
    Rect textArea = area;
    textArea.right -= TextRightInset;
    canvas.DrawText(ItemText(info.Row, info.Column), textArea, cellFont_, text,
                    ColumnTextFormat(ColumnAlignment(info.Column)), textBackground);
}

void CXListCtrl::OnMouseDown(const MouseEvent& event)
{
    // The handle is kept because EndCellEdit may send CellEditedMessage to an owner that destroys
    // this list; IsWindow then stops the handler before it touches any member.
    const WindowHandle self = Handle();
    if (event.Button == MouseButton::Right) {
        const int row = HitTest(event.Position);
        // Presses outside every row are not the list's business.
        if (row < 0) return;
        PostMessage(Parent() ? Parent()->Handle() : WindowHandle{}, RightPressMessage, static_cast<WParam>(row), 0);
        // After reporting, the list view still handles the press itself.
        ListView::OnMouseDown(event);
        return;
    }
    if (event.Button != MouseButton::Left) return;
    EndCellEdit(KeepText::Yes);
    if (!IsWindow(self)) return;
    const HitResult hit = SubItemHitTest(event.Position);
    // Posted for every left press, even one below the rows, which sends −1.
    PostMessage(Parent() ? Parent()->Handle() : WindowHandle{}, LeftPressMessage, static_cast<WParam>(hit.Row), 0);
    if (hit.Row < 0) return;
    // A toggle is not passed on to the list view, so the selection stays where it is.
    if (CellRecord* cell = CellAt(hit.Row, hit.Column);
        cell && (cell->CheckState == 0 || cell->CheckState == 1) && hit.Row == SelectedRow()) {
        // The first click on a box selects its row; only a click on the selected row toggles.
        cell->CheckState = 1 - cell->CheckState;
        Invalidate(GetSubItemRect(hit.Row, hit.Column));
        // Sent rather than posted, so the parent handles it before this returns; the new state is
        // read before sending, and nothing of the list is touched afterwards.
        if (Parent())
            SendMessage(Parent()->Handle(), CheckToggledMessage, static_cast<WParam>(hit.Row), cell->CheckState);
        return;
    }
    ListView::OnMouseDown(event);
}

void CXListCtrl::OnDoubleClick(const MouseEvent& event)
{
    // Only column 1 is editable.
    if (event.Button != MouseButton::Left || ColumnAt(event.Position) != 1) return;
    const int row = HitTest(event.Position);
    const WindowHandle self = Handle();
    // The parent hears of the double-click even off the rows, and may destroy the list while
    // handling it; the edit opens only if the window survived and a row was hit.
    if (Parent()) SendMessage(Parent()->Handle(), EditBeginsMessage, static_cast<WParam>(row), 0);
    if (!IsWindow(self) || row < 0) return;
    BeginCellEdit(row, 1);
}

void CXListCtrl::OnNotify(const Notification& notification)
{
    if (notification.Control != &edit_) {
        ListView::OnNotify(notification);
        return;
    }
    // The edit box's own report of Enter and Escape on their release. A press that came
    // through FilterEvent has already closed the edit; this closes one whose key went
    // down before it opened.
    if (notification.Code == EN_RETURN)
        EndCellEdit(KeepText::Yes);
    else if (notification.Code == EN_ESCAPE)
        EndCellEdit(KeepText::No);
}

bool CXListCtrl::FilterEvent(Widget& /*target*/, const Event& event)
{
    // Input to the list or its edit box, before it reaches them.
    if (event.Type() == EventType::KeyDown) {
        const auto& key = static_cast<const KeyEvent&>(event);
        // Enter keeps the typed text and Escape drops it; both are consumed, so neither key
        // reaches the list or the edit box.
        if (editRow_ >= 0 && (key.VirtualKey == VK_RETURN || key.VirtualKey == VK_ESCAPE)) {
            EndCellEdit(key.VirtualKey == VK_RETURN ? KeepText::Yes : KeepText::No);
            return true;
        }
        // Space is consumed while no edit is open, and reaches the edit box while one is.
        return editRow_ < 0 && key.VirtualKey == VK_SPACE;
    }
    if (event.Type() == EventType::MouseDown && owner_) {
        const auto& mouse = static_cast<const MouseEvent&>(event);
        if (mouse.Button != MouseButton::Right) return false;
        // The press is converted from screen coordinates because its target may be the edit box.
        // The owner hears only of presses over a row, and the press itself goes on to its target.
        const int row = HitTest(ScreenToClient(mouse.ScreenPosition));
        if (row >= 0) SendMessage(owner_, RightPressMessage, static_cast<WParam>(row), 0);
    }
    return false;
}

}  // namespace q72
