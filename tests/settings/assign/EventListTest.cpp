// The macro event list in a plain window that stands for the Assign-keys page:
// rows, hover and selection in pixels, the messages it posts, its popup menu's
// edits chosen with the mouse on the installed skin, and the delay editor.
#include "settings/assign/CListBoxEx.h"

#include "platform/VirtualKeys.h"
#include "settings/assign/CSingleKey.h"
#include "settings/assign/EventIcons.h"
#include "settings/assign/EventMenu.h"
#include "settings/controls/ControlMessages.h"
#include "settings/controls/WarnDialog.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/settings/assign/MacroEvents.h"

#include <cstring>
#include <functional>
#include <optional>

namespace q72::test {
namespace {

using namespace platform;  // the virtual-key codes

// Hosts a CListBoxEx in EventListPage, a top-level test window that answers the list's row-menu,
// menu-choice and delay-edited messages by editing its own KeyRecord and re-showing it after each
// saved change. Tests open the page on a macro built with MacroOf, then drive the headless screen
// with mouse and key input. They read back row texts, screenshot pixels, posted messages and the
// record's MacroInfo. Choose right-clicks a row, picks a command by its row in the bitmap menu,
// and runs scripted steps inside the dialog that command opens. page.saves counts each change the
// page stored.
constexpr ui::Rect ListPlace{230, 150, 455, 420};
// Passed to SetColours as the selection colour; the gradient test expects it at x = 30 of the
// selected row.
constexpr ui::Colour Selection = ui::Colour::Rgb(0, 81, 114);
// The unit the list appends to delay rows, giving texts such as "0.050 s".
constexpr std::u16string_view DelayWord = u"s";

// Does with the list's messages what the page does: opens the event menu for a
// row, carries out its commands and stores an edited delay; each saved change
// counts and shows the record again.
class EventListPage : public ui::testing::RecordingTopLevel {
public:
    // Holds the files by reference; the fixture declares `files` before `page`, so the files are
    // built first and outlive the page.
    explicit EventListPage(DataFiles& files) : files_(files) {}

    // Creates the window, then the list as control 1 with this window receiving its messages, then
    // sets the font and colours and fills the rows. A failed creation returns false before any row
    // is shown.
    bool Open(const KeyRecord& shown)
    {
        record = shown;
        if (!CreateTopLevel({0, 0, 800, 600}, "Page", "TestPage", ui::SurfaceKind::Normal, {}, true)) return false;
        if (!list.Create(*this, ListPlace, 1, Handle(), std::u16string(DelayWord))) return false;
        list.SetFont(ui::Font(u"", files_.SkinFontSize()));
        list.SetColours(ui::colours::White, ui::colours::Black, ui::colours::White, Selection);
        ShowRecord();
        return true;
    }
    // Rebuilds every row from the current record, naming events through the keyboard layout and
    // the delay word.
    void ShowRecord()
    {
        EventNames names(files_, *layout, std::u16string(DelayWord));
        list.ShowRows(MacroRows(record, names));
    }

    KeyRecord record{};
    CListBoxEx list;
    int saves = 0;
    // The US layout used to name keys in rows and in the single-key edits.
    std::unique_ptr<platform::KeyboardLayout> layout = platform::CreateUsKeyboardLayout();

protected:
    // Every message first goes to RecordingTopLevel, so tests still find it in Messages; then
    // three ids are acted on.
    ui::LResult OnMessage(ui::MessageId id, ui::WParam w, ui::LParam l) override
    {
        RecordingTopLevel::OnMessage(id, w, l);
        if (id == EventRowMenuMessage) {
            // Keeps the row so the later menu choice knows which event to edit; l gives the row's
            // kind, which picks the menu's items, and the menu opens at the cursor.
            menuRow_ = static_cast<int>(w);
            menu_ = OpenEventMenu(files_, Handle(), ui::Display::Current().CursorPosition(), static_cast<ItemKind>(l));
        } else if (id == MenuChosenMessage) {
            menu_.reset();
            // The chosen command sits in bits 16 to 31 of l; for example, l = 0x00050000 gives
            // code 5.
            const auto code = static_cast<std::int32_t>((static_cast<std::uint64_t>(l) >> 16) & 0xFFFF);
            if (!IsEventCommand(code)) return 0;
            EventNames names(files_, *layout, std::u16string(DelayWord));
            const EventEditing editing{record, list, names, files_, *layout, Handle()};
            // Only a Changed result counts as a save. The cancelled key-release insert in the menu
            // test leaves saves where it was.
            if (PerformEventCommand(editing, static_cast<EventCommand>(code), menuRow_) == EventEditResult::Changed)
                Saved();
        } else if (id == DelayEditedMessage) {
            // W carries the row and l the delay, as the delay-editor test's posted messages show;
            // a save is counted only when something was stored.
            if (StoreEditedDelay(record, w, static_cast<std::uint64_t>(l))) Saved();
        }
        return 0;
    }

private:
    // Counts the save and re-shows the record, so rows always follow the record after a change.
    void Saved()
    {
        ++saves;
        ShowRecord();
    }

