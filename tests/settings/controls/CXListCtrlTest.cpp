/*
 * Tests CXListCtrl as a three-column list of profile rows inside a page that records every message
 * it receives. A test clock keeps clicks single unless DoubleClick asks otherwise. Column 0 holds
 * a check box, column 1 a name that a double click edits in place through EditBox, and column 2
 * free text. The page hears left and right presses, check toggles, edit starts and kept edits,
 * with the row in W and, for toggles and edits, the new check state or the column in L. Other
 * tests cover hit testing, row insertion and deletion, drawing of the selected and saved rows, and
 * deleting the list while it is sending any of its messages.
 */
#include "settings/controls/CXListCtrl.h"

#include "platform/test/TestClock.h"
#include "platform/ui/Canvas.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <gmock/gmock.h>

#include <functional>
#include <memory>

namespace q72 {
namespace {

using namespace platform;
using namespace ui;
using ::testing::ElementsAre;

// What the list told the page, with −1 kept readable.
struct Told {
    MessageId Id = 0;
    long long W = 0;
    long long L = 0;
    // The defaulted equality lets ElementsAre compare whole records.
    friend bool operator==(const Told&, const Told&) = default;
};

// Lets gtest print a Told as {id, w, l} when an expectation fails.
void PrintTo(const Told& told, std::ostream* out)
{
    *out << "{" << told.Id << ", " << told.W << ", " << told.L << "}";
}

// The Manage-profile page's part: parent and owner of the list, hearing its messages.
class Page : public Dialog {
public:
    // Every message OnMessage gets, in arrival order; HeardOf filters it by id.
    std::vector<Told> Heard;
    // Called after each message is recorded. Tests use it to read the list at that moment, or to
    // delete the list.
    std::function<void(const Told&)> React;

protected:
    LResult OnMessage(MessageId id, WParam w, LParam l) override
    {
        const Told told{id, static_cast<long long>(static_cast<std::int64_t>(w)), l};
        Heard.push_back(told);
        if (React) React(told);
        // Every message gets 0 back.
        return 0;
    }
};

constexpr int ListLeft = 10, ListTop = 20, RowHeight = 25;
constexpr int ColumnWidths[] = {230, 155, 360};
constexpr Colour GreyText = Colour::Rgb(200, 200, 200);
constexpr Colour RedText = Colour::Rgb(255, 0, 0);

class CXListCtrlTest : public testing::HeadlessTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(page.CreateTopLevel({0, 0, 800, 600}, "Manage profile", "Page", SurfaceKind::Normal, {}, true));
        list = std::make_unique<CXListCtrl>();
        // A 780x223 list at (10,20) of the page, with id 4096.
        ASSERT_TRUE(list->Create(page, {ListLeft, ListTop, ListLeft + 780, ListTop + 223}, 4096));
        // The page is both parent and owner, so a message that goes to both arrives here twice, as
        // the right-press test shows.
        list->SetOwnerWindow(page.Handle());
        for (int c = 0; c < 3; ++c) list->InsertColumn(c, u"", ColumnWidths[c]);
        list->SetImageHeight(RowHeight);
        const char16_t* names[] = {u"Profile 1", u"Games", u"Office"};
        for (int i = 0; i < 3; ++i) {
            // InsertRow returns the new row's index. Only row 2 gets a ticked box; rows 0 and 1
            // hold a cleared one (CheckState 0).
            ASSERT_EQ(list->InsertRow(i, colours::HighlightText), i);
            list->SetCheck(i, i == 2);
            list->SetCellTextColour(i, 1, names[i], colours::HighlightText);
            list->SetCellTextColour(i, 2, u"", colours::HighlightText);
        }
        PumpMessages();
    }

