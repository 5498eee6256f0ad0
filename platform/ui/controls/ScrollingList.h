#pragma once

#include "platform/ui/controls/ScrollBar.h"

namespace q72::ui {

// The vertical scrolling shared by the list box and the list view: a top row, a scroll
// bar along the right edge that shows itself when the rows do not all fit, and the
// scroll bar's requests and the mouse wheel moving the top row.
class ScrollingList : public Widget {
public:
    int TopIndex() const { return top_; }
    void SetTopIndex(int row);
    // Scrolls as little as needed to show the whole row.
    void EnsureVisible(int row);
    bool ScrollBarShown() const { return bar_.IsVisible(); }

protected:
    virtual int RowCount() const = 0;
    virtual int RowHeight(int row) const = 0;
    // The area rows are drawn in; the client area without the scroll bar and any header.
    virtual Rect ListArea() const;

    // Call after rows or sizes change.
    void UpdateScrollBar();
    // The largest top row that still fills the area.
    int MaxTopIndex() const;
    // Rows that fit whole in the area from `from` on.
    int RowsFitting(int from) const;
    // Keep a remembered row (selection, focus) on the same row when rows come and go;
    // a deleted remembered row becomes −1.
    static void FollowInsert(int& remembered, int inserted) { remembered += remembered >= inserted ? 1 : 0; }
    static void FollowDelete(int& remembered, int deleted)
    {
        if (remembered == deleted)
            remembered = -1;
        else if (remembered > deleted)
            --remembered;
    }
    bool OnCreate() override;
    void OnResize(Size) override { UpdateScrollBar(); }
    // The scroll bar's requests.
    void OnNotify(const Notification& notification) override;
    void OnMouseWheel(const MouseEvent& event) override;

private:
    ScrollBar bar_;
    int top_ = 0;
};

}  // namespace q72::ui
