/*
 * Checks the owner-drawn list box and the multi-column list view inside a top-level window that
 * records the notifications its children send. Each test creates a control in that window and
 * fills it. It then checks the geometry queries directly: item rectangles, hit tests, the top
 * index and whether a scroll bar is shown. Finally it drives clicks, double clicks and the wheel
 * through the headless screen, pumps messages, and compares the recorded notification codes and
 * the drawn pixels. TwentyPixelList and CellRecorder override the drawing hooks to fix the row
 * height and log what they are asked to draw.
 */
#include "UiTestSupport.h"

#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/ListView.h"

namespace q72::ui::testing {
namespace {

using namespace platform;

class ListTest : public HeadlessTest {
protected:
    void SetUp() override
    {
        // The window records notifications by control id; Codes(4113) reads the list box's codes.
        ASSERT_TRUE(top.CreateTopLevel({0, 0, 400, 300}, "Lists", "TestTop", SurfaceKind::Normal, {}, true));
    }
    RecordingTopLevel top;
};

// Rows 20 pixels high, as the macro list draws them, recording what it is asked to draw.
class TwentyPixelList : public ListBox {
public:
    // One (index, selected) pair per draw request, so a test can see that a row was redrawn as
    // selected.
    std::vector<std::pair<int, bool>> Drawn;

protected:
    // Every row is 20 pixels high, so a 100-pixel-high list holds exactly five rows.
    int MeasureItem(int) override { return 20; }
    void DrawItem(Canvas& canvas, const ItemDrawInfo& item) override
    {
        Drawn.push_back({item.Index, item.Selected});
        ListBox::DrawItem(canvas, item);
    }
};

TEST_F(ListTest, ListBoxHitTestsSelectsAndNotifies)
{
    TwentyPixelList list;
    // The rectangle gives a 200x100 client area at (10,10); 4113 is the control id the
    // notifications carry.
    ASSERT_TRUE(list.Create(top, {10, 10, 210, 110}, 4113));  // five rows fit
    for (int i = 0; i < 3; ++i)
        list.SetItemData(list.AddString(u"row " + std::u16string(1, char16_t(u'0' + i))), 5006 + i);
    EXPECT_EQ(list.ItemData(2), 5008u);
    // An index past the end gives 0 rather than failing.
    EXPECT_EQ(list.ItemData(7), 0u);
    EXPECT_FALSE(list.ScrollBarShown());
    // Row 1 spans y 20 to 40 at the full 200-pixel width, because no scroll bar is taking up
    // space.
    EXPECT_EQ(list.GetItemRect(1), (Rect{0, 20, 200, 40}));
    EXPECT_EQ(list.ItemFromPoint({5, 45}).Index, 2);
    EXPECT_FALSE(list.ItemFromPoint({5, 45}).Outside);
    // Rows end at y 60; a point below them maps to the last row, with Outside set.
    EXPECT_EQ(list.ItemFromPoint({5, 90}).Index, 2) << "below the last row gives the last row";
    EXPECT_TRUE(list.ItemFromPoint({5, 90}).Outside);

    // Screen y 35 is client y 25, which falls in row 1.
    screen->Click({20, 10 + 25});
    PumpMessages();
    EXPECT_EQ(list.CurSel(), 1);
    EXPECT_EQ(top.Codes(4113), (std::vector<int>{LBN_SELCHANGE}));
    EXPECT_NE(std::find(list.Drawn.begin(), list.Drawn.end(), std::pair{1, true}), list.Drawn.end());

    // Client y 90 is below the rows, so the selection stays and no notification is added, as the
    // later code list confirms.
    screen->Click({20, 10 + 90});  // below the rows: nothing changes
    PumpMessages();
    EXPECT_EQ(list.CurSel(), 1);
    // The first press of the double click selects row 0 (LBN_SELCHANGE), then LBN_DBLCLK follows.
    screen->DoubleClick({20, 10 + 5});
    PumpMessages();
    EXPECT_EQ(list.CurSel(), 0);
    EXPECT_EQ(top.Codes(4113), (std::vector<int>{LBN_SELCHANGE, LBN_SELCHANGE, LBN_DBLCLK}));

    // Deleting the selected row clears the selection, and the rows below move up one index.
    list.DeleteString(0);
    EXPECT_EQ(list.CurSel(), -1);
    EXPECT_EQ(list.GetItemText(0), u"row 1");
}

TEST_F(ListTest, ListBoxScrollsWhenRowsOverflow)
{
    TwentyPixelList list;
    ASSERT_TRUE(list.Create(top, {10, 10, 210, 110}, 4113));
    // Twelve rows of 20 pixels need 240 pixels but only 100 are visible, so the scroll bar
    // appears.
    for (int i = 0; i < 12; ++i) list.AddString(u"event");
    EXPECT_TRUE(list.ScrollBarShown());
    EXPECT_EQ(list.GetItemRect(0).Width(), 200 - ScrollBar::Thickness);
    list.SetFocus();
    screen->Wheel({50, 50}, -120);
    PumpMessages();
    // A wheel delta of -120 is one notch downwards, which scrolls three rows.
    EXPECT_EQ(list.TopIndex(), 3) << "one notch, three rows";
    EXPECT_EQ(list.ItemFromPoint({5, 5}).Index, 3);
    list.SetCurSel(11);
    // Row 11 becomes the last of five visible rows: 11 - 5 + 1 = 7, which is also the largest top
    // index (12 - 5).
    EXPECT_EQ(list.TopIndex(), 7) << "selecting scrolls the row into view";
    // A click on the scroll bar's lower arrow scrolls one row... but not past the end.
    screen->Click({10 + 200 - 5, 10 + 95});
    PumpMessages();
    // The top index is already at its maximum, so the lower arrow leaves it at 7.
    EXPECT_EQ(list.TopIndex(), 7);
    // Client y 5 in the scroll bar column is the upper arrow, which scrolls up one row.
    screen->Click({10 + 200 - 5, 10 + 5});
    PumpMessages();
    EXPECT_EQ(list.TopIndex(), 6);
}

// Records each drawn (row, column) and paints selected cells white, and other cells with a blue
// channel of column x 100, so pixels reveal which column was drawn.
class CellRecorder : public ListView {
public:
    std::vector<std::pair<int, int>> Cells;

protected:
    void DrawCell(Canvas& canvas, const CellDrawInfo& cell) override
    {
        Cells.push_back({cell.Row, cell.Column});
        canvas.FillRect(cell.Area, cell.Selected ? colours::White : Colour::Rgb(0, 0, cell.Column * 100));
    }
};

TEST_F(ListTest, ListViewDrawsEachCellAndHitTestsRowsAndColumns)
{
    CellRecorder list;
    // Created with false; the HeaderItemRect check below shows that this list has no header.
    ASSERT_TRUE(list.Create(top, {0, 0, 300, 200}, 4096, false));
    list.InsertColumn(0, u"", 40);
    list.InsertColumn(1, u"Name", 150);
    list.InsertColumn(2, u"Program", 100, ColumnAlign::Right);
    // The image height sets the row height, so rows are 23 pixels high.
    list.SetImageHeight(23);
    EXPECT_EQ(list.RowHeightPixels(), 23);
    for (int i = 0; i < 3; ++i) {
        list.InsertItem(i, u"");
        list.SetItemText(i, 1, u"Profile");
    }
    // Only rows 0 to 2 and columns 0 to 2 exist, so both calls are rejected.
    EXPECT_FALSE(list.SetItemText(5, 1, u"x"));
    EXPECT_FALSE(list.SetItemText(0, 3, u"x"));
    PumpMessages();
    // Three rows times three columns give nine drawn cells.
    EXPECT_EQ(list.Cells.size(), 9u);
    // (100,30) lies in row 1 (y 23 to 46) and column 1 (x 40 to 190), so it is painted with blue
    // 100.
    EXPECT_EQ(top.BackBuffer().ColourAt(100, 30), Colour::Rgb(0, 0, 100));

    EXPECT_EQ(list.GetSubItemRect(1, 1), (Rect{40, 23, 190, 46}));
    EXPECT_EQ(list.HeaderItemRect(0), Rect{}) << "no header";
    struct Case {
        Point at;
        int row, column;
    };
    // Column 2 spans x 190 to 290 and row 2 spans y 46 to 69, so x 295 is past the last column and
    // y 80 is below the last row.
    for (const Case& c :
         {Case{{5, 5}, 0, 0}, {{45, 30}, 1, 1}, {{289, 60}, 2, 2}, {{295, 60}, -1, -1}, {{45, 80}, -1, -1}}) {
        const auto hit = list.SubItemHitTest(c.at);
        EXPECT_EQ(hit.Row, c.row) << c.at.x << "," << c.at.y;
        EXPECT_EQ(hit.Column, c.column) << c.at.x << "," << c.at.y;
    }

    // Selecting row 1 reports LVN_ITEMCHANGED first, then NM_CLICK carrying the clicked column.
    screen->Click({100, 30});
    PumpMessages();
    EXPECT_EQ(list.SelectedRow(), 1);
    EXPECT_EQ(top.BackBuffer().ColourAt(100, 30), colours::White);
    ASSERT_EQ(top.Notifications.size(), 2u);
    EXPECT_EQ(top.Notifications[0].Code, LVN_ITEMCHANGED);
    EXPECT_EQ(top.Notifications[1].Code, NM_CLICK);
    EXPECT_EQ(top.Notifications[1].Column, 1);

    // Notifications accumulate across both gestures, so the loop searches for the expected ones
    // instead of indexing them.
    screen->RightClick({100, 60});
    screen->DoubleClick({100, 60});
    PumpMessages();
    EXPECT_EQ(list.SelectedRow(), 2);
    bool rightClick = false, doubleClick = false;
    for (const auto& n : top.Notifications) {
        rightClick |= n.Code == NM_RCLICK && n.Row == 2;
        doubleClick |= n.Code == NM_DBLCLK && n.Row == 2 && n.Column == 1;
    }
    EXPECT_TRUE(rightClick);
    EXPECT_TRUE(doubleClick);
}

TEST_F(ListTest, ListViewScrollsAndKeepsHitTestsInStep)
{
    ListView list;
    // Passing true gives a header row, so item rows start below it.
    ASSERT_TRUE(list.Create(top, {0, 0, 300, 100}, 4096, true));
    list.InsertColumn(0, u"Name", 200);
    // Each row's data equals its index, so a hit-test result can be checked against TopIndex.
    for (int i = 0; i < 30; ++i) list.SetItemData(list.InsertItem(i, u"row"), static_cast<std::uint64_t>(i));
    EXPECT_TRUE(list.ScrollBarShown());
    const int header = list.HeaderItemRect(0).bottom;
    EXPECT_GT(header, 0);
    EXPECT_EQ(list.HitTest({5, header + 1}), 0);
    list.EnsureVisible(20);
    EXPECT_GT(list.TopIndex(), 0);
    // After scrolling, the point just below the header hits the first visible row, not row 0.
    EXPECT_EQ(list.ItemData(list.HitTest({5, header + 1})), static_cast<std::uint64_t>(list.TopIndex()));
    EXPECT_EQ(list.GetItemRect(list.TopIndex()).top, header);
    // Clearing the list resets the top index and hides the scroll bar, and hit tests then find no
    // row.
    list.DeleteAllItems();
    EXPECT_EQ(list.TopIndex(), 0);
    EXPECT_FALSE(list.ScrollBarShown());
    EXPECT_EQ(list.HitTest({5, header + 1}), -1);
}

}  // namespace
}  // namespace q72::ui::testing
