#pragma once

#include "platform/ui/controls/ScrollingList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace q72::ui {

// A list of rows with strings and item data, one selected row, a vertical scroll bar
// when needed, and LBN_SELCHANGE / LBN_DBLCLK to the parent when the user selects or
// double-clicks (the parent may delete the list meanwhile). Rows may differ in height: MeasureItem gives each row's height when
// it is added, DrawItem draws it; an owner-drawn list overrides both.
class ListBox : public ScrollingList {
public:
    struct ItemDrawInfo {
        int Index = -1;
        Rect Area;
        bool Selected = false;
        bool Focused = false;  // the list has the focus
        bool Disabled = false;
        const std::u16string* Text = nullptr;
        std::uint64_t Data = 0;
    };
    struct PointResult {
        int Index = -1;
        bool Outside = true;  // the point is below the last row or outside the list
    };

    bool Create(Widget& parent, const Rect& rect, int id, bool visible = true);

    int AddString(std::u16string_view text);
    // At the index, or at the end for −1; the new row's index, −1 when out of range.
    int InsertString(int index, std::u16string_view text);
    bool DeleteString(int index);
    void ResetContent();
    int Count() const { return static_cast<int>(items_.size()); }
    std::u16string GetItemText(int index) const;
    bool SetItemData(int index, std::uint64_t data);
    // 0 for an index out of range.
    std::uint64_t ItemData(int index) const;
    bool SetItemHeight(int index, int height);
    int ItemHeight(int index) const;

    // −1 clears the selection; no notification, as for a program's change.
    void SetCurSel(int index);
    int CurSel() const { return selected_; }
    Rect GetItemRect(int index) const;
    // The row under a client point; for a point below the last row, the last row with Outside set.
    PointResult ItemFromPoint(Point client) const;

    void SetColours(Colour text, Colour background, Colour selectedText, Colour selection);

protected:
    virtual int MeasureItem(int index);
    virtual void DrawItem(Canvas& canvas, const ItemDrawInfo& item);

    int RowCount() const override { return Count(); }
    int RowHeight(int row) const override { return ItemHeight(row); }

    Colour textColour_ = colours::WindowText;
    Colour selectedTextColour_ = colours::HighlightText;
    Colour selectionColour_ = colours::Highlight;
    Colour backgroundColour_ = colours::Window;

private:
    struct Item {
        std::u16string Text;
        std::uint64_t Data = 0;
        int Height = 0;
    };
    void OnMouseDown(const MouseEvent& event) override;
    void OnDoubleClick(const MouseEvent& event) override;
    void OnKeyDown(const KeyEvent& event) override;
    void OnFocusIn() override { Invalidate(); }
    void OnFocusOut() override { Invalidate(); }
    void OnEraseBackground(Canvas&) override {}  // rows and the space below them are painted whole
    void OnPaint(Canvas& canvas) override;
    // Selects as the user does; false when the parent deleted the list on hearing of it.
    bool SelectByUser(int index);

    std::vector<Item> items_;
    int selected_ = -1;
};

}  // namespace q72::ui