    // A screen point inside a cell, `dx` from its left edge; below the rows for row 3 on.
    static Point CellPoint(int row, int column, int dx = 5)
    {
        int x = ListLeft;
        for (int c = 0; c < column; ++c) x += ColumnWidths[c];
        // CellPoint(1, 0, 115) gives (10 + 115, 20 + 25 + 12) = (125, 57), the middle of row 1's
        // check cell.
        return {x + dx, ListTop + row * RowHeight + RowHeight / 2};
    }
    // Two clicks at one place make a double click unless time passes between them.
    void Click(Point at)
    {
        // Moving the clock a second before each click keeps it from pairing with the previous
        // click into a double click.
        clock.Advance(std::chrono::milliseconds(1000));
        screen->Click(at);
        PumpMessages();
    }
    void DoubleClick(Point at)
    {
        // The same advance keeps this double click's first half from pairing with an earlier
        // click.
        clock.Advance(std::chrono::milliseconds(1000));
        screen->DoubleClick(at);
        PumpMessages();
    }
    void Type(std::uint16_t key, std::u16string text = {})
    {
        screen->TypeKey(key, std::move(text));
        PumpMessages();
    }
    std::vector<Told> HeardOf(MessageId id) const
    {
        std::vector<Told> out;
        for (const Told& t : page.Heard)
            if (t.Id == id) out.push_back(t);
        return out;
    }
    // Whether any pixel of the cell has exactly the colour.
    bool CellShows(int row, int column, Colour colour)
    {
        PumpMessages();
        const Point corner = CellPoint(row, column, 0);
        // The scan covers RowHeight/2 lines above and below the cell's middle and the full column
        // width, in page coordinates.
        for (int y = corner.y - RowHeight / 2; y < corner.y + RowHeight / 2; ++y)
            for (int x = corner.x; x < corner.x + ColumnWidths[column]; ++x)
                if (page.BackBuffer().ColourAt(x, y) == colour) return true;
        return false;
    }
    Colour PixelAt(Point screenPoint)
    {
        PumpMessages();
        // The tests treat screen points and page back-buffer points as the same coordinates, since
        // the page sits at (0,0).
        return page.BackBuffer().ColourAt(screenPoint.x, screenPoint.y);
    }

    // The clock is declared first, so it is installed before the page and list exist and removed
    // only after both are destroyed.
    TestClock clock{1000};
    ScopedClock useClock{clock};
    Page page;
    // Held by pointer so the deletion test can destroy the list in the middle of a message.
    std::unique_ptr<CXListCtrl> list;
};

TEST_F(CXListCtrlTest, FirstClickOnABoxSelectsItsRowTheSecondToggles)
{
    // dx 115 is the middle of the 230-pixel check cell, where the box is drawn.
    Click(CellPoint(1, 0, 115));
    EXPECT_EQ(list->SelectedRow(), 1);
    // The first click on an unselected row only selects it.
    EXPECT_EQ(list->Cell(1, 0).CheckState, 0);
    EXPECT_TRUE(HeardOf(CXListCtrl::CheckToggledMessage).empty());

    Click(CellPoint(1, 0, 115));
    EXPECT_EQ(list->Cell(1, 0).CheckState, 1);
    Click(CellPoint(1, 0, 30));  // anywhere in the box's cell
    EXPECT_EQ(list->Cell(1, 0).CheckState, 0);
    // W is the row and L the box's new state.
    EXPECT_THAT(HeardOf(CXListCtrl::CheckToggledMessage),
                ElementsAre(Told{CXListCtrl::CheckToggledMessage, 1, 1}, Told{CXListCtrl::CheckToggledMessage, 1, 0}));
    // Each of the three clicks is reported as a left press, whether it toggled or not.
    EXPECT_EQ(HeardOf(CXListCtrl::LeftPressMessage).size(), 3u);
    EXPECT_EQ(list->Cell(2, 0).CheckState, 1) << "other rows keep their boxes";

    // A quick second click is a double click, which never toggles.
    DoubleClick(CellPoint(0, 0, 115));
    EXPECT_EQ(list->SelectedRow(), 0);
    EXPECT_EQ(list->Cell(0, 0).CheckState, 0);
}