    DataFiles& files_;
    // Owns the open event menu until a choice arrives and resets it.
    std::unique_ptr<CBmpMenu> menu_;
    // Stays -1 until a row's menu has opened.
    int menuRow_ = -1;
};

class EventListTest : public ui::testing::HeadlessTest {
protected:
    void Open(const KeyRecord& record)
    {
        ASSERT_TRUE(page.Open(record));
        ui::PumpMessages();
    }

    // The middle of a row, on the screen.
    ui::Point OnRow(int row)
    {
        const ui::Rect r = page.list.GetItemRect(row);
        return page.list.ClientToScreen({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    // Pumps first, so messages posted by the last input are already in Messages, then keeps those
    // with the id. Messages is only cleared by the tests themselves.
    std::vector<platform::Message> Posted(platform::MessageId id)
    {
        ui::PumpMessages();
        std::vector<platform::Message> found;
        for (const auto& m : page.Messages)
            if (m.Id == id) found.push_back(m);
        return found;
    }
    std::vector<std::u16string> RowTexts()
    {
        std::vector<std::u16string> texts;
        for (int row = 0; row < page.list.Count(); ++row) texts.push_back(page.list.GetItemText(row));
        return texts;
    }

    // Opens the menu on a row and chooses a command; `steps` then run inside the
    // dialog the command shows, one after the input of the one before.
    void Choose(int row, EventCommand command, std::vector<std::function<void()>> steps = {})
    {
        const ui::Point at = OnRow(row);
        screen->RightClick(at);
        ui::PumpMessages();
        // The right click leaves the event menu open; what counts is its item's row index, not its
        // code.
        CBmpMenu* menu = CBmpMenu::OpenMenu();
        ASSERT_NE(menu, nullptr);
        int menuRow = -1;
        // Finds the menu row whose item code is the command; if several match, the last one wins.
        for (int i = 0; i < static_cast<int>(menu->Items().size()); ++i)
            if (menu->Items()[static_cast<std::size_t>(i)].ItemCode == static_cast<std::int32_t>(command)) menuRow = i;
        ASSERT_GE(menuRow, 0) << "the menu offers the command for this row";
        ui::testing::Script script;
        ASSERT_TRUE(script.Create());
        // The click's input is queued before the script's first turn, which lets
        // the menu's choice come first: the steps then run inside its dialog.
        script.Steps = {[] {}};
        script.Steps.insert(script.Steps.end(), steps.begin(), steps.end());
        // The click goes 20 pixels right of the row point and down into the middle of the chosen
        // menu row. With a row height of 20, for example, row 2 is at at.y + 50.
        screen->Click({at.x + 20, at.y + menuRow * EventMenuRowHeight + EventMenuRowHeight / 2});
        script.Start();
        ui::PumpMessages();
        // Every step must have had its turn by the time the pumping ends.
        EXPECT_TRUE(script.Finished());
    }
    // A step that presses a key in the single-key dialog, and one that confirms it.
    std::function<void()> PressKey(std::uint16_t key)
    {
        return [this, key] { screen->TypeKey(key); };
    }
    // The dialog is looked up by its title when the step runs, not when the step is built, because
    // it only exists inside the chosen command.
    std::function<void()> ClickSingleKey(std::u16string_view element)
    {
        return [this, element] {
            auto* dialog = dynamic_cast<CSingleKey*>(ui::Widget::FromHandle(platform::FindWindowByName("Single key")));
            ASSERT_NE(dialog, nullptr);
            const ui::Rect r = dialog->Button(element)->WindowRect();
            screen->Click(dialog->ClientToScreen({(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
        };
    }

    // Reads texts, pictures and the skin font size from the install folder; it must stay declared
    // before `page`, which holds a reference to it.
    DataFiles files{std::filesystem::path(Q72_INSTALL_FOLDER)};
    EventListPage page{files};
};

TEST_F(EventListTest, RowsShowTheirIconTextAndTheSelectionAsAGradient)
{
    KeyRecord record = MacroOf({Press('A'), Delay(50), Release('A'), {0xC2, 0, 0}});
    Open(record);
    // Delays show in seconds with three decimals, so 50 ms reads "0.050 s".
    EXPECT_EQ(RowTexts(), (std::vector<std::u16string>{u"A", u"0.050 s", u"A", files.LoadText(u"FUNCTIONS", u"Copy")}));
    EXPECT_EQ(page.list.KindOf(1), ItemKind::DelayItem);
    // The summary row of kind None becomes row 4; row 2 is then selected so both drawing styles
    // appear in one screenshot.
    page.list.AddRow({u"summary", ItemKind::None});
    page.list.SetCurSel(2);
    ui::PumpMessages();

    const ui::Bitmap shot = screen->Screenshot();
    const auto pixel = [&](int row, int x, int y) {
        const ui::Point p =
            page.list.ClientToScreen({page.list.GetItemRect(row).left + x, page.list.GetItemRect(row).top + y});
        return shot.ColourAt(p.x, p.y);
    };
    // Every icon pixel of row 1 at (left + 5, top), the background around it.
    const ui::Bitmap& clock = EventIcon(ItemKind::DelayItem);
    for (int y = 0; y < clock.Height(); ++y) {
        for (int x = 0; x < clock.Width(); ++x) {
            if (clock.ColourAt(x, y).alpha != 255) continue;
            ASSERT_EQ(pixel(1, 5 + x, y), clock.ColourAt(x, y)) << x << "," << y;
        }
    }
    // x = 2 is left of the icon column, so the black background shows there.
    EXPECT_EQ(pixel(1, 2, 10), ui::colours::Black);
    EXPECT_EQ(pixel(4, 5 + 7, 3), ui::colours::Black) << "a summary row has no icon";
    // The selected row: black left of the icon's column, the selection colour from
    // left + 30 fading to the background at the right.
    EXPECT_EQ(pixel(2, 1, 1), ui::colours::Black);
    EXPECT_EQ(pixel(2, 30, 1), Selection);
    const ui::Colour fading = pixel(2, page.list.GetItemRect(2).Width() - 2, 1);
    // At the far right of the selected row the gradient has faded almost to black: blue is below
    // 10, where Selection has 114.
    EXPECT_LT(fading.blue, 10);
    EXPECT_EQ(pixel(3, 30, 1), ui::colours::Black);
}

TEST_F(EventListTest, TheRowUnderTheMouseIsDrawnInTheHoverColour)
{
    Open(MacroOf({Press('W'), Release('W')}));
    // Counts hover-coloured and white pixels right of the icon column (x from 32); a row that is
    // not hovered draws its text in white.
    const auto inkOfRow = [&](int row) {
        const ui::Bitmap shot = screen->Screenshot();
        const ui::Rect r = page.list.GetItemRect(row);
        int hover = 0, white = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left + 32; x < r.right; ++x) {
                const ui::Point p = page.list.ClientToScreen({x, y});
                hover += shot.ColourAt(p.x, p.y) == CListBoxEx::HoverTextColour;
                white += shot.ColourAt(p.x, p.y) == ui::colours::White;
            }
        }
        return std::pair{hover, white};
    };
    screen->MoveMouse(OnRow(1));
    ui::PumpMessages();
    EXPECT_EQ(page.list.HoverRow(), 1);
    EXPECT_GT(inkOfRow(1).first, 0);
    // While hovered, a row keeps no white text at all.
    EXPECT_EQ(inkOfRow(1).second, 0);
    EXPECT_GT(inkOfRow(0).second, 0);

    // (10,10) is on the page but outside the list, which starts at (230,150).
    screen->MoveMouse({10, 10});
    ui::PumpMessages();
    EXPECT_EQ(page.list.HoverRow(), -1) << "forgotten when the mouse leaves";
    EXPECT_EQ(inkOfRow(1).first, 0);
}

TEST_F(EventListTest, SecondaryReleaseAndDoubleClickSelectTheRowAndTellThePage)
{
    Open(MacroOf({Press('A'), Delay(50), Release('A')}));
    const ui::Rect last = page.list.GetItemRect(2);
    // A point 30 pixels below the last row; releasing there selects and reports the last row, row
    // 2.
    const ui::Point belowLast = page.list.ClientToScreen({20, last.bottom + 30});
    struct Case {
        ui::Point At;
        int Row;
        ItemKind Kind;
    };
    for (const Case& c : {Case{OnRow(1), 1, ItemKind::DelayItem}, Case{belowLast, 2, ItemKind::KeyReleaseItem}}) {
        page.Messages.clear();
        screen->Press(ui::MouseAction::RightDown, c.At);
        ui::PumpMessages();
        EXPECT_TRUE(Posted(EventRowMenuMessage).empty()) << "not before the button comes up";
        screen->Press(ui::MouseAction::RightUp, c.At);
        const auto posted = Posted(EventRowMenuMessage);
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].W, static_cast<ui::WParam>(c.Row));
        EXPECT_EQ(posted[0].L, static_cast<ui::LParam>(c.Kind));
        EXPECT_EQ(page.list.CurSel(), c.Row);
        // Closes the menu the page opened, so the next case starts without one.
        if (CBmpMenu* menu = CBmpMenu::OpenMenu()) menu->CloseMenu();
    }

    page.Messages.clear();
    screen->DoubleClick(OnRow(0));
    const auto doubled = Posted(EventRowDoubleClickMessage);
    ASSERT_EQ(doubled.size(), 1u);
    EXPECT_EQ(doubled[0].W, 0u);
    EXPECT_EQ(doubled[0].L, static_cast<ui::LParam>(ItemKind::KeyPressItem));
    EXPECT_EQ(page.list.CurSel(), 0);

    // With no rows, neither a right click nor a double click may post anything.
    page.list.ClearRows();
    page.Messages.clear();
    screen->RightClick(page.list.ClientToScreen({20, 20}));
    screen->DoubleClick(page.list.ClientToScreen({20, 20}));
    EXPECT_TRUE(Posted(EventRowMenuMessage).empty()) << "an empty list tells nothing";
    EXPECT_TRUE(Posted(EventRowDoubleClickMessage).empty());
}

TEST_F(EventListTest, TypingDoesNotMoveTheSelection)
{
    Open(MacroOf({Press('A'), Delay(50), Release('A')}));
    screen->Click(OnRow(1));
    ui::PumpMessages();
    ASSERT_TRUE(page.list.HasFocus());
    // Arrow, Home and End keys must all leave the selection on row 1.
    for (const std::uint16_t key : {VK_DOWN, VK_UP, VK_HOME, VK_END}) {
        screen->TypeKey(key);
        ui::PumpMessages();
        EXPECT_EQ(page.list.CurSel(), 1) << key;
    }
}

TEST_F(EventListTest, AFullListScrollsToItsLastRow)
{
    KeyRecord record = MacroOf({});
    // Fills every slot with alternating presses and releases, so the list holds MacroEventCapacity
    // rows with no end marker.
    for (std::size_t i = 0; i < MacroEventCapacity; ++i) record.MacroInfo[i] = i % 2 ? Release('K') : Press('K');
    Open(record);
    ASSERT_EQ(page.list.Count(), static_cast<int>(MacroEventCapacity));
    EXPECT_TRUE(page.list.ScrollBarShown());
    EXPECT_EQ(page.list.TopIndex(), 0);
    // SelectLastRow must scroll so that the last row lies wholly inside the list's height.
    page.list.SelectLastRow();
    ui::PumpMessages();
    const ui::Rect last = page.list.GetItemRect(page.list.Count() - 1);
    EXPECT_GE(last.top, 0);
    EXPECT_LE(last.bottom, ListPlace.Height());
    // One wheel notch of +120 scrolls up, moving the last row down by three rows.
    screen->Wheel(OnRow(page.list.Count() - 1), 120);
    ui::PumpMessages();
    EXPECT_EQ(page.list.GetItemRect(page.list.Count() - 1).top, last.top + 3 * CListBoxEx::RowHeight);
}

TEST_F(EventListTest, MenuCommandsInsertChangeAndDeleteEventsAndRows)
{
    Open(MacroOf({Press('A'), Delay(80), Release('A')}));

    // InsertDelay puts a 50 ms delay after the chosen row, here row 0.
    Choose(0, EventCommand::InsertDelay);
    EXPECT_EQ(EventsOf(page.record), (std::vector<MacroEvent>{Press('A'), Delay(50), Delay(80), Release('A')}));
    EXPECT_EQ(page.saves, 1);

    // Row 2 is the Delay(80) at that point.
    Choose(2, EventCommand::Delete);
    EXPECT_EQ(EventsOf(page.record), (std::vector<MacroEvent>{Press('A'), Delay(50), Release('A')}));
    EXPECT_EQ(page.saves, 2);

    // The press is inserted after row 2, the last row; the steps press B in the single-key dialog
    // and then OK.
    Choose(2, EventCommand::InsertKeyPress, {PressKey('B'), ClickSingleKey(u"BTN_OK")});
    EXPECT_EQ(EventsOf(page.record), (std::vector<MacroEvent>{Press('A'), Delay(50), Release('A'), Press('B')}));
    EXPECT_EQ(RowTexts().back(), u"B");
    EXPECT_EQ(page.list.KindOf(3), ItemKind::KeyPressItem);

    // Cancel inserts nothing and counts no save, so saves stays at 3.
    Choose(0, EventCommand::InsertKeyRelease, {PressKey('C'), ClickSingleKey(u"BTN_CANCEL")});
    EXPECT_EQ(EventCount(page.record), 4u) << "cancelled: nothing inserted";
    EXPECT_EQ(page.saves, 3);
    Choose(0, EventCommand::InsertKeyRelease, {PressKey('C'), ClickSingleKey(u"BTN_OK")});
    // The release goes right after row 0, at index 1.
    EXPECT_EQ(page.record.MacroInfo[1], Release('C'));

    // Changing a key keeps press or release; cancelled, the change is saved all the same.
    Choose(3, EventCommand::ChangeKey, {PressKey('D'), ClickSingleKey(u"BTN_OK")});
    EXPECT_EQ(page.record.MacroInfo[3], Release('D'));
    EXPECT_EQ(page.list.GetItemText(3), u"D");
    const int saves = page.saves;
    // Even with Cancel the key stays D and one more save is counted.
    Choose(3, EventCommand::ChangeKey, {ClickSingleKey(u"BTN_CANCEL")});
    EXPECT_EQ(page.record.MacroInfo[3], Release('D'));
    EXPECT_EQ(page.saves, saves + 1);
}

TEST_F(EventListTest, DeletingTheOnlyRowLeavesAnEndedEmptyList)
{
    Open(MacroOf({Press('A')}));
    // Deleting the last event leaves no rows and slot 0 cleared to an empty event.
    Choose(0, EventCommand::Delete);
    EXPECT_EQ(page.list.Count(), 0);
    EXPECT_EQ(page.record.MacroInfo[0], MacroEvent{});
}

TEST_F(EventListTest, InsertsStopAtTheListsLimitWithTheWarning)
{
    KeyRecord record = MacroOf({});
    // One slot short of full with delays; the insert on the last row then fills the final slot.
    for (std::size_t i = 0; i + 1 < MacroEventCapacity; ++i) record.MacroInfo[i] = Delay(10);
    Open(record);
    const int last = page.list.Count() - 1;
    page.list.SelectLastRow();
    ui::PumpMessages();
    Choose(last, EventCommand::InsertKeyPress, {PressKey('Z'), ClickSingleKey(u"BTN_OK")});
    EXPECT_EQ(EventCount(page.record), MacroEventCapacity) << "the last entry, without an end marker";
    EXPECT_EQ(page.record.MacroInfo[MacroEventCapacity - 1], Press('Z'));
    EXPECT_EQ(page.saves, 1);

    const KeyRecord full = page.record;
    // With every slot used, both inserts must show the warning, leave the record byte for byte as
    // it was, and keep saves at 1.
    for (const EventCommand command : {EventCommand::InsertDelay, EventCommand::InsertKeyRelease}) {
        std::u16string shown;
        Choose(0, command, {[&] {
                   auto* warning =
                       dynamic_cast<WarnDialog*>(ui::Widget::FromHandle(platform::FindWindowByName("Warning")));
                   ASSERT_NE(warning, nullptr);
                   shown = warning->MessageText();
                   // Closing the warning with OK lets the script's step finish.
                   warning->EndModal(WarnDialog::ResultOk);
               }});
        EXPECT_EQ(shown, files.LoadText(u"AssignKeys", u"warn_1"));
        EXPECT_EQ(std::memcmp(&page.record, &full, sizeof full), 0);
        EXPECT_EQ(page.saves, 1);
    }
}

TEST_F(EventListTest, TheDelayEditorStoresWhatAnEventHolds)
{
    struct Case {
        const char* What;
        std::function<void()> End;
        std::optional<std::uint16_t> Stored;  // none: nothing changes
        // Each case types 99999 unless it gives its own text.
        std::u16string Typed = u"99999";
    };
    const auto enter = [&] { screen->TypeKey(VK_RETURN); };
    // Above the range the entry clamps to 65535, and eight digits still give 65535. An empty field
    // stores 0, a click elsewhere stores the entry as Enter does, and Escape stores nothing.
    const Case cases[] = {
        {"99999 and Enter", enter, 65535},
        {"eight digits", enter, 65535, u"12345678"},
        {"1234 and Enter", enter, 1234, u"1234"},
        {"0 keeps a delay row", enter, 0, u"0"},
        {"nothing left is 0", [&] { screen->TypeKey(VK_BACK, u"\b"), enter(); }, 0, u""},
        {"a click elsewhere", [&] { screen->Click(OnRow(0)); }, 321, u"321"},
        {"Escape", [&] { screen->TypeKey(VK_ESCAPE); }, std::nullopt},
    };
    Open(MacroOf({}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case rebuilds the same three-event macro and clears messages and saves, so the
        // cases don't affect each other.
        page.record = MacroOf({Press('A'), Delay(80), Release('A')});
        page.ShowRecord();
        page.Messages.clear();
        page.saves = 0;
        Choose(1, EventCommand::EditDelay);
        ui::Edit* editor = page.list.DelayEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->Text(), u"80");
        // The editor opens with all of "80" selected, so typing replaces it.
        EXPECT_EQ(editor->Selection(), (std::pair<std::size_t, std::size_t>{0, 2}));
        EXPECT_TRUE(editor->HasFocus());
        EXPECT_EQ(page.saves, 0) << "opening the editor saves nothing";

        screen->TypeText(c.Typed);
        ui::PumpMessages();
        c.End();
        ui::PumpMessages();
        EXPECT_FALSE(page.list.IsDelayEditorOpen());
        const auto edited = Posted(DelayEditedMessage);
        if (!c.Stored) {
            EXPECT_TRUE(edited.empty());
            EXPECT_EQ(page.record.MacroInfo[1], Delay(80));
            EXPECT_EQ(page.list.GetItemText(1), u"0.080 s");
            EXPECT_EQ(page.list.CurSel(), 1);
            continue;
        }
        ASSERT_EQ(edited.size(), 1u);
        // W is the row, 1, and L the stored delay in milliseconds.
        EXPECT_EQ(edited[0].W, 1u);
        EXPECT_EQ(edited[0].L, *c.Stored);
        EXPECT_EQ(page.record.MacroInfo[1], Delay(*c.Stored));
        EXPECT_EQ(page.list.GetItemText(1), DelayText(*c.Stored, DelayWord));
        EXPECT_EQ(page.list.KindOf(1), ItemKind::DelayItem);
        EXPECT_EQ(page.saves, 1);
    }
}

TEST_F(EventListTest, KeysReachTheDelayEditorOnlyWhileItIsOpen)
{
    Open(MacroOf({Press('A'), Delay(80), Release('A')}));
    Choose(1, EventCommand::EditDelay);
    ASSERT_TRUE(page.list.IsDelayEditorOpen());
    // End moves the caret past "80" instead of moving the list, so the 5 is appended, giving 805.
    screen->TypeKey(VK_END);
    screen->TypeText(u"5");
    ui::PumpMessages();
    EXPECT_EQ(page.list.DelayEditor()->Text(), u"805");
    screen->TypeKey(VK_RETURN);
    ui::PumpMessages();
    EXPECT_EQ(page.record.MacroInfo[1], Delay(805));
    // After Enter the focus returns to the list, and Down then leaves its selection where it is.
    EXPECT_TRUE(page.list.HasFocus());
    page.list.SetCurSel(1);
    screen->TypeKey(VK_DOWN);
    ui::PumpMessages();
    EXPECT_EQ(page.list.CurSel(), 1);
}

}  // namespace
}  // namespace q72::test
