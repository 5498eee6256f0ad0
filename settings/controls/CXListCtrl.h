#pragma once

#include "platform/Messages.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Font.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListView.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace q72 {

// The profile list's report list: every cell has its own text colour and background,
// column 0 may hold a lock check box instead of text, the selected row and the row of
// the last profile saved to the keyboard are marked, and a cell is renamed in place in
// a small edit box. It tells its parent (and its owner window) what the user did with
// the numbered messages below; either may delete the list while it handles one.
class CXListCtrl : public ui::ListView {
public:
    // Sent to the owner after an in-place edit ended with a changed text: W row, L column.
    // The cell already holds the new text.
    static constexpr platform::MessageId CellEditedMessage = 1792;
    // Sent to the parent when a click toggled a check box: W row, L the new state 0 or 1.
    static constexpr platform::MessageId CheckToggledMessage = 1794;
    // Posted to the parent at every left-button press: W the row under it, or −1.
    static constexpr platform::MessageId LeftPressMessage = 1796;
    // Posted to the parent, and sent to the owner, at a right-button press over a row: W the row.
    static constexpr platform::MessageId RightPressMessage = 1797;
    // Sent to the parent at a double-click in column 1 before its edit opens: W the row, or −1.
    static constexpr platform::MessageId EditBeginsMessage = 1802;

    static constexpr int EditBoxId = 4660;
    static constexpr std::size_t EditLimit = 40;
    static constexpr int CheckPictureSide = 23;

    // A check state of −1 shows the cell's text instead of a box.
    struct CellRecord {
        ui::Colour TextColour = ui::colours::WindowText;
        ui::Colour Background = ui::colours::Black;
        int CheckState = -1;
    };
    enum class KeepText { No, Yes };

    CXListCtrl();
    ~CXListCtrl() override;

    bool Create(ui::Widget& parent, const ui::Rect& rect, int id);
    // The window that hears of finished edits and right-button presses; none drops them.
    void SetOwnerWindow(platform::WindowHandle owner) { owner_ = owner; }

    // Every operation checks its row and column and does nothing out of range.
    // The new row's index, or −1.
    int InsertRow(int row, ui::Colour textColour);
    bool SetCellText(int row, int column, std::u16string_view text);
    // No colour means the system's window-text colour; the background becomes black.
    bool SetCellTextColour(int row, int column, std::optional<std::u16string_view> text,
                           std::optional<ui::Colour> colour);
    // Makes column 0 of the row a check box.
    bool SetCheck(int row, bool checked);
    void DeleteAllRows();
    // −1 marks no row.
    void SetSavedRow(int row);
    int SavedRow() const { return savedRow_; }
    // Closes an open in-place edit; true when its text was kept and differed from the cell's.
    bool EndCellEdit(KeepText keep);

    // Defaults for a cell out of range or of a row inserted without InsertRow.
    CellRecord Cell(int row, int column) const;
    int EditRow() const { return editRow_; }
    int EditColumn() const { return editColumn_; }
    const ui::Edit& EditBox() const { return edit_; }

protected:
    void DrawCell(ui::Canvas& canvas, const CellDrawInfo& cell) override;
    void OnPaint(ui::Canvas& canvas) override;
    void OnEraseBackground(ui::Canvas& canvas) override;
    void OnMouseDown(const ui::MouseEvent& event) override;
    void OnDoubleClick(const ui::MouseEvent& event) override;
    void OnNotify(const ui::Notification& notification) override;
    bool FilterEvent(ui::Widget& target, const ui::Event& event) override;

private:
    using Cells = std::vector<CellRecord>;
    Cells* RowCells(int row);
    const Cells* RowCells(int row) const;
    CellRecord* CellAt(int row, int column);
    // The column under a client x, also below the last row; −1 outside the columns.
    int ColumnAt(ui::Point client) const;
    void BeginCellEdit(int row, int column);
    void DrawCheckCell(ui::Canvas& canvas, const CellDrawInfo& cell, int checkState);

    platform::WindowHandle owner_;
    int savedRow_ = -1;
    int editRow_ = -1;
    int editColumn_ = -1;
    ui::Edit edit_;
    ui::Font cellFont_;
    ui::Bitmap ticked_;
    ui::Bitmap clear_;
    // A row's item data names its cells here, so they follow the row wherever it moves.
    std::unordered_map<std::uint64_t, Cells> cells_;
    std::uint64_t nextCellsKey_ = 1;
};

}  // namespace q72