TEST_F(CXListCtrlTest, LeftPressesReportTheRowAndMissesKeepTheSelection)
{
    Click(CellPoint(2, 1));
    EXPECT_EQ(list->SelectedRow(), 2);
    Click(CellPoint(5, 1));                      // below the last row
    Click({ListLeft + 770, CellPoint(0, 0).y});  // right of the last column
    EXPECT_EQ(list->SelectedRow(), 2);
    // Both misses report a row of -1, yet the selection stays on row 2.
    EXPECT_THAT(HeardOf(CXListCtrl::LeftPressMessage),
                ElementsAre(Told{CXListCtrl::LeftPressMessage, 2, 0}, Told{CXListCtrl::LeftPressMessage, -1, 0},
                            Told{CXListCtrl::LeftPressMessage, -1, 0}));
}

TEST_F(CXListCtrlTest, HitTestsFollowRowAndColumnEdges)
{
    struct Case {
        Point Client;
        int Row;
        int Column;
    } cases[] = {
        {{0, 0}, 0, 0},    {{229, 24}, 0, 0}, {{230, 24}, 0, 1},   {{229, 25}, 1, 0},  {{384, 74}, 2, 1},
        {{385, 74}, 2, 2}, {{744, 74}, 2, 2}, {{745, 74}, -1, -1}, {{10, 75}, -1, -1}, {{-1, 10}, -1, -1},
    };
    for (const Case& c : cases) {
        const auto hit = list->SubItemHitTest(c.Client);
        EXPECT_EQ(hit.Row, c.Row) << c.Client.x << "," << c.Client.y;
        EXPECT_EQ(hit.Column, c.Column) << c.Client.x << "," << c.Client.y;
    }
}

TEST_F(CXListCtrlTest, RowsKeepTheirOrderAndCellsTravelWithTheirRow)
{
    // The list never sorts: a row inserted at the top pushes the others down with
    // their texts, colours and boxes.
    ASSERT_EQ(list->InsertRow(0, RedText), 0);
    list->SetCellTextColour(0, 1, u"Zebra", RedText);
    EXPECT_EQ(list->ItemText(0, 1), u"Zebra");
    EXPECT_EQ(list->ItemText(1, 1), u"Profile 1");
    EXPECT_EQ(list->ItemText(3, 1), u"Office");
    EXPECT_EQ(list->Cell(3, 0).CheckState, 1);
    // -1 marks a row that was never given SetCheck; the set-up's rows hold 0 or 1.
    EXPECT_EQ(list->Cell(0, 0).CheckState, -1);
    EXPECT_EQ(list->Cell(0, 1).TextColour, RedText);
    EXPECT_EQ(list->Cell(1, 1).TextColour, colours::HighlightText);

    // Out of range: nothing happens.
    EXPECT_EQ(list->InsertRow(9, RedText), -1);
    EXPECT_FALSE(list->SetCellText(4, 1, u"x"));
    EXPECT_FALSE(list->SetCellText(0, 3, u"x"));
    EXPECT_FALSE(list->SetCellTextColour(-1, 0, u"x", RedText));
    EXPECT_FALSE(list->SetCheck(4, true));
    EXPECT_EQ(list->ItemCount(), 4);

    list->DeleteAllRows();
    EXPECT_EQ(list->ItemCount(), 0);
    ASSERT_EQ(list->InsertRow(0, GreyText), 0);
    EXPECT_EQ(list->Cell(0, 0).CheckState, -1) << "a new row starts with fresh cells";
    EXPECT_EQ(list->Cell(0, 0).TextColour, GreyText);
}

