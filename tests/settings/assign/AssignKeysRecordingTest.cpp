// Recording a macro on the Assign-keys page through the real page host: key
// messages of the hook library reach the page host's window as the library sends
// them, the keyboard's record keys come as the device host reports them, the delays
// come from the test clock, the key's delay choice and the random source; the event
// list's menu and delay editor edit the stored macro. Checks the registry's bytes,
// the rows shown and what reaches the device host.
#include "common/RecordingRules.h"
#include "platform/VirtualKeys.h"
#include "platform/test/TestClock.h"
#include "settings/assign/EventMenu.h"
#include "tests/settings/assign/AssignPageFixture.h"
#include "tests/settings/assign/MacroEvents.h"
#include "tests/support/PrivateRuntime.h"

#include <algorithm>
#include <set>

namespace q72::test {
namespace {

// Registers PrivateRuntime as a global gtest environment, which gtest owns and sets up before any
// test runs; the pointer is kept only so that the call runs during static initialization.
const auto* const privateRuntime = ::testing::AddGlobalTestEnvironment(new PrivateRuntime);

using namespace std::chrono_literals;

// A device host that is recording from the keyboard's record key when the page starts.
class RecordingDeviceHost : public PeerWindow {
public:
    // Takes DeviceHostWindowName as its window name, so lookups of the device host by name reach
    // this window. Tests destroy the fixture's deviceHost before making one of these.
    RecordingDeviceHost() : PeerWindow("RecordingDeviceHost", std::string(DeviceHostWindowName)) {}

protected:
    platform::LResult WindowProc(platform::MessageId id, platform::WParam w, platform::LParam l) override
    {
        // Every message still goes through PeerWindow first, so it is handled and kept as usual;
        // only the returned answer is replaced.
        const platform::LResult answer = PeerWindow::WindowProc(id, w, l);
        // QueryRecordingArmed always gets 1, whatever the base answered, so a page that opens
        // beside this host finds a recording already under way; every other id keeps the base's
        // answer.
        return id == message::QueryRecordingArmed ? 1 : answer;
    }
};

class AssignKeysRecordingTest : public AssignPageFixture {
protected:
    // The page host is reset in the derived destructor body, which runs before useClock and clock
    // are destroyed, so the page host goes down while the test clock is still installed.
    ~AssignKeysRecordingTest() override { pageHost.reset(); }

