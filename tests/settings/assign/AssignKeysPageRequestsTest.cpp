// The Assign-keys page's assignments from the advanced pane (basic functions, a single
// key, a program), the key menu's import and export, and its notifications: playing
// keys and the keyboard's absence, with the test clock. Driven by clicks and keys at
// the installed skin's coordinates through the real page host.
#include "platform/Environment.h"
#include "platform/VirtualKeys.h"
#include "platform/test/TestClock.h"
#include "platform/ui/controls/FileDialog.h"
#include "settings/assign/CSingleKey.h"
#include "settings/assign/MacroFile.h"
#include "tests/settings/assign/AssignPageFixture.h"
#include "tests/settings/frame/TestInstall.h"
#include "tests/support/PrivateRuntime.h"

#include <fstream>

namespace q72::test {
namespace {

// The returned pointer is kept only so registration runs at static initialisation; gtest owns the
// environment and sets it up before any test.
const auto* const privateRuntime = ::testing::AddGlobalTestEnvironment(new PrivateRuntime);

// Row r of a key or pane menu is clicked at its top + r * 29 + 14; row 4 is 130 px down.
constexpr int MenuRowHeight = 29;

// A folder of the test's own, removed at the end.
class ScratchFolder {
public:
    // The process id in the name keeps concurrent test runs apart; the folder and all its contents
    // are removed on destruction.
    ScratchFolder() : path_(std::filesystem::temp_directory_path() / ("q72-assign-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

class AssignKeysRequestsTest : public AssignPageFixture {
protected:
    // Chooses a row of the advanced pane's basic or advanced menu and adds it to the key.
    void ChooseAndAdd(std::u16string_view menu, int row)
    {
        ClickPane(u"ADVANCEDOPTION", menu);
        // The row click goes through the fixture helper with this height.
        ClickMenuRow(row, MenuRowHeight);
        // The add click is only injected, without pumping, so any modal dialog it opens runs
        // inside the WithDialogs answers.
        ScreenClickPane(menu == u"BASIC" ? u"ADDBASIC" : u"ADDADVANCED");
    }
    // The add button's click, injected only: what it starts may be a modal dialog.
    void ScreenClickPane(std::u16string_view element)
    {
        const ui::Rect r = Entry(element, u"ADVANCEDOPTION").Rectangle();
        // The element's skin rectangle is relative to the pane; its centre is offset by the pane's
        // position, so a rectangle (10, 20, 30, 40) is clicked at pane (20, 30).
        screen->Click(
            OnScreen({OptionPanePosition.x + (r.left + r.right) / 2, OptionPanePosition.y + (r.top + r.bottom) / 2}));
    }
    template <typename Dialog>
    Dialog* Shown(const char* name)
    {
        // dynamic_cast gives null when the named window is not that kind of widget.
        return dynamic_cast<Dialog*>(ui::Widget::FromHandle(platform::FindWindowByName(name)));
    }
    // Chooses a file in the open file dialog by typing its full path.
    std::function<void()> ChooseFile(const std::filesystem::path& file, std::filesystem::path* shownFolder = nullptr)
    {
        // The returned step runs while the file dialog is modal: it optionally records the folder
        // shown, types the full path and accepts with Return.
        return [this, file, shownFolder] {
            if (shownFolder) *shownFolder = Shown<ui::FileDialog>("Open")->Folder();
            screen->TypeText(Utf8ToUtf16(file.string()));
            screen->TypeKey(platform::VK_RETURN, u"\r");
        };
    }
    std::function<void()> CancelFile()
    {
        // Escape cancels the open dialog.
        return [this] { screen->TypeKey(platform::VK_ESCAPE, u"\x1b"); };
    }
};

KeyRecord LongMacro(int key, std::size_t events)
{
    KeyRecord record = DefaultKeyRecord(static_cast<std::uint8_t>(key));
    // Each of the first events entries gets the same code, with the last field alternating 1 and
    // 0; events must not exceed the MacroInfo array's length.
    record.ButtonFunction = static_cast<std::uint8_t>(ButtonFunction::Macro);
    for (std::size_t i = 0; i < events; ++i)
        record.MacroInfo[i] = MacroEvent{0x41, 0, static_cast<std::uint16_t>(i % 2 == 0 ? 1 : 0)};
    return record;
}

TEST_F(AssignKeysRequestsTest, EachBasicFunctionReplacesTheListAndUndoTakesItBack)
{
    // Key 3 holds a long macro to be replaced; key 4 is filled to capacity for the last check.
    const KeyRecord before = LongMacro(3, 1359);
    Seeded(0, 3) = before;
    Seeded(0, 4) = LongMacro(4, MacroEventCapacity);
    Open();
    ClickKey(3);
    Click(u"ADVANCED");
    ASSERT_TRUE(page->AdvancedPane().IsVisible());
    struct Choice {
        std::u16string_view Menu;
        int Row;
        std::uint8_t Code;
    } choices[] = {
        {u"BASIC", 0, 0xC2},    {u"BASIC", 1, 0xC3},    {u"BASIC", 2, 0xC1},    {u"BASIC", 3, 0xC4},
        {u"BASIC", 4, 0xC5},    {u"BASIC", 5, 0xC6},    {u"BASIC", 6, 0xC7},    {u"BASIC", 7, 0xC8},
        {u"ADVANCED", 0, 0xD0}, {u"ADVANCED", 1, 0xD1}, {u"ADVANCED", 2, 0xD2}, {u"ADVANCED", 3, 0xD3},
        {u"ADVANCED", 4, 0xD4},
    };
    for (const Choice& choice : choices) {
        SCOPED_TRACE(choice.Code);
        // Forget clears what was recorded so far, so each choice's messages are checked alone.
        Forget();
        ChooseAndAdd(choice.Menu, choice.Row);
        Settle();
        KeyRecord expected = before;
        // The whole list is zeroed so that only the first entry, holding the choice's code,
        // differs from before.
        std::memset(expected.MacroInfo, 0, sizeof expected.MacroInfo);
        expected.MacroInfo[0] = MacroEvent{choice.Code, 0, 0};
        EXPECT_TRUE(SameBytes(StoredRecord(0, 3), expected));
        // Each saved change sends one ReloadSettings to the device host.
        EXPECT_EQ(deviceHost.Only(message::ReloadSettings),
                  (std::vector<PeerMessage>{{message::ReloadSettings, 0, 0}}));
        ASSERT_EQ(page->EventRows().size(), 1u);
        // The cursor sits after the single new event.
        EXPECT_EQ(page->EventCursor(), 1);
        // Cancel restores the long macro and puts the cursor back at its end, 1359.
        Click(u"BTN_CANCEL");
        EXPECT_TRUE(SameBytes(StoredRecord(0, 3), before));
        EXPECT_EQ(page->EventCursor(), 1359);
    }

    // A full list takes no more.
    ClickKey(4);
    // Key 4's list is full, so adding stores nothing and sends no reload.
    ASSERT_EQ(page->EventCursor(), static_cast<int>(MacroEventCapacity));
    Forget();
    ChooseAndAdd(u"BASIC", 0);
    Settle();
    EXPECT_TRUE(deviceHost.Only(message::ReloadSettings).empty());
    EXPECT_TRUE(SameBytes(StoredRecord(0, 4), LongMacro(4, MacroEventCapacity)));
}

TEST_F(AssignKeysRequestsTest, ASingleKeyIsCapturedByItsDialog)
{
    const KeyRecord before = LongMacro(0, 4);
    Seeded(0, 0) = before;
    Open();
    Click(u"ADVANCED");
    // WithDialogs answers the single-key dialog by pressing Q and OK while the add click runs.
    WithDialogs({AnswerSingleKey('Q', u"BTN_OK")}, [&] { ChooseAndAdd(u"BASIC", 8); });
    KeyRecord expected = before;
    expected.ButtonFunction = static_cast<std::uint8_t>(ButtonFunction::SingleKey);
    expected.MacroInfo[0].Code = 'Q';
    // Only the function and the first code change; the rest of the old macro stays in the record.
    EXPECT_TRUE(SameBytes(StoredRecord(0, 0), expected)) << "only the function and the first code change";
    ASSERT_EQ(page->EventRows().size(), 1u);
    // The one row reads as the key label followed by " Q".
    EXPECT_EQ(page->EventRows()[0].Text, files.LoadText(u"AssignKeys", u"Key_Str") + u" Q");

    Click(u"BTN_CANCEL");
    EXPECT_TRUE(SameBytes(StoredRecord(0, 0), before));
    // Cancelled, the dialog changes nothing.
    Forget();
    // The basic choice is still the single key, so the add click reopens its dialog; cancelled,
    // nothing is saved or announced.
    WithDialogs({AnswerSingleKey(0, u"BTN_CANCEL")}, [&] { ScreenClickPane(u"ADDBASIC"); });
    EXPECT_TRUE(SameBytes(StoredRecord(0, 0), before));
    EXPECT_TRUE(deviceHost.Only(message::ReloadSettings).empty());
}

TEST_F(AssignKeysRequestsTest, AProgramIsChosenFromTheProgramFolderAndStoredWithItsName)
{
    ScratchFolder programs;
    std::ofstream(programs.Path() / "calc") << "#!/bin/sh\n";
    // The open dialog is expected to start in the folder named by PROGRAMFILES.
    ASSERT_TRUE(platform::SetEnvironmentVariable("PROGRAMFILES", programs.Path().string()));
    Open();
    ClickKey(2);
    Click(u"ADVANCED");
    std::filesystem::path opened;
    // Row 5 of the advanced menu picks a program through the open dialog.
    WithDialogs({{"Open", ChooseFile(programs.Path() / "calc", &opened)}}, [&] { ChooseAndAdd(u"ADVANCED", 5); });
    EXPECT_EQ(opened, programs.Path());
    const KeyRecord stored = StoredRecord(0, 2);
    EXPECT_EQ(stored.ButtonFunction, static_cast<std::uint8_t>(ButtonFunction::LaunchProgram));
    EXPECT_EQ(ReadTextField(stored.LaunchPath), Utf8ToUtf16((programs.Path() / "calc").string()));
    // The macro name is the chosen file's name.
    EXPECT_EQ(ReadTextField(stored.MacroName), u"calc");
    EXPECT_EQ(page->Controls().MacroName.Caption(), u"calc");
    EXPECT_EQ(deviceHost.Only(message::ReloadSettings).size(), 1u);

    // A program key opens where its program lies; cancelled, nothing changes.
    std::filesystem::create_directories(programs.Path() / "other");
    // PROGRAMFILES now points elsewhere, yet a key that already has a program must open in that
    // program's folder.
    ASSERT_TRUE(platform::SetEnvironmentVariable("PROGRAMFILES", (programs.Path() / "other").string()));
    Forget();
    WithDialogs({{"Open",
                  [&] {
                      opened = Shown<ui::FileDialog>("Open")->Folder();
                      CancelFile()();
                  }}},
                [&] { ScreenClickPane(u"ADDADVANCED"); });
    EXPECT_EQ(opened, programs.Path());
    EXPECT_TRUE(SameBytes(StoredRecord(0, 2), stored));
    EXPECT_TRUE(deviceHost.Only(message::ReloadSettings).empty());

    // Key 3 has no program; without PROGRAMFILES the dialog must open in /usr/bin.
    ASSERT_TRUE(platform::UnsetEnvironmentVariable("PROGRAMFILES"));
    ClickKey(3);
    WithDialogs({{"Open",
                  [&] {
                      opened = Shown<ui::FileDialog>("Open")->Folder();
                      CancelFile()();
                  }}},
                [&] { ScreenClickPane(u"ADDADVANCED"); });
    EXPECT_EQ(opened, "/usr/bin") << "without ProgramFiles";
}

TEST_F(AssignKeysRequestsTest, ADoubleClickInAProgramKeysListChoosesItsProgramAgain)
{
    ScratchFolder programs;
    std::ofstream(programs.Path() / "calc") << "#!/bin/sh\n";
    KeyRecord program = DefaultKeyRecord(2);
    program.ButtonFunction = static_cast<std::uint8_t>(ButtonFunction::LaunchProgram);
    WriteTextField(program.LaunchPath, Utf8ToUtf16((programs.Path() / "old").string()));
    WriteTextField(program.MacroName, u"old");
    Seeded(0, 2) = program;
    const KeyRecord macro = LongMacro(0, 2);
    Seeded(0, 0) = macro;
    Open();
    // Double-clicks the centre of a list row, in screen coordinates.
    const auto doubleClickRow = [&](int row) {
        const ui::Rect r = page->EventList().GetItemRect(row);
        screen->DoubleClick(page->EventList().ClientToScreen({(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
    };

    // On a macro key a double click only selects the row: no dialog, nothing saved.
    Forget();
    // A double click on the seeded macro key only selects row 1; no dialog opens, so nothing is
    // saved.
    doubleClickRow(1);
    Settle();
    EXPECT_EQ(page->EventList().CurSel(), 1);
    EXPECT_TRUE(SameBytes(StoredRecord(0, 0), macro));
    EXPECT_FALSE(state.UndoAvailable);
    EXPECT_TRUE(deviceHost.Only(message::ReloadSettings).empty());

    // Cancelled, the record stays as it was but is saved with its undo.
    ClickKey(2);
    Forget();
    std::filesystem::path opened;
    WithDialogs({{"Open",
                  [&] {
                      opened = Shown<ui::FileDialog>("Open")->Folder();
                      CancelFile()();
                  }}},
                [&] { doubleClickRow(0); });
    EXPECT_EQ(opened, programs.Path()) << "where the key's program lies";
    EXPECT_TRUE(SameBytes(StoredRecord(0, 2), program));
    EXPECT_TRUE(state.UndoAvailable);
    EXPECT_EQ(deviceHost.Only(message::ReloadSettings).size(), 1u);

    // Chosen, the device host hears of the new program, as of every saved change.
    Forget();
    WithDialogs({{"Open", ChooseFile(programs.Path() / "calc")}}, [&] { doubleClickRow(0); });
    const KeyRecord stored = StoredRecord(0, 2);
    EXPECT_EQ(ReadTextField(stored.LaunchPath), Utf8ToUtf16((programs.Path() / "calc").string()));
    EXPECT_EQ(ReadTextField(stored.MacroName), u"calc");
    std::u16string shown;
    for (const EventRow& row : page->EventRows()) shown += row.Text;
    // The list's rows together read as the launch label, a space and the new program's full path.
    EXPECT_EQ(shown, files.LoadText(u"AssignKeys", u"launch_Str") + u" " + ReadTextField(stored.LaunchPath));
    EXPECT_EQ(deviceHost.Only(message::ReloadSettings), (std::vector<PeerMessage>{{message::ReloadSettings, 0, 0}}));
}

TEST_F(AssignKeysRequestsTest, AnExportedKeyImportsIntoAnotherKeyWithThatKeysId)
{
    ScopedDataHome home;
    ScratchFolder folder;
    const KeyRecord burst = LongMacro(2, 6);
    Seeded(0, 2) = burst;
    Open();
    ClickKey(2);
    // The exported macro file.
    const std::filesystem::path file = folder.Path() / "g3.xml";
    WithDialogs({{"Save As",
                  [&] {
                      screen->TypeText(Utf8ToUtf16(file.string()));
                      screen->TypeKey(platform::VK_RETURN, u"\r");
                  }}},
                [&] {
                    RightClick(GKey(2));
                    const ui::Point corner = CBmpMenu::OpenMenu()->WindowRect().TopLeft();
                    // Key menu row 4 exports through a Save As dialog: 4 * 29 + 14 = 130 px below
                    // the menu's top.
                    screen->Click({corner.x + 50, corner.y + 4 * MenuRowHeight + 14});
                });
    KeyRecord exported{};
    ASSERT_TRUE(ImportMacroFile(file, exported));
    // The exported file keeps the id of the key it came from.
    EXPECT_EQ(exported.ButtonID, 2);
    EXPECT_EQ(platform::OpenKey(SettingsKey, store)->ReadString(RegistryValues::GKeyPath),
              Utf8ToUtf16((folder.Path() / "").string()))
        << "the next dialog opens there";

    ClickKey(6);
    Forget();
    WithDialogs({{"Open", ChooseFile(file)}}, [&] {
        RightClick(GKey(6));
        const ui::Point corner = CBmpMenu::OpenMenu()->WindowRect().TopLeft();
        // Key menu row 3 imports through the open dialog: 3 * 29 + 14 = 101 px below the menu's
        // top.
        screen->Click({corner.x + 50, corner.y + 3 * MenuRowHeight + 14});
    });
    KeyRecord expected = exported;
    // The imported record is the exported one with the id of the key it now belongs to.
    expected.ButtonID = 6;
    EXPECT_TRUE(SameBytes(StoredRecord(0, 6), expected));
    EXPECT_EQ(deviceHost.Only(message::ReloadSettings).size(), 1u);

    // A file that is not a macro file is refused and the key stays as it was.
    const std::filesystem::path profile = folder.Path() / "profile.xml";
    // A well-formed XML file with another root, which the import must refuse with a message box
    // answered by Return.
    std::ofstream(profile) << "<?xml version=\"1.0\"?><PROFILEINFO><Info>DravoProfile</Info></PROFILEINFO>";
    std::u16string refusal;
    WithDialogs({{"Open", ChooseFile(profile)},
                 {"MessageBox",
                  [&] {
                      refusal = u"shown";
                      screen->TypeKey(platform::VK_RETURN, u"\r");
                  }}},
                [&] {
                    RightClick(GKey(6));
                    const ui::Point corner = CBmpMenu::OpenMenu()->WindowRect().TopLeft();
                    screen->Click({corner.x + 50, corner.y + 3 * MenuRowHeight + 14});
                });
    EXPECT_EQ(refusal, u"shown");
    EXPECT_TRUE(SameBytes(StoredRecord(0, 6), expected));
}

}  // namespace
}  // namespace q72::test

namespace q72::test {
namespace {

// The page's timers on the test clock.
class AssignKeysTimersTest : public AssignPageFixture {
protected:
    // pageHost belongs to the base fixture, whose members outlive this class's clock and useClock;
    // resetting it here tears the page and its timers down while the test clock is still
    // installed.
    ~AssignKeysTimersTest() override { pageHost.reset(); }
    void Advance(std::chrono::milliseconds time)
    {
        clock.Advance(time);
        // Settling after each advance lets timers that fell due run before the next check.
        Settle();
    }
    std::vector<bool> PlayingKeys()
    {
        std::vector<bool> playing;
        // One flag per key, in the page's key order.
        for (const auto& key : page->Controls().GKeys) playing.push_back(key.IsPlaying());
        return playing;
    }

    void ClickWarning(std::u16string_view element)
    {
        CBitmapBtn* button = page->DeviceMissingWarning()->Button(element);
        // A fatal assertion returns only from this helper.
        ASSERT_NE(button, nullptr);
        const ui::Rect r = button->WindowRect();
        screen->Click(button->ClientToScreen({r.Width() / 2, r.Height() / 2}));
        Settle();
    }

    platform::TestClock clock{0};
    platform::ScopedClock useClock{clock};
};

TEST_F(AssignKeysTimersTest, APlayingKeyBlinksUntilItsEndAndEndsByTheWatchWhenNoEndCanCome)
{
    Open();
    // Parameter 1 starts key 4 playing and 0 ends it.
    pageHost->ProcessFunction(message::KeyPlaying, 4, 1);
    Settle();
    EXPECT_EQ(PlayingKeys(), Only(KeyCount, 4));
    Advance(std::chrono::milliseconds(2000));
    // After 2000 ms the key has blinked once by its own timer.
    EXPECT_EQ(page->Controls().GKeys[4].BlinkCount(), 1) << "the key's own 2000 ms timer";
    pageHost->ProcessFunction(message::KeyPlaying, 4, 0);
    Settle();
    EXPECT_EQ(PlayingKeys(), std::vector<bool>(KeyCount, false));

    // A looping key plays as long as the device host says, however long that is.
    pageHost->ProcessFunction(message::KeyPlaying, 7, 1);
    Settle();
    // While the device host exists, 30 seconds pass with the key still playing.
    Advance(std::chrono::milliseconds(30000));
    EXPECT_EQ(PlayingKeys(), Only(KeyCount, 7));
    // Without the device host no end will come: the page's 1000 ms watch ends it.
    deviceHost.Destroy();
    // Once the device host is gone, the page's watch ends the playing key at exactly 1000 ms: 999
    // ms is not enough, one more is.
    Advance(std::chrono::milliseconds(999));
    EXPECT_EQ(PlayingKeys(), Only(KeyCount, 7));
    Advance(std::chrono::milliseconds(1));
    EXPECT_EQ(PlayingKeys(), std::vector<bool>(KeyCount, false));

    // Stray key numbers are ignored.
    pageHost->ProcessFunction(message::KeyPlaying, 18, 1);
    pageHost->ProcessFunction(message::KeyPlaying, -1, 1);
    Settle();
    EXPECT_EQ(PlayingKeys(), std::vector<bool>(KeyCount, false));
}

TEST_F(AssignKeysTimersTest, StoppingTheMacrosEndsEveryHighlightAndTellsTheDeviceHost)
{
    Open();
    for (const int key : {0, 9, 17}) pageHost->ProcessFunction(message::KeyPlaying, key, 1);
    Settle();
    Forget();
    // The stop command clears every playing key and sends one StopMacro to the device host.
    pageHost->ProcessFunction(plugin_command::StopMacro, 0, 0);
    Settle();
    EXPECT_EQ(PlayingKeys(), std::vector<bool>(KeyCount, false));
    EXPECT_EQ(deviceHost.Received, (std::vector<PeerMessage>{{message::StopMacro, 0, 0}}));
}

TEST_F(AssignKeysTimersTest, AKeyboardAbsentForFiveSecondsIsWarnedOfUntilItComesBackOrTheUserAnswers)
{
    Open();
    // Plugging in and then out starts the five-second count; playback and light-up are disabled at
    // once.
    Plug(true);
    Plug(false);
    EXPECT_FALSE(page->Controls().HardwarePlayback.IsEnabled());
    EXPECT_FALSE(page->Controls().LightUp.IsEnabled());
    // At 4999 ms no warning, at 5000 ms the warning appears with its text.
    Advance(std::chrono::milliseconds(4999));
    EXPECT_FALSE(page->IsDeviceMissingShown());
    Advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(page->IsDeviceMissingShown());
    EXPECT_EQ(page->DeviceMissingWarning()->MessageText(), files.LoadText(u"AssignKeys", u"warn_2"));
    // Twenty more seconds neither close it nor show another.
    Advance(std::chrono::milliseconds(20000));
    EXPECT_TRUE(page->IsDeviceMissingShown()) << "shown once";

    // Plugging back in hides the warning and enables light-up again.
    Plug(true);
    EXPECT_FALSE(page->IsDeviceMissingShown());
    EXPECT_TRUE(page->Controls().LightUp.IsEnabled());
    Advance(std::chrono::milliseconds(10000));
    EXPECT_FALSE(page->IsDeviceMissingShown());

    // Back within five seconds: no warning.
    Plug(false);
    Advance(std::chrono::milliseconds(3000));
    Plug(true);
    Advance(std::chrono::milliseconds(10000));
    EXPECT_FALSE(page->IsDeviceMissingShown());

    // Cancel closes it and hands nothing back.
    Plug(false);
    Advance(std::chrono::milliseconds(5000));
    ASSERT_TRUE(page->IsDeviceMissingShown());
    Forget();
    // Cancel closes the warning without any command to the host application.
    ClickWarning(u"BTN_CANCEL");
    EXPECT_FALSE(page->IsDeviceMissingShown());
    EXPECT_TRUE(HostCommands().empty());

    // OK saves and hands control back to the host application.
    Plug(true);
    Plug(false);
    Advance(std::chrono::milliseconds(5000));
    ASSERT_TRUE(page->IsDeviceMissingShown());
    Forget();
    const std::uint8_t marker[] = {1, 2, 3};
    // The marker is stored first, so the size check proves OK overwrote PreConfig with a full
    // ProfileDirectory.
    platform::OpenKey(SettingsKey, store)->SetBinary(RegistryValues::PreConfig, marker);
    ClickWarning(u"BTN_OK");
    EXPECT_FALSE(page->IsDeviceMissingShown());
    // OK sends exactly one close command to the host application.
    EXPECT_EQ(HostCommands(), std::vector<platform::WParam>{host_message::CloseCommand});
    EXPECT_EQ(platform::OpenKey(SettingsKey, store)->Query(RegistryValues::PreConfig)->Data.size(),
              sizeof(ProfileDirectory))
        << "saved";
}

}  // namespace
}  // namespace q72::test