TEST_F(CXListCtrlTest, EnterKeepsAChangedNameAndTheCellShowsItFirst)
{
    std::u16string cellWhenTold;
    // Reads the cell at the moment CellEdited arrives, to prove the text is stored before the page
    // is told.
    page.React = [&](const Told& told) {
        if (told.Id == CXListCtrl::CellEditedMessage) cellWhenTold = list->ItemText(told.W, told.L);
    };
    DoubleClick(CellPoint(1, 1));
    EXPECT_THAT(HeardOf(CXListCtrl::EditBeginsMessage), ElementsAre(Told{CXListCtrl::EditBeginsMessage, 1, 0}));
    ASSERT_TRUE(list->EditBox().IsVisible());
    EXPECT_TRUE(list->EditBox().HasFocus());
    EXPECT_EQ(list->EditRow(), 1);
    EXPECT_EQ(list->EditColumn(), 1);
    EXPECT_EQ(list->EditBox().Text(), u"Games");
    // The whole of "Games" is selected, so typing replaces it.
    EXPECT_EQ(list->EditBox().Selection(), (std::pair<std::size_t, std::size_t>{0, 5}));
    // The box is the cell (230..385, 25..50 in list coordinates) inset by 2 on each side.
    EXPECT_EQ(list->EditBox().WindowRect(), (Rect{232, 27, 383, 48}));

    screen->TypeText(u"Racing games");
    Type(VK_RETURN);
    EXPECT_FALSE(list->EditBox().IsVisible());
    EXPECT_EQ(list->EditRow(), -1);
    EXPECT_EQ(list->ItemText(1, 1), u"Racing games");
    EXPECT_THAT(HeardOf(CXListCtrl::CellEditedMessage), ElementsAre(Told{CXListCtrl::CellEditedMessage, 1, 1}));
    EXPECT_EQ(cellWhenTold, u"Racing games");

    // The same text again closes the edit without a word.
    DoubleClick(CellPoint(1, 1));
    Type(VK_RETURN);
    EXPECT_FALSE(list->EditBox().IsVisible());
    EXPECT_EQ(HeardOf(CXListCtrl::CellEditedMessage).size(), 1u);
}

TEST_F(CXListCtrlTest, EscapeDropsTheTextAndLeftClicksKeepIt)
{
    DoubleClick(CellPoint(0, 1));
    screen->TypeText(u"Dropped");
    // Escape closes the edit and sends no CellEdited.
    Type(VK_ESCAPE);
    EXPECT_FALSE(list->EditBox().IsVisible());
    EXPECT_EQ(list->ItemText(0, 1), u"Profile 1");

    DoubleClick(CellPoint(0, 1));
    screen->TypeText(u"Kept");
    // Clicking another cell ends the edit and keeps "Kept"; that click is the source of the only
    // CellEdited, {0,1}.
    Click(CellPoint(2, 2));
    EXPECT_EQ(list->ItemText(0, 1), u"Kept");
    EXPECT_FALSE(list->EditBox().IsVisible());

    // Undo on the page closes without keeping.
    DoubleClick(CellPoint(2, 1));
    screen->TypeText(u"Undone");
    PumpMessages();
    // Both calls return false: the first closes the open edit without keeping its text, and the
    // second finds no edit open.
    EXPECT_FALSE(list->EndCellEdit(CXListCtrl::KeepText::No));
    EXPECT_EQ(list->ItemText(2, 1), u"Office");
    EXPECT_FALSE(list->EndCellEdit(CXListCtrl::KeepText::Yes)) << "nothing open any more";
    EXPECT_THAT(HeardOf(CXListCtrl::CellEditedMessage), ElementsAre(Told{CXListCtrl::CellEditedMessage, 0, 1}));
}

TEST_F(CXListCtrlTest, TheEditTakesFortyCharactersSpacesIncluded)
{
    DoubleClick(CellPoint(0, 1));
    // 52 characters are typed into a box that takes 40.
    screen->TypeText(u"0123456789 0123456789 0123456789 0123456789 overflow");
    Type(VK_RETURN);
    // The kept text is the first 40 characters, with their three spaces.
    EXPECT_EQ(list->ItemText(0, 1), u"0123456789 0123456789 0123456789 0123456");
    EXPECT_EQ(list->ItemText(0, 1).size(), CXListCtrl::EditLimit);
}