    // A key of the hook library, as it reaches the page host's window.
    void Hook(std::uint16_t key, bool released)
    {
        // Posted rather than sent: the page host handles it only when Settle pumps the loop. The
        // key goes in wParam, and HookReleaseFlag in lParam marks a release (0 for a press).
        platform::PostMessage(platform::FindWindowByName(PageHostWindowName), page_host_message::HookKeyEvent, key,
                              released ? HookReleaseFlag : 0);
        Settle();
    }
    void Advance(std::chrono::milliseconds time)
    {
        // Settling after moving the clock lets anything that has come due on the test clock run
        // before the next input.
        clock.Advance(time);
        Settle();
    }
    // Starts a recording with the record button and chooses its key on the page.
    void RecordInto(int key)
    {
        Click(u"MR");
        // A failed ASSERT returns from this helper only; the test body goes on, and its own checks
        // then fail.
        ASSERT_TRUE(state.RecordingActive);
        // The target key is chosen after the recording has started, as a user would do after
        // pressing the record button.
        ClickKey(key);
    }
    // Presses and releases A, then B: A held 200 ms, B pressed 19 ms after A's
    // release and released 20 ms later.
    void TypeAB()
    {
        Hook('A', false);
        // With the clock starting at 100000, A is pressed at 100000, released at 100200, B is
        // pressed at 100219 and released at 100239; a recorded-delay key stores these gaps as 200,
        // 19 and 20.
        Advance(200ms);
        Hook('A', true);
        Advance(19ms);
        Hook('B', false);
        Advance(20ms);
        Hook('B', true);
    }
    // Writes the values a device host leaves for a recording it began.
    void LeaveHostRecording(std::uint32_t key, std::uint32_t mode, const std::vector<MacroEvent>& events)
    {
        // CreateKey opens the settings key in the test store, making it if it is absent, so this
        // can run before Open has saved anything.
        auto settingsKey = platform::CreateKey(SettingsKey, store);
        // The event array is always written at full capacity; default-constructed events fill
        // every slot after `events`, and TmpMacroIndex tells how many of them count.
        std::vector<MacroEvent> all(MacroEventCapacity);
        std::copy(events.begin(), events.end(), all.begin());
        settingsKey->SetBinary(
            RegistryValues::TmpMacroEvent,
            std::span(reinterpret_cast<const std::uint8_t*>(all.data()), all.size() * sizeof(MacroEvent)));
        settingsKey->SetDword(RegistryValues::TmpMacroButtonId, key);
        settingsKey->SetDword(RegistryValues::TmpMacroModeId, mode);
        settingsKey->SetDword(RegistryValues::TmpMacroIndex, static_cast<std::uint32_t>(events.size()));
    }
    // The rows of the event list, as texts.
    std::vector<std::u16string> RowTexts()
    {
        std::vector<std::u16string> texts;
        for (const EventRow& row : page->EventRows()) texts.push_back(row.Text);
        return texts;
    }
    std::u16string DelayRow(std::uint16_t milliseconds)
    {
        // Builds the expected text from the page's own "delay_Str" template, so these checks
        // follow whatever text the installed skin holds.
        return DelayText(milliseconds, files.LoadText(u"AssignKeys", u"delay_Str"));
    }
    // Right-clicks a row of the event list and clicks a row of the menu that opens.
    void ChooseOnRow(int row, EventCommand command)
    {
        CListBoxEx& list = page->EventList();
        // The row is scrolled into view first; otherwise GetItemRect could give a rectangle
        // outside the list's visible area, and the right-click would miss.
        list.EnsureVisible(row);
        const ui::Rect r = list.GetItemRect(row);
        // Right-clicks the middle of the row, converted from the list's client coordinates to
        // screen coordinates.
        screen->RightClick(list.ClientToScreen({(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
        Settle();
        CBmpMenu* menu = CBmpMenu::OpenMenu();
        ASSERT_NE(menu, nullptr);
        const auto& items = menu->Items();
        // The menu's entries are looked up by ItemCode rather than by a fixed position, so this
        // works whatever entries the menu shows for the row clicked.
        const auto at = std::find_if(items.begin(), items.end(), [&](const BmpMenuItem& item) {
            return item.ItemCode == static_cast<std::int32_t>(command);
        });
        ASSERT_NE(at, items.end());
        // The entry's index is used as its row, because ClickMenuRow lays rows out from the menu's
        // top in Items order at EventMenuRowHeight.
        ClickMenuRow(static_cast<int>(at - items.begin()), EventMenuRowHeight);
    }

    // Takes over a recording of `adopted` events into G8, records a press that
    // fills the list and then a release that finds it full.
    void FillToTheEnd(DelayType type, std::size_t adopted)
    {
        std::vector<MacroEvent> events;
        // Alternates Press('K') at even indexes with Release('K') at odd ones.
        for (std::size_t i = 0; i < adopted; ++i) events.push_back(i % 2 ? Release('K') : Press('K'));
        LeaveHostRecording(7, 0, events);
        // The delay type decides how many slots the next press takes: NoDelay adds only the press,
        // so capacity-1 adopted events fill up; DefaultDelay adds a delay and then the press, so
        // capacity-2 adopted events fill up.
        Seeded(0, 7).DelayType = static_cast<std::uint8_t>(type);
        // The plain device host is destroyed and a recording one made before Open, so that on
        // opening the page adopts the recording left in the registry.
        deviceHost.Destroy();
        RecordingDeviceHost recordingHost;
        Open();
        ASSERT_TRUE(state.RecordingActive);
        // The cursor starts right after the adopted events.
        ASSERT_EQ(page->EventCursor(), static_cast<int>(adopted));
        Hook('Z', false);
        EXPECT_EQ(page->EventCursor(), static_cast<int>(MacroEventCapacity));
        // Whichever delay type is used, the press lands in the last slot.
        EXPECT_EQ(page->SelectedRecord()->MacroInfo[MacroEventCapacity - 1], Press('Z'));

        std::u16string warned;
        WithDialogs({{"Warning", [&] { warned = AnswerWarning(u"BTN_EXIT"); }}}, [&] {
            // The release finds no free slot: the page shows the Warning dialog with warn_1, the
            // step clicks BTN_EXIT, and the recording ends.
            platform::PostMessage(platform::FindWindowByName(PageHostWindowName), page_host_message::HookKeyEvent, 'Z',
                                  HookReleaseFlag);
        });
        EXPECT_EQ(warned, files.LoadText(u"AssignKeys", u"warn_1"));
        EXPECT_FALSE(state.RecordingActive);
        const KeyRecord stored = StoredRecord(0, 7);
        // Every slot holds an event, so the count reaches capacity.
        EXPECT_EQ(EventCount(stored), MacroEventCapacity) << "saved whole, without an end marker";
        EXPECT_EQ(stored.MacroInfo[MacroEventCapacity - 1], Press('Z'));
        // The page host goes before recordingHost leaves scope at the end of this helper.
        pageHost.reset();
    }

    // Tests then know the clock's exact start; ScopedClock is declared after it, so it is
    // destroyed first and never outlives the clock it installed.
    platform::TestClock clock{100000};
    platform::ScopedClock useClock{clock};
};

TEST_F(AssignKeysRecordingTest, RecordsAAndBWithTheDelaysOfEachDelayType)
{
    struct Case {
        const char* What;
        DelayType Type;
        std::uint16_t DefaultDelay;
        std::uint16_t RandomBound;
        std::vector<MacroEvent> Stored;
    };
    // The last case uses a random bound of 1 and expects every delay to be 2, the one value the
    // 2..bound+1 range checked in the next test allows. A default of 0 stores no delay events at
    // all.
    const Case cases[] = {
        {"recorded, 19 ms kept as it is",
         DelayType::RecordedDelay,
         50,
         1000,
         {Press('A'), Delay(200), Release('A'), Delay(19), Press('B'), Delay(20), Release('B')}},
        {"none", DelayType::NoDelay, 50, 1000, {Press('A'), Release('A'), Press('B'), Release('B')}},
        {"default",
         DelayType::DefaultDelay,
         35,
         1000,
         {Press('A'), Delay(35), Release('A'), Delay(35), Press('B'), Delay(35), Release('B')}},
        {"default of 0", DelayType::DefaultDelay, 0, 1000, {Press('A'), Release('A'), Press('B'), Release('B')}},
        {"random up to 1",
         DelayType::RandomDelay,
         50,
         1,
         {Press('A'), Delay(2), Release('A'), Delay(2), Press('B'), Delay(2), Release('B')}},
    };
    // Each case seeds its own key k in mode 0, so one Open serves every case and no case sees
    // another's record.
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        KeyRecord& seeded = Seeded(0, static_cast<int>(k));
        seeded.DelayType = static_cast<std::uint8_t>(cases[k].Type);
        seeded.DefaultDelayTime = cases[k].DefaultDelay;
        seeded.RandomDelayTime = cases[k].RandomBound;
    }
    Open();
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.What);
        const int key = static_cast<int>(k);
        // Messages kept from earlier cases are cleared, since the exact lists checked below are
        // this case's alone.
        Forget();
        RecordInto(key);
        TypeAB();
        ASSERT_NE(page->SelectedRecord(), nullptr);
        EXPECT_EQ(EventsOf(*page->SelectedRecord()), c.Stored);
        EXPECT_EQ(page->EventCursor(), static_cast<int>(c.Stored.size()));
        // After each event the list selects its newest row.
        EXPECT_EQ(page->EventList().CurSel(), page->EventList().Count() - 1) << "the last row is selected";
        Click(u"MR");
        EXPECT_FALSE(state.RecordingActive);
        const KeyRecord stored = StoredRecord(0, key);
        EXPECT_EQ(EventsOf(stored), c.Stored);
        EXPECT_EQ(stored.ButtonFunction, static_cast<std::uint8_t>(ButtonFunction::Macro));
        EXPECT_EQ(page->EventRows().size(), c.Stored.size());
        // A start sends (4, 0) to the device host and a stop sends (4, 1), in that order.
        EXPECT_EQ(deviceHost.Only(message::SetModeOrRecording),
                  (std::vector<PeerMessage>{{message::SetModeOrRecording, 4, 0}, {message::SetModeOrRecording, 4, 1}}));
        // A recording saved by the stop asks the device host to reload exactly once.
        EXPECT_EQ(deviceHost.Only(message::ReloadSettings),
                  (std::vector<PeerMessage>{{message::ReloadSettings, 0, 0}}));
        EXPECT_TRUE(state.UndoAvailable);
        // The key that was recorded stays selected after the stop.
        EXPECT_EQ(state.CurrentKeyIndex, key) << "the key clicked is selected again";
    }
}

TEST_F(AssignKeysRecordingTest, RandomDelaysLieWithinTheirBoundAndRowsShowEachEvent)
{
    Seeded(0, 0).DelayType = static_cast<std::uint8_t>(DelayType::RandomDelay);
    Seeded(0, 0).RandomDelayTime = 100;
    Open();
    RecordInto(0);
    // Twenty hooks alternate between a press and a release of K with no clock advance between
    // them; a random delay still goes between each pair, giving 20 key events and 19 delays, 39 in
    // all.
    for (int i = 0; i < 20; ++i) Hook('K', i % 2 == 1);
    const KeyRecord& record = *page->SelectedRecord();
    ASSERT_EQ(EventCount(record), 39u);
    std::set<std::uint16_t> drawn;
    // The delays sit at odd indexes 1 to 37.
    for (std::size_t i = 1; i < 39; i += 2) {
        ASSERT_EQ(record.MacroInfo[i].Code, DelayEventCode);
        EXPECT_GE(record.MacroInfo[i].Value, 2);
        EXPECT_LE(record.MacroInfo[i].Value, 101);
        drawn.insert(record.MacroInfo[i].Value);
        EXPECT_EQ(page->EventRows()[i], (EventRow{DelayRow(record.MacroInfo[i].Value), ItemKind::DelayItem}));
    }
    // Among 19 draws, more than one distinct value shows the delays are drawn, not fixed.
    EXPECT_GT(drawn.size(), 1u) << "drawn, not fixed";
    EXPECT_EQ(page->EventRows()[0], (EventRow{u"K", ItemKind::KeyPressItem}));
    // The press and the release of K share the text "K" and differ only in kind.
    EXPECT_EQ(page->EventRows()[2], (EventRow{u"K", ItemKind::KeyReleaseItem}));
}

TEST_F(AssignKeysRecordingTest, ARecordingWithoutKeysLeavesTheKeyAsStored)
{
    Seeded(0, 5) = MacroOf({Press('Q'), Release('Q')});
    // The ButtonID is set so the seeded record matches the key it is stored under.
    Seeded(0, 5).ButtonID = 5;
    Open();
    RecordInto(5);
    // Choosing the target empties its macro in memory for as long as the recording lasts.
    EXPECT_EQ(EventCount(*page->SelectedRecord()), 0u) << "the target's old macro is gone while recording";
    EXPECT_TRUE(page->EventRows().empty());
    Click(u"MR");
    // A stop with no keys recorded puts the old macro back, both in the registry and in memory,
    // and leaves nothing to undo.
    EXPECT_EQ(EventsOf(StoredRecord(0, 5)), (std::vector<MacroEvent>{Press('Q'), Release('Q')}));
    EXPECT_EQ(EventsOf(*page->SelectedRecord()), (std::vector<MacroEvent>{Press('Q'), Release('Q')}));
    EXPECT_FALSE(state.UndoAvailable);
    EXPECT_EQ(state.CurrentKeyIndex, 5);

    // A key before any target is chosen ends the recording.
    Click(u"MR");
    // With recording on but no target chosen, a key from the hook library ends the recording.
    Hook('A', false);
    EXPECT_FALSE(state.RecordingActive);
}

TEST_F(AssignKeysRecordingTest, ThePanesAddFunctionsAndDelaysToTheRecording)
{
    Seeded(0, 1).DelayType = static_cast<std::uint8_t>(DelayType::NoDelay);
    // With NoDelay, the only delay this key gets is the 75 ms inserted from the pane.
    Seeded(0, 1).InsertDelayTime = 75;
    Open();
    Click(u"DELAY");
    RecordInto(1);
    // Inserting a delay into an empty recording adds nothing.
    ClickPane(u"DELAYOPTION", u"ADDDELAY");
    EXPECT_TRUE(page->EventRows().empty()) << "no delay before the first event";
    Hook('A', false);
    // After A's press the same click inserts Delay(75).
    ClickPane(u"DELAYOPTION", u"ADDDELAY");
    Click(u"ADVANCED");
    ClickPane(u"ADVANCEDOPTION", u"BASIC");
    // The first row of the menu that BASIC opens picks the function that ADDBASIC then adds.
    ClickMenuRow(0, CAdvancedOption::MenuRowHeight);
    ClickPane(u"ADVANCEDOPTION", u"ADDBASIC");
    EXPECT_TRUE(state.RecordingActive) << "a function does not end the recording";
    EXPECT_EQ(EventsOf(*page->SelectedRecord()), (std::vector<MacroEvent>{Press('A'), Delay(75), {0xC2, 0, 0}}));
    EXPECT_EQ(page->EventRows().back().Kind, ItemKind::FunctionItem);
    Click(u"MR");
    EXPECT_EQ(EventsOf(StoredRecord(0, 1)), (std::vector<MacroEvent>{Press('A'), Delay(75), {0xC2, 0, 0}}));

    // The delays go from the list in memory; the next saved change stores that.
    platform::PostMessage(page->Handle(), RemoveDelaysMessage, 1, 0);
    // The message only removes the delays held in memory; nothing is saved.
    Settle();
    EXPECT_EQ(EventsOf(*page->SelectedRecord()), (std::vector<MacroEvent>{Press('A'), {0xC2, 0, 0}}));
    EXPECT_EQ(EventsOf(StoredRecord(0, 1)), (std::vector<MacroEvent>{Press('A'), Delay(75), {0xC2, 0, 0}}));
    // The list drops its delay row along with the event.
    EXPECT_EQ(page->EventRows().size(), 2u);
}

TEST_F(AssignKeysRecordingTest, WithoutDelaysTheLastEntryTakesAKeyAndThenTheRecordingStops)
{
    // NoDelay: 1 free slot takes the press.
    FillToTheEnd(DelayType::NoDelay, MacroEventCapacity - 1);
}

TEST_F(AssignKeysRecordingTest, WithDelaysTheLastTwoEntriesTakeADelayAndAKeyAndThenTheRecordingStops)
{
    // DefaultDelay: 2 free slots take a delay and the press.
    FillToTheEnd(DelayType::DefaultDelay, MacroEventCapacity - 2);
}

TEST_F(AssignKeysRecordingTest, AHostRecordingIsTakenOverAndGoesOn)
{
    Seeded(1, 4).DelayType = static_cast<std::uint8_t>(DelayType::RecordedDelay);
    // The device host left mode 1, key 4 recording, with three events already in the registry.
    LeaveHostRecording(4, 1, {Press('A'), Delay(80), Release('A')});
    deviceHost.Destroy();
    RecordingDeviceHost recordingHost;
    Open();
    EXPECT_TRUE(state.RecordingActive);
    EXPECT_EQ(state.CurrentKeyIndex, 4);
    // Adopting the recording also switches the page to the mode it names.
    EXPECT_EQ(state.Settings.CurrentMode, 1u);
    EXPECT_EQ(RowTexts(), (std::vector<std::u16string>{u"A", DelayRow(80), u"A"}));
    // The adopted events are stored and the key made a macro as soon as the page opens, before any
    // stop.
    EXPECT_EQ(EventsOf(StoredRecord(1, 4)), (std::vector<MacroEvent>{Press('A'), Delay(80), Release('A')}))
        << "stored at once";
    EXPECT_EQ(StoredRecord(1, 4).ButtonFunction, static_cast<std::uint8_t>(ButtonFunction::Macro));

    // Since key 4 uses recorded delays, the 300 ms between the take-over and B's press is stored
    // as Delay(300).
    Advance(300ms);
    Hook('B', false);
    Click(u"MR");
    EXPECT_EQ(EventsOf(StoredRecord(1, 4)),
              (std::vector<MacroEvent>{Press('A'), Delay(80), Release('A'), Delay(300), Press('B')}));
}

TEST_F(AssignKeysRecordingTest, AHostRecordingNamingNoKeyWaitsForOne)
{
    // Key 99 and mode 7 name nothing the page takes up, so the recording goes on with no target
    // and the mode stays 0.
    LeaveHostRecording(99, 7, {Press('A')});
    deviceHost.Destroy();
    RecordingDeviceHost recordingHost;
    Open();
    EXPECT_TRUE(state.RecordingActive);
    EXPECT_EQ(state.CurrentKeyIndex, -1);
    EXPECT_EQ(state.Settings.CurrentMode, 0u);
    EXPECT_TRUE(page->EventRows().empty());
}

TEST_F(AssignKeysRecordingTest, TheEventListsMenuAndDelayEditorEditTheStoredMacro)
{
    KeyRecord seeded = MacroOf({Press('A'), Delay(80), Release('A')});
    seeded.ButtonID = 2;
    Seeded(0, 2) = seeded;
    KeyRecord full = MacroOf({});
    // Every slot of key 3 holds a delay, so any insert on it finds no free slot.
    std::fill(std::begin(full.MacroInfo), std::end(full.MacroInfo), Delay(10));
    full.ButtonID = 3;
    Seeded(0, 3) = full;
    Open();
    ClickKey(2);
    struct Edit {
        const char* What;
        int Row;
        EventCommand Command;
        std::vector<DialogDriver::Step> Answers;
        std::vector<MacroEvent> Stored;
        // Only the cancelled insert saves nothing; a cancelled change still saves.
        bool Saved = true;
    };
    const Edit edits[] = {
        {"a delay after the first row",
         0,
         EventCommand::InsertDelay,
         {},
         {Press('A'), Delay(50), Delay(80), Release('A')}},
        {"B pressed after the last row",
         3,
         EventCommand::InsertKeyPress,
         {AnswerSingleKey('B', u"BTN_OK")},
         {Press('A'), Delay(50), Delay(80), Release('A'), Press('B')}},
        {"C released after the first row",
         0,
         EventCommand::InsertKeyRelease,
         {AnswerSingleKey('C', u"BTN_OK")},
         {Press('A'), Release('C'), Delay(50), Delay(80), Release('A'), Press('B')}},
        {"an insert cancelled",
         0,
         EventCommand::InsertKeyPress,
         {AnswerSingleKey('E', u"BTN_CANCEL")},
         {Press('A'), Release('C'), Delay(50), Delay(80), Release('A'), Press('B')},
         false},
        {"B changed to D, still a press",
         5,
         EventCommand::ChangeKey,
         {AnswerSingleKey('D', u"BTN_OK")},
         {Press('A'), Release('C'), Delay(50), Delay(80), Release('A'), Press('D')}},
        {"a change cancelled is saved all the same",
         1,
         EventCommand::ChangeKey,
         {AnswerSingleKey(0, u"BTN_CANCEL")},
         {Press('A'), Release('C'), Delay(50), Delay(80), Release('A'), Press('D')}},
        {"the first delay deleted",
         2,
         EventCommand::Delete,
         {},
         {Press('A'), Release('C'), Delay(80), Release('A'), Press('D')}},
    };
    // Each edit builds on the stored result of the one before.
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.What);
        // Clears kept messages so that the reload count checked below belongs to this edit alone.
        Forget();
        // Inserts go after the chosen row. ChangeKey keeps whether the event is a press or a
        // release, and an inserted delay is 50 ms.
        WithDialogs(edit.Answers, [&] { ChooseOnRow(edit.Row, edit.Command); });
        KeyRecord expected = seeded;
        // The expected record is the seeded one with its events replaced and the rest zeroed, so
        // SameBytes also proves that every other field, and the padding after the events, is left
        // as it was.
        std::memset(expected.MacroInfo, 0, sizeof expected.MacroInfo);
        std::copy(edit.Stored.begin(), edit.Stored.end(), expected.MacroInfo);
        // On a mismatch, the stored events are printed.
        EXPECT_TRUE(SameBytes(StoredRecord(0, 2), expected)) << ::testing::PrintToString(EventsOf(StoredRecord(0, 2)));
        EXPECT_EQ(page->EventCursor(), static_cast<int>(edit.Stored.size()));
        EXPECT_EQ(page->EventRows().size(), edit.Stored.size());
        EXPECT_EQ(deviceHost.Only(message::ReloadSettings).size(), edit.Saved ? 1u : 0u);
    }
    EXPECT_EQ(RowTexts(), (std::vector<std::u16string>{u"A", u"C", DelayRow(80), u"A", u"D"}));

