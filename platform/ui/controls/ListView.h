#pragma once

#include "platform/ui/controls/ScrollingList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace q72::ui {

enum class ColumnAlign { Left, Centre, Right };

// A report list: columns with titles, widths and alignment; rows with one text per
// column and item data; one selected row and a focused row; vertical scrolling. Each
// cell is drawn by DrawCell, which a derived list overrides for custom drawing. Clicks
// reach the parent as notifications with the row, column and point (NM_CLICK,
// NM_DBLCLK, NM_RCLICK, and LVN_ITEMCHANGED when the user changes the selection); the
// parent may delete the list meanwhile.
class ListView : public ScrollingList {
public:
    struct CellDrawInfo {
        int Row = -1;
        int Column = -1;
        Rect Area;
        bool Selected = false;
        bool Focused = false;  // the list has the focus
    };
    struct HitResult {
        int Row = -1;
        int Column = -1;
    };

    bool Create(Widget& parent, const Rect& rect, int id, bool showHeader = true, bool visible = true);

    int InsertColumn(int index, std::u16string_view title, int width, ColumnAlign align = ColumnAlign::Left);
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    int ColumnWidth(int column) const;
    bool SetColumnWidth(int column, int width);
    ColumnAlign ColumnAlignment(int column) const;

    // At the index (clamped to the end); the new row's index.
    int InsertItem(int row, std::u16string_view text);
    bool DeleteItem(int row);
    void DeleteAllItems();
    int ItemCount() const { return static_cast<int>(rows_.size()); }
    bool SetItemText(int row, int column, std::u16string_view text);
    std::u16string ItemText(int row, int column) const;
    bool SetItemData(int row, std::uint64_t data);
    std::uint64_t ItemData(int row) const;

    // −1 clears the selection. No notification, as for a program's change.
    void SetSelectedRow(int row);
    int SelectedRow() const { return selected_; }
    int FocusedRow() const { return focused_; }

    // The height of the small images sets the row height when it is the larger.
    void SetImageHeight(int height);
    int RowHeightPixels() const;
    // Client rectangles; empty for rows or columns out of range.
    Rect GetItemRect(int row) const;
    Rect GetSubItemRect(int row, int column) const;
    Rect HeaderItemRect(int column) const;
    // The row under a client point, −1 when none; with the column for SubItemHitTest.
    int HitTest(Point client) const;
    HitResult SubItemHitTest(Point client) const;

    void SetColours(Colour text, Colour background);

protected:
    // Draws one cell; the standard look fills the selection and writes the text.
    virtual void DrawCell(Canvas& canvas, const CellDrawInfo& cell);

    int RowCount() const override { return ItemCount(); }
    int RowHeight(int) const override { return RowHeightPixels(); }
    Rect ListArea() const override;

    // The standard handling, for a derived list that passes some input on to it.
    void OnMouseDown(const MouseEvent& event) override;
    void OnDoubleClick(const MouseEvent& event) override;
    void OnKeyDown(const KeyEvent& event) override;
    void OnEraseBackground(Canvas& canvas) override { canvas.FillRect(ClientRect(), backgroundColour_); }
    void OnPaint(Canvas& canvas) override;

    Colour textColour_ = colours::WindowText;
    Colour backgroundColour_ = colours::Window;

private:
    struct Column {
        std::u16string Title;
        int Width = 0;
        ColumnAlign Align = ColumnAlign::Left;
    };
    struct Row {
        std::vector<std::u16string> Texts;
        std::uint64_t Data = 0;
    };
    int HeaderHeight() const;
    void OnFocusIn() override { Invalidate(); }
    void OnFocusOut() override { Invalidate(); }
    // Each tells the parent; false when the parent deleted the list meanwhile.
    bool SelectByUser(int row);
    bool Notify(int code, Point at, HitResult hit);

    std::vector<Column> columns_;
    std::vector<Row> rows_;
    bool showHeader_ = true;
    int imageHeight_ = 0;
    int selected_ = -1;
    int focused_ = -1;
};

}  // namespace q72::ui