TEST_F(CXListCtrlTest, DoubleClicksEditOnlyTheNameColumn)
{
    // dx 60 falls inside the check cell, away from its box.
    DoubleClick(CellPoint(0, 0, 60));
    DoubleClick(CellPoint(0, 2));
    EXPECT_TRUE(HeardOf(CXListCtrl::EditBeginsMessage).empty());
    DoubleClick(CellPoint(6, 1));  // below the rows
    // A miss still reports that an edit begins, with row -1, but opens no box.
    EXPECT_THAT(HeardOf(CXListCtrl::EditBeginsMessage), ElementsAre(Told{CXListCtrl::EditBeginsMessage, -1, 0}));
    EXPECT_FALSE(list->EditBox().IsCreated() && list->EditBox().IsVisible());
    EXPECT_EQ(list->EditRow(), -1);
}

TEST_F(CXListCtrlTest, RightPressesOverRowsReachParentAndOwner)
{
    screen->RightClick(CellPoint(2, 2));
    PumpMessages();
    // The owner hears it before dispatch, the parent after: here both are the page.
    EXPECT_THAT(HeardOf(CXListCtrl::RightPressMessage),
                ElementsAre(Told{CXListCtrl::RightPressMessage, 2, 0}, Told{CXListCtrl::RightPressMessage, 2, 0}));
    EXPECT_EQ(list->SelectedRow(), 2);

    page.Heard.clear();
    // This right press lands below the rows.
    screen->RightClick(CellPoint(5, 1));
    PumpMessages();
    EXPECT_TRUE(HeardOf(CXListCtrl::RightPressMessage).empty()) << "never for −1";
    EXPECT_EQ(list->SelectedRow(), 2);

    // With no owner only the parent's copy arrives. The clock advance keeps this right click apart
    // from the previous one.
    list->SetOwnerWindow({});
    clock.Advance(std::chrono::milliseconds(1000));
    screen->RightClick(CellPoint(0, 1));
    PumpMessages();
    EXPECT_THAT(HeardOf(CXListCtrl::RightPressMessage), ElementsAre(Told{CXListCtrl::RightPressMessage, 0, 0}));
}

TEST_F(CXListCtrlTest, RowsDrawTheirMarksAndColours)
{
    constexpr Colour SavedBox = Colour::Rgb(36, 152, 191);
    constexpr Colour SelectedText = Colour::Rgb(0, 81, 141);
    // A run of wide letters in red, so some pixel of row 2's last cell surely shows the text
    // colour.
    list->SetCellTextColour(2, 2, u"MMMMMMMM", RedText);
    list->SetSavedRow(1);
    list->SetSelectedRow(0);
    auto mid = [](int row) { return ListTop + row * RowHeight + RowHeight / 2; };

    // x + 140 lies in column 1, past any text, where the selected row's background shows.
    EXPECT_EQ(PixelAt({CellPoint(0, 1).x + 140, mid(0)}), colours::White) << "selected row";
    EXPECT_TRUE(CellShows(0, 1, SelectedText));
    EXPECT_EQ(PixelAt({CellPoint(0, 0).x + 20, mid(0)}), colours::White) << "selected check cell";
    EXPECT_TRUE(CellShows(1, 1, SavedBox)) << "the saved row's text on its box";
    EXPECT_EQ(PixelAt({CellPoint(1, 1).x + 150, mid(1)}), colours::Black) << "saved row beyond its text";
    EXPECT_EQ(PixelAt({CellPoint(2, 1).x + 150, mid(2)}), colours::Black) << "plain row";
    EXPECT_FALSE(CellShows(2, 1, SavedBox));
    EXPECT_TRUE(CellShows(2, 2, RedText)) << "a cell's own text colour";
    EXPECT_FALSE(CellShows(2, 1, RedText));

    // Row 2's ticked box sits centred in the empty check cell at the cell's top.
    const int boxLeft = ListLeft + 230 / 2 - (RowHeight - 1) / 2;
    const int rowTop = ListTop + 2 * RowHeight;
    EXPECT_EQ(PixelAt({boxLeft + 9, rowTop + 17}), Colour::Rgb(0, 48, 160)) << "the tick's fill";
    EXPECT_EQ(PixelAt({boxLeft + 1, rowTop + 1}), colours::Black) << "black is transparent";
    // Row 1's clear box shows nothing but black.
    EXPECT_EQ(PixelAt({boxLeft + 9, rowTop - RowHeight + 17}), colours::Black);

    // The saved row draws as selected when it is selected.
    list->SetSelectedRow(1);
    EXPECT_FALSE(CellShows(1, 1, SavedBox));
    EXPECT_TRUE(CellShows(1, 1, SelectedText));
    // Passing -1 clears both marks.
    list->SetSavedRow(-1);
    list->SetSelectedRow(-1);
    EXPECT_FALSE(CellShows(1, 1, SavedBox)) << "−1 marks no row";
    EXPECT_FALSE(CellShows(0, 1, SelectedText)) << "no row selected";
}