    // The delay editor takes seven digits; the event holds at most 65535 ms.
    Forget();
    // Row 2 is the Delay(80) left after the edits.
    ChooseOnRow(2, EventCommand::EditDelay);
    ASSERT_TRUE(page->EventList().IsDelayEditorOpen());
    // Only a value committed with Enter is saved.
    EXPECT_TRUE(deviceHost.Only(message::ReloadSettings).empty()) << "opening the editor saves nothing";
    Type(u"99999");
    PressKey(platform::VK_RETURN);
    EXPECT_FALSE(page->EventList().IsDelayEditorOpen());
    const KeyRecord stored = StoredRecord(0, 2);
    EXPECT_EQ(EventCount(stored), 5u);
    // 99999 does not fit in the event, so it is stored as 65535, its highest value; the count
    // stays at 5.
    EXPECT_EQ(stored.MacroInfo[2], Delay(65535));
    EXPECT_EQ(page->EventRows()[2], (EventRow{DelayRow(65535), ItemKind::DelayItem}));
    EXPECT_EQ(deviceHost.Only(message::ReloadSettings), (std::vector<PeerMessage>{{message::ReloadSettings, 0, 0}}));

    // A full list takes no insert: the page warns and keeps the stored macro.
    ClickKey(3);
    for (const EventCommand command : {EventCommand::InsertDelay, EventCommand::InsertKeyRelease}) {
        Forget();
        std::u16string warned;
        // Any insert on a full list gives the warning in place of the single-key dialog: no step
        // answers that dialog, so if it did show, the driver would cancel it and the test would
        // fail.
        WithDialogs({{"Warning", [&] { warned = AnswerWarning(u"BTN_EXIT"); }}}, [&] { ChooseOnRow(0, command); });
        EXPECT_EQ(warned, files.LoadText(u"AssignKeys", u"warn_1"));
        // The full record is left byte for byte as it was, and no reload is sent.
        EXPECT_TRUE(SameBytes(StoredRecord(0, 3), full));
        EXPECT_TRUE(deviceHost.Only(message::ReloadSettings).empty());
    }
}

TEST_F(AssignKeysRecordingTest, TheKeyboardsRecordKeysStartAndStopARecording)
{
    const KeyRecord old = [] {
        KeyRecord record = MacroOf({Press('Q'), Release('Q')}, DelayType::NoDelay);
        record.ButtonID = 4;
        return record;
    }();
    // With NoDelay, key 2's recording holds only A's press and release.
    Seeded(0, 2).DelayType = static_cast<std::uint8_t>(DelayType::NoDelay);
    Seeded(0, 4) = old;
    Open();
    // Key 1 is selected first, so the test can tell whether the selection comes back after the
    // stop.
    ClickKey(1);
    const auto keyboard = [&](int code) {
        // Calls the page host directly with the code the device host reports, rather than going
        // through a window message.
        pageHost->ProcessFunction(message::KeyEvent, code, 0);
        Settle();
    };
    const std::vector<PeerMessage> started{{message::SetModeOrRecording, 4, 0}};
    // Stopped holds both messages because nothing is cleared between the start and the stop.
    const std::vector<PeerMessage> stopped{{message::SetModeOrRecording, 4, 0}, {message::SetModeOrRecording, 4, 1}};

    Forget();
    // The record key starts a recording with no target chosen yet.
    keyboard(246);
    EXPECT_TRUE(state.RecordingActive);
    EXPECT_EQ(state.CurrentKeyIndex, -1) << "the target is chosen next";
    EXPECT_TRUE(page->Controls().Record.IsPressed());
    // A second start sends nothing new.
    keyboard(246);
    EXPECT_EQ(deviceHost.Only(message::SetModeOrRecording), started) << "a second start is not a new recording";
    // After these two codes, the test expects key 2 as the target.
    keyboard(210);
    keyboard(212);
    EXPECT_EQ(state.CurrentKeyIndex, 2) << "once chosen, the keyboard's G-keys are the macro's own";
    Hook('A', false);
    Hook('A', true);
    // The stop saves the events, makes key 2 a macro, reloads the device host once and selects key
    // 1 again.
    keyboard(247);
    EXPECT_FALSE(state.RecordingActive);
    EXPECT_FALSE(page->Controls().Record.IsPressed());
    EXPECT_EQ(EventsOf(StoredRecord(0, 2)), (std::vector<MacroEvent>{Press('A'), Release('A')}));
    EXPECT_EQ(StoredRecord(0, 2).ButtonFunction, static_cast<std::uint8_t>(ButtonFunction::Macro));
    EXPECT_EQ(deviceHost.Only(message::SetModeOrRecording), stopped);
    EXPECT_EQ(deviceHost.Only(message::ReloadSettings), (std::vector<PeerMessage>{{message::ReloadSettings, 0, 0}}));
    EXPECT_EQ(state.CurrentKeyIndex, 1) << "the key clicked before is selected again";
    // A stop with no recording under way sends nothing.
    keyboard(247);
    EXPECT_EQ(deviceHost.Only(message::SetModeOrRecording), stopped) << "no recording to stop";

    // Stopped without keys, the target keeps its stored macro.
    Forget();
    // A new start; since the kept messages were cleared just before, the same started-then-stopped
    // pair is expected again.
    keyboard(246);
    keyboard(212);
    // The target chosen by this code has an empty macro in memory while recording.
    EXPECT_EQ(EventCount(*page->SelectedRecord()), 0u);
    keyboard(247);
    EXPECT_FALSE(state.RecordingActive);
    EXPECT_TRUE(SameBytes(StoredRecord(0, 4), old));
    // A stop with no keys puts the old bytes back in the registry and in the in-memory image.
    EXPECT_TRUE(SameBytes(state.Settings.Image.Records[0][4], old)) << "the stored macro is back in memory";
    EXPECT_EQ(deviceHost.Only(message::SetModeOrRecording), stopped);
}

}  // namespace
}  // namespace q72::test