TEST_F(CXListCtrlTest, AnEmptyListIsBlack)
{
    list->DeleteAllRows();
    // The comma runs the pump before the buffer is taken.
    const Bitmap& buffer = (PumpMessages(), page.BackBuffer());
    // Samples every third pixel of the list's 780x223 area.
    for (int y = ListTop; y < ListTop + 223; y += 3)
        for (int x = ListLeft; x < ListLeft + 780; x += 3)
            ASSERT_EQ(buffer.ColourAt(x, y), colours::Black) << x << "," << y;
}

// The page may delete the list while it handles any message the list sends or posts;
// the list must touch nothing of itself afterwards (the sanitizers watch).
class CXListCtrlDeletedTest : public CXListCtrlTest, public ::testing::WithParamInterface<MessageId> {};

TEST_P(CXListCtrlDeletedTest, APageMayDeleteTheListWhileHearingIt)
{
    bool deleted = false;
    // Deletes the list the first time the chosen message arrives; `deleted` stops a second
    // deletion.
    page.React = [&](const Told& told) {
        if (told.Id != GetParam() || deleted) return;
        list.reset();
        deleted = true;
    };
    switch (GetParam()) {
    case CXListCtrl::CheckToggledMessage:
        // The first click selects row 0 and the second toggles its box, which sends CheckToggled.
        Click(CellPoint(0, 0, 115));
        Click(CellPoint(0, 0, 115));
        break;
    case CXListCtrl::CellEditedMessage:
        DoubleClick(CellPoint(1, 1));
        screen->TypeText(u"x");
        Type(VK_RETURN);
        break;
    case CXListCtrl::RightPressMessage:
        screen->RightClick(CellPoint(1, 1));
        PumpMessages();
        break;
    // Covers EditBegins and LeftPress, since a double click on a name cell brings both.
    default: DoubleClick(CellPoint(1, 1)); break;
    }
    // Reaching this point with the message heard means the list was deleted mid-message and
    // touched nothing afterwards.
    EXPECT_TRUE(deleted);
}

// One run for each of the five message ids.
INSTANTIATE_TEST_SUITE_P(EveryMessage, CXListCtrlDeletedTest,
                         ::testing::Values(CXListCtrl::CheckToggledMessage, CXListCtrl::EditBeginsMessage,
                                           CXListCtrl::CellEditedMessage, CXListCtrl::RightPressMessage,
                                           CXListCtrl::LeftPressMessage));

}  // namespace
}  // namespace q72
