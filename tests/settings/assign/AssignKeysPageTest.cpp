// The Assign-keys page through the real page host on the headless display: keys,
// modes, names, brightness, hardware playback, OK and Undo, driven by clicks and
// keys at the installed skin's coordinates. Checks the registry's bytes and what
// reaches the device host and the host application.
#include "platform/VirtualKeys.h"
#include "tests/settings/assign/AssignPageFixture.h"
#include "tests/settings/device/RunningKeyboard.h"
#include "tests/support/PrivateRuntime.h"

namespace q72::test {
namespace {

// The runtime environment is registered with googletest at static initialisation, before any test
// of this file runs; googletest takes ownership of the object, and the returned pointer is kept
// only so that the registration happens.
const auto* const privateRuntime = ::testing::AddGlobalTestEnvironment(new PrivateRuntime);

using AssignKeysPageTest = AssignPageFixture;

// Starts from the key's default record, so fields the events and name do not touch keep their
// default bytes; events fill MacroInfo in order from slot 0.
KeyRecord Macro(int key, std::u16string_view name, std::initializer_list<MacroEvent> events)
{
    KeyRecord record = DefaultKeyRecord(static_cast<std::uint8_t>(key));
    record.ButtonFunction = static_cast<std::uint8_t>(ButtonFunction::Macro);
    std::size_t i = 0;
    for (const MacroEvent& event : events) record.MacroInfo[i++] = event;
    WriteTextField(record.MacroName, name);
    return record;
}

// Only the function and the path are set, so MacroName keeps the default record's value.
KeyRecord Launch(int key, std::u16string_view path)
{
    KeyRecord record = DefaultKeyRecord(static_cast<std::uint8_t>(key));
    record.ButtonFunction = static_cast<std::uint8_t>(ButtonFunction::LaunchProgram);
    WriteTextField(record.LaunchPath, path);
    return record;
}

TEST_F(AssignKeysPageTest, StartsWithG1SelectedInTheCurrentModeAndTellsTheDeviceHost)
{
    // The mode is set before Open, so the page opens on M3 (index 2) while the key still starts at
    // G1.
    settings.CurrentMode = 2;
    Open();
    EXPECT_EQ(deviceHost.Only(message::ChooseRecordTarget),
              (std::vector<PeerMessage>{{message::ChooseRecordTarget, 0, 0}}));
    // PressedKeys is compared with a vector that has exactly one pressed entry, at index 0, so no
    // other key button may be down.
    EXPECT_EQ(PressedKeys(), Only(KeyCount, 0));
    EXPECT_EQ(page->Controls().CurrentKey.Caption(), u"G1");
    EXPECT_EQ(state.CurrentKeyIndex, 0);
    EXPECT_TRUE(page->Controls().Modes[2].IsPressed());
    EXPECT_FALSE(page->Controls().Modes[0].IsPressed());
    EXPECT_TRUE(page->Controls().PaneTabs[0].IsPressed());
    EXPECT_TRUE(page->PlaybackPane().IsVisible());
    EXPECT_FALSE(page->DelayPane().IsVisible());
    EXPECT_FALSE(page->AdvancedPane().IsVisible());
    EXPECT_EQ(page->Controls().Profile.Caption(), u"Profile 1");
    EXPECT_FALSE(page->Controls().Undo.IsEnabled());
    // Without a keyboard the brightness and hardware playback cannot be used.
    EXPECT_FALSE(page->Controls().HardwarePlayback.IsEnabled());
    EXPECT_FALSE(page->Controls().LightUp.IsEnabled());
    EXPECT_EQ(page->Controls().LightPercent.Caption(), u"0%");

    // The second click on the same tab checks that the tabs act as a radio group, not as toggles.
    Click(u"DELAY");
    EXPECT_TRUE(page->DelayPane().IsVisible());
    EXPECT_FALSE(page->PlaybackPane().IsVisible());
    EXPECT_EQ(std::vector<bool>({page->Controls().PaneTabs[0].IsPressed(), page->Controls().PaneTabs[1].IsPressed(),
                                 page->Controls().PaneTabs[2].IsPressed()}),
              (std::vector<bool>{false, true, false}));
    Click(u"DELAY");
    EXPECT_TRUE(page->Controls().PaneTabs[1].IsPressed()) << "the shown pane's tab stays pressed";
}

TEST_F(AssignKeysPageTest, AssignedKeysShowTheSettedPicture)
{
    Seeded(0, 1) = Macro(1, u"Burst", {{0x41, 0, 1}, {0x41, 0, 0}});
    Open();
    const ui::Bitmap normal = LoadSkinPicture(files, u"Assign Keys_normal.jpg");
    const ui::Bitmap setted = LoadSkinPicture(files, u"Assign Keys_setted.jpg");
    // GKey(1) is the second key, G2, which is the only key seeded here, so it is the only one
    // drawn with the setted picture.
    const ui::Rect area = Entry(GKey(1)).Rectangle();
    // A point where the two pictures differ.
    ui::Point at{-1, -1};
    // Scans G2's rectangle row by row and stops at the first pixel where the normal and setted
    // skin pictures differ; the loop conditions end both loops once at.x is no longer negative.
    for (int y = area.top; y < area.bottom && at.x < 0; ++y)
        for (int x = area.left; x < area.right && at.x < 0; ++x)
            if (normal.ColourAt(x, y) != setted.ColourAt(x, y)) at = {x, y};
    ASSERT_GE(at.x, 0) << "the setted picture differs from the normal one on the key";
    // Reads the host window's back buffer at the same offset inside another key's rectangle,
    // shifted by the page's offset in its top-level window; for example, with at three pixels
    // right of area.left, key 4 is read three pixels right of its own left edge.
    const auto shown = [&](int key) {
        const ui::Point offset = page->OffsetInTopLevel();
        const ui::Rect r = Entry(GKey(key)).Rectangle();
        return hostWindow.BackBuffer().ColourAt(offset.x + r.left + at.x - area.left,
                                                offset.y + r.top + at.y - area.top);
    };
    EXPECT_EQ(shown(1), setted.ColourAt(at.x, at.y));
    // G5 has no assignment, so its pixel must match the normal picture at the matching point of
    // G5's own rectangle.
    EXPECT_EQ(shown(4), normal.ColourAt(at.x - area.left + Entry(GKey(4)).Left, at.y - area.top + Entry(GKey(4)).Top));

    // Another mode shows its own assignments.
    pageHost->ProcessFunction(message::KeyEvent, 242, 0);
    // The seeded macro lives in mode 0 only, so after the page host handles the mode code, G2
    // falls back to the normal picture.
    Settle();
    EXPECT_EQ(shown(1), normal.ColourAt(at.x, at.y));
}

TEST_F(AssignKeysPageTest, ClearingG5InM2StoresTheDefaultRecordAndUndoBringsItBack)
{
    const KeyRecord burst = Macro(4, u"Burst", {{0x41, 0, 1}, {0xFF, 0, 50}, {0x41, 0, 0}});
    Seeded(1, 4) = burst;
    Open();
    // Forget clears what the peers have recorded so far, so the expectations below see only what
    // the next click sends.
    Forget();
    Click(u"M2");
    // The device host gets the 1-based mode number, 2, while the page's own mode index stays 0.
    EXPECT_EQ(deviceHost.Received, (std::vector<PeerMessage>{{message::SetModeOrRecording, 2, 0}}));
    EXPECT_EQ(hostApplication.Received,
              (std::vector<PeerMessage>{{message::ProbePlugIn, 0, 0}, {message::KeyEvent, 242, 0}}));
    EXPECT_EQ(state.Settings.CurrentMode, 0u) << "the mode waits for the host application's code";
    // Only the code coming back through the page host moves CurrentMode to index 1.
    pageHost->ProcessFunction(message::KeyEvent, 242, 0);
    Settle();
    EXPECT_EQ(state.Settings.CurrentMode, 1u);
    EXPECT_TRUE(page->Controls().Modes[1].IsPressed());

    Forget();
    ClickKey(4);
    // Only a click records RestoreKeyIndex; three events give three rows, with the cursor placed
    // after the last one.
    EXPECT_EQ(deviceHost.Received, (std::vector<PeerMessage>{{message::ChooseRecordTarget, 4, 0}}));
    EXPECT_EQ(PressedKeys(), Only(KeyCount, 4));
    EXPECT_EQ(state.RestoreKeyIndex, 4);
    EXPECT_EQ(page->Controls().CurrentKey.Caption(), u"G5");
    EXPECT_EQ(page->Controls().MacroName.Caption(), u"Burst");
    EXPECT_EQ(page->EventRows().size(), 3u);
    EXPECT_EQ(page->EventCursor(), 3);

    // Asked first; Cancel keeps the key.
    Forget();
    // The warning handler answers Cancel and checks that the text shown is warn_5 from the skin's
    // AssignKeys texts.
    WithDialogs(
        {{"Warning", [&] { EXPECT_EQ(AnswerWarning(u"BTN_CANCEL"), files.LoadText(u"AssignKeys", u"warn_5")); }}}, [&] {
            RightClick(GKey(4));
            ASSERT_NE(page->PopupMenu(), nullptr);
            const ui::Point corner = CBmpMenu::OpenMenu()->WindowRect().TopLeft();
            // Menu rows are 29 pixels high, so 2 * 29 + 14 lands in the middle of the third row,
            // the clear entry.
            screen->Click({corner.x + 50, corner.y + 2 * 29 + 14});
        });
    EXPECT_TRUE(SameBytes(StoredRecord(1, 4), burst));
    EXPECT_TRUE(deviceHost.Only(message::ReloadSettings).empty());

    // With WarnDelBtn set to 0 in the registry, clearing goes ahead without the warning.
    platform::OpenKey(SettingsKey, store)->SetDword(RegistryValues::WarnDelBtn, 0);
    RightClick(GKey(4));
    ClickMenuRow(2, 29);
    EXPECT_TRUE(SameBytes(StoredRecord(1, 4), DefaultKeyRecord(4))) << "cleared without a question";
    EXPECT_EQ(deviceHost.Only(message::ReloadSettings), (std::vector<PeerMessage>{{message::ReloadSettings, 0, 0}}));
    EXPECT_TRUE(page->Controls().Undo.IsEnabled());
    EXPECT_TRUE(page->EventRows().empty());

    Forget();
    // BTN_CANCEL serves as Undo: it writes the saved record back and sends one ReloadSettings,
    // after which Undo is no longer available.
    Click(u"BTN_CANCEL");
    EXPECT_TRUE(SameBytes(StoredRecord(1, 4), burst));
    EXPECT_EQ(page->Controls().MacroName.Caption(), u"Burst");
    EXPECT_FALSE(state.UndoAvailable);
    EXPECT_FALSE(page->Controls().Undo.IsEnabled());
    EXPECT_EQ(deviceHost.Received, (std::vector<PeerMessage>{{message::ReloadSettings, 0, 0}}));
}

TEST_F(AssignKeysPageTest, ANameIsTakenByEnterAndByFocusLossAndDroppedByEscape)
{
    Seeded(0, 2) = Macro(2, u"Old", {{0x41, 0, 1}});
    Open();
    ClickKey(2);
    Forget();
    Click(u"EDIT_MACRONAME");
    ASSERT_TRUE(page->Controls().MacroName.IsEditing());
    // The undo copy is taken when editing starts, so Undo is already enabled before anything is
    // typed.
    EXPECT_TRUE(page->Controls().Undo.IsEnabled()) << "saved before the edit";
    Type(u"Jump");
    screen->TypeKey(platform::VK_RETURN, u"\r");
    Settle();
    EXPECT_FALSE(page->Controls().MacroName.IsEditing());
    EXPECT_EQ(ReadTextField(StoredRecord(0, 2).MacroName), u"Jump");
    EXPECT_EQ(page->Controls().MacroName.Caption(), u"Jump");
    // A new name changes only the stored record, so nothing is sent to the device host.
    EXPECT_TRUE(deviceHost.Only(message::ReloadSettings).empty()) << "a name is nothing the device host plays";

    Click(u"EDIT_MACRONAME");
    Type(u"Nope");
    screen->TypeKey(platform::VK_ESCAPE, u"\x1b");
    Settle();
    EXPECT_EQ(ReadTextField(StoredRecord(0, 2).MacroName), u"Jump");
    EXPECT_EQ(page->Controls().MacroName.Caption(), u"Jump");

    // Clicking another key takes the entry into the key it was typed for.
    Click(u"EDIT_MACRONAME");
    Type(u"Dash");
    // Selecting G6 commits the text to G2, the key it was typed for; G6's empty name is then
    // shown.
    ClickKey(5);
    EXPECT_EQ(ReadTextField(StoredRecord(0, 2).MacroName), u"Dash");
    EXPECT_EQ(ReadTextField(StoredRecord(0, 5).MacroName), u"");
    EXPECT_EQ(page->Controls().MacroName.Caption(), u"");

    // A press on the page's surface takes it in as well; Undo gives the name before the edit.
    ClickKey(2);
    Click(u"EDIT_MACRONAME");
    Type(u"Leap");
    // Page coordinates that the test takes as a point on the page's surface.
    ClickAt({600, 470});
    EXPECT_EQ(ReadTextField(StoredRecord(0, 2).MacroName), u"Leap");
    // The undo copy was taken when this edit started, after "Dash" had been committed, so Undo
    // gives back "Dash".
    Click(u"BTN_CANCEL");
    EXPECT_EQ(ReadTextField(StoredRecord(0, 2).MacroName), u"Dash");
    EXPECT_EQ(page->Controls().MacroName.Caption(), u"Dash");

    // Longer entries are held to the field's 40 characters.
    Click(u"EDIT_MACRONAME");
    // Fifty characters are typed; the stored field and the check below keep only the first 40.
    Type(std::u16string(50, u'x'));
    screen->TypeKey(platform::VK_RETURN, u"\r");
    Settle();
    EXPECT_EQ(ReadTextField(StoredRecord(0, 2).MacroName), std::u16string(40, u'x'));
}

TEST_F(AssignKeysPageTest, PasteKeepsTheTargetsButtonIdAndPasteBeforeCopyGivesZeros)
{
    const KeyRecord burst = Macro(0, u"Burst", {{0x41, 0, 1}, {0x41, 0, 0}});
    Seeded(0, 0) = burst;
    Open();
    ClickKey(1);
    RightClick(GKey(1));
    // Paste comes before any copy, so the target receives an all-zero record in which only
    // ButtonID is set to the target's id, 1.
    ClickMenuRow(1, 29);
    // Value-initialised, so every member is zero before ButtonID is set.
    KeyRecord zeros{};
    zeros.ButtonID = 1;
    EXPECT_TRUE(SameBytes(StoredRecord(0, 1), zeros));

    Forget();
    RightClick(GKey(0));
    // Row 0 is copy; taking it sends nothing and closes the menu.
    ClickMenuRow(0, 29);
    EXPECT_TRUE(deviceHost.Only(message::ReloadSettings).empty()) << "a copy saves nothing";
    EXPECT_EQ(page->PopupMenu(), nullptr) << "the choice closes the menu";

    // Code 243 moves the page to mode index 2, where the paste below is stored.
    pageHost->ProcessFunction(message::KeyEvent, 243, 0);
    Settle();
    RightClick(GKey(17));
    ClickMenuRow(1, 29);
    KeyRecord expected = burst;
    expected.ButtonID = 17;
    // The paste copies every byte of G1's record except ButtonID, which stays that of the target,
    // 17.
    EXPECT_TRUE(SameBytes(StoredRecord(2, 17), expected));
    EXPECT_TRUE(SameBytes(StoredRecord(0, 0), burst));
    EXPECT_EQ(page->Controls().MacroName.Caption(), u"Burst");
    // Only the paste reloads, since the copy was made after the last Forget and sent nothing.
    EXPECT_EQ(deviceHost.Only(message::ReloadSettings).size(), 1u);
}

TEST_F(AssignKeysPageTest, AProgramSummaryFillsRowsOf22Characters)
{
    // "Launch: " and the path: 45 and 44 characters.
    Seeded(0, 0) = Launch(0, u"/opt/tools/bin/" + std::u16string(22, u'c'));
    Seeded(0, 1) = Launch(1, u"/opt/tools/bin/" + std::u16string(21, u'c'));
    Open();
    // "Launch: " (8) plus "/opt/tools/bin/" (15) plus 22 characters makes 45, split into rows of
    // 22, 22 and a one-character row "c".
    const std::u16string text = u"Launch: /opt/tools/bin/" + std::u16string(22, u'c');
    ASSERT_EQ(page->EventRows().size(), 3u);
    EXPECT_EQ(page->EventRows()[0].Text, text.substr(0, 22));
    EXPECT_EQ(page->EventRows()[1].Text, text.substr(22, 22));
    EXPECT_EQ(page->EventRows()[2].Text, u"c");
    // A program summary puts the cursor on row 0, unlike a macro, where it follows the last event.
    EXPECT_EQ(page->EventCursor(), 0);
    ClickKey(1);
    ASSERT_EQ(page->EventRows().size(), 3u);
    // With 44 characters the two full rows take everything, and the split still adds a third,
    // empty row.
    EXPECT_EQ(page->EventRows()[2].Text, u"") << "a whole number of rows ends with an empty one";
}

TEST_F(AssignKeysPageTest, ModeButtonsWaitForTheHostApplicationsCode)
{
    Open();
    // The fixture's host application is destroyed, so this peer, built with 0, is the one that
    // receives; it records only the probe and no key code.
    HostApplicationPeer deaf(0);
    hostApplication.Destroy();
    Forget();
    Click(u"M3");
    EXPECT_EQ(deviceHost.Received, (std::vector<PeerMessage>{{message::SetModeOrRecording, 3, 0}}));
    EXPECT_EQ(deaf.Received, (std::vector<PeerMessage>{{message::ProbePlugIn, 0, 0}}));
    // No code comes back, so the mode and the pressed M1 button stay as they were.
    EXPECT_EQ(state.Settings.CurrentMode, 0u);
    EXPECT_TRUE(page->Controls().Modes[0].IsPressed());
    EXPECT_TRUE(hostWindow.HasFocus()) << "the keyboard focus goes back to the host window";
}

TEST_F(AssignKeysPageTest, BrightnessButtonsStepTheLevelAndTellItOnEvenAtTheEnds)
{
    platform::CreateKey(SettingsKey, store)->SetDword(RegistryValues::Light, 2);
    Open();
    // Level 2 of 3 is shown as 66%; from the steps below, levels 0 to 3 show 0%, 33%, 66% and
    // 100%.
    EXPECT_EQ(page->Controls().LightPercent.Caption(), u"66%");
    Click(u"BTN_LIGHTUP");
    EXPECT_EQ(StoredDword(RegistryValues::Light), 2u) << "no keyboard: the button is disabled";

    Plug(true);
    ASSERT_TRUE(page->Controls().LightUp.IsEnabled());
    // Each step clicks a button and gives the level expected after it; the repeats at 3 and at 0
    // check that the level is clamped and is still sent.
    struct Step {
        std::u16string_view Button;
        int Level;
        const char16_t* Shown;
    } steps[] = {{u"BTN_LIGHTUP", 3, u"100%"},  {u"BTN_LIGHTUP", 3, u"100%"}, {u"BTN_LIGHTDOWN", 2, u"66%"},
                 {u"BTN_LIGHTDOWN", 1, u"33%"}, {u"BTN_LIGHTDOWN", 0, u"0%"}, {u"BTN_LIGHTDOWN", 0, u"0%"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(Utf16ToUtf8(step.Button));
        Forget();
        Click(step.Button);
        EXPECT_EQ(StoredDword(RegistryValues::Light), static_cast<std::uint32_t>(step.Level));
        EXPECT_EQ(page->Controls().LightPercent.Caption(), step.Shown);
        EXPECT_EQ(deviceHost.Received,
                  (std::vector<PeerMessage>{{message::SetBrightness, static_cast<platform::WParam>(step.Level), 0}}));
        // The host application receives the probe and then 250 plus the level, for example 253 for
        // level 3.
        EXPECT_EQ(hostApplication.Received,
                  (std::vector<PeerMessage>{{message::ProbePlugIn, 0, 0},
                                            {message::KeyEvent, static_cast<platform::WParam>(250 + step.Level), 0}}));
    }

    // A level that comes back from the keyboard is shown and stored, and told to nobody.
    Forget();
    // Code 252 carries level 2 from the keyboard; it is stored and shown but not sent back to
    // either peer.
    pageHost->ProcessFunction(message::KeyEvent, 252, 0);
    Settle();
    EXPECT_EQ(page->LightLevel(), 2);
    EXPECT_EQ(page->Controls().LightPercent.Caption(), u"66%");
    EXPECT_EQ(StoredDword(RegistryValues::Light), 2u);
    EXPECT_TRUE(deviceHost.Received.empty());
    EXPECT_TRUE(hostApplication.Received.empty());
}

TEST_F(AssignKeysPageTest, HardwarePlaybackNeedsTheKeyboardAndNewEnoughFirmware)
{
    Open();
    EXPECT_FALSE(page->Controls().HardwarePlayback.IsEnabled()) << "no keyboard";
    Plug(true);
    ASSERT_TRUE(page->Controls().HardwarePlayback.IsEnabled());
    // Clicks the middle of the hardware playback button on screen and returns the warning text
    // answered, or "(no warning)" when no warning opens.
    const auto switchAnswering = [&](std::u16string_view button) {
        std::u16string shown = u"(no warning)";
        Forget();
        WithDialogs({{"Warning", [&] { shown = AnswerWarning(button); }}},
                    [&] { screen->Click(OnScreen(Middle(Entry(u"BTN_HWPLAYBACK").Rectangle()))); });
        return shown;
    };
    {
        // The inner scope ends this keyboard before the next one is created with 0x0005.
        RunningKeyboard keyboard(0x0004);
        // With 0x0004 the warning is warn_3 and the switch stays off whatever the answer.
        EXPECT_EQ(switchAnswering(u"BTN_EXIT"), files.LoadText(u"AssignKeys", u"warn_3"));
        EXPECT_FALSE(page->Controls().HardwarePlayback.IsPressed());
        EXPECT_EQ(StoredDirectory().HardwarePlayback, 0u);
        EXPECT_TRUE(deviceHost.Received.empty());
    }
    RunningKeyboard keyboard(0x0005);
    // With 0x0005 the warning is warn_4, a question; Cancel leaves hardware playback off.
    EXPECT_EQ(switchAnswering(u"BTN_CANCEL"), files.LoadText(u"AssignKeys", u"warn_4"));
    EXPECT_FALSE(page->Controls().HardwarePlayback.IsPressed()) << "declined";
    EXPECT_TRUE(deviceHost.Received.empty());

    // With WarnHwPb set to 0, the switch turns on without asking, stores 1 and sends one
    // ReloadSettings.
    platform::OpenKey(SettingsKey, store)->SetDword(RegistryValues::WarnHwPb, 0);
    Forget();
    Click(u"BTN_HWPLAYBACK");
    EXPECT_EQ(StoredDirectory().HardwarePlayback, 1u) << "on without a question";
    EXPECT_TRUE(page->Controls().HardwarePlayback.IsPressed());
    EXPECT_EQ(deviceHost.Received, (std::vector<PeerMessage>{{message::ReloadSettings, 0, 0}}));
    EXPECT_TRUE(state.UndoAvailable);

    Click(u"BTN_CANCEL");
    EXPECT_EQ(StoredDirectory().HardwarePlayback, 0u);
    EXPECT_FALSE(page->Controls().HardwarePlayback.IsPressed());

    // Switched by the page host (the keyboard's key or the host application): shown, told once.
    Forget();
    // SendMessage is synchronous; the page host answers 1, and Settle lets the page redraw before
    // the checks.
    EXPECT_EQ(platform::SendMessage(pageHost->Handle(), page_host_message::ToggleHardwarePlayback), 1);
    Settle();
    EXPECT_TRUE(page->Controls().HardwarePlayback.IsPressed());
    EXPECT_TRUE(page->Controls().Undo.IsEnabled());
    EXPECT_EQ(deviceHost.Only(message::ReloadSettings), (std::vector<PeerMessage>{{message::ReloadSettings, 0, 0}}));
}

TEST_F(AssignKeysPageTest, ProfilesSwitchedByTheHostAreShownAndThoseChosenHereAreToldToTheDeviceHost)
{
    // Profile 1's image, mode 0, key 0, is given its own macro so that the page's switch to it can
    // be seen.
    secondImage->Records[0][0] = Macro(0, u"Other", {{0x42, 0, 1}});
    Open();
    Forget();
    pageHost->ProcessFunction(message::ProfileSwitched, 1, 0);
    Settle();
    EXPECT_EQ(page->Controls().Profile.Caption(), u"Second");
    EXPECT_EQ(page->Controls().MacroName.Caption(), u"Other");
    EXPECT_EQ(StoredDword(RegistryValues::CurrentProfile), 1u);
    // A switch reported by the host is stored and shown only; nothing is sent to the device host.
    EXPECT_TRUE(deviceHost.Received.empty()) << "the device host switched it";

    Click(u"PROFILE");
    ASSERT_NE(page->ProfileMenu(), nullptr);
    const ui::Rect under = Entry(u"PROFILE").Rectangle();
    // The menu opens with its top-left corner at the bottom-left of the PROFILE control, in screen
    // coordinates.
    EXPECT_EQ(page->ProfileMenu()->WindowRect().TopLeft(), OnScreen({under.left, under.bottom}));
    const ui::Point corner = page->ProfileMenu()->WindowRect().TopLeft();
    // Half a row down from the corner is the first row, profile index 0.
    screen->Click({corner.x + 30, corner.y + CProfileMenu::RowHeight / 2});
    Settle();
    EXPECT_EQ(state.Settings.CurrentProfile, 0u);
    EXPECT_EQ(page->Controls().Profile.Caption(), u"Profile 1");
    EXPECT_EQ(page->ProfileMenu(), nullptr);
    EXPECT_EQ(StoredDword(RegistryValues::CurrentProfile), 0u);
    // A choice made here reaches the device host as ReloadSettings with 1 as its first parameter.
    EXPECT_EQ(deviceHost.Received, (std::vector<PeerMessage>{{message::ReloadSettings, 1, 0}}));

    // A stray 1282 naming no profile changes nothing.
    platform::PostMessage(page->Handle(), ProfileChangedMessage, 7, -1);
    Settle();
    EXPECT_EQ(state.Settings.CurrentProfile, 0u);
}

TEST_F(AssignKeysPageTest, TheKeyboardsKeysSelectKeysModesAndLevels)
{
    Open();
    struct Code {
        int Value;
        int Key;
        std::uint32_t Mode;
    } codes[] = {{210, 2, 0}, {223, 15, 0}, {232, 16, 0}, {233, 17, 0}, {242, 17, 1}, {224, 17, 1}, {241, 17, 0}};
    for (const Code& code : codes) {
        SCOPED_TRACE(code.Value);
        pageHost->ProcessFunction(message::KeyEvent, code.Value, 0);
        Settle();
        EXPECT_EQ(state.CurrentKeyIndex, code.Key);
        EXPECT_EQ(PressedKeys(), Only(KeyCount, static_cast<std::size_t>(code.Key)));
        EXPECT_EQ(state.Settings.CurrentMode, code.Mode);
    }
    // Keys selected by codes from the keyboard leave RestoreKeyIndex at 0.
    EXPECT_EQ(state.RestoreKeyIndex, 0) << "only a click sets the key a recording returns to";
}

TEST_F(AssignKeysPageTest, OkSavesAndHandsControlBack)
{
    Open();
    Forget();
    Click(u"BTN_OK");
    EXPECT_EQ(deviceHost.Received, (std::vector<PeerMessage>{{message::ReloadSettings, 0, 0}}));
    // OK reloads the device host's settings and then sends the host the close command.
    EXPECT_EQ(HostCommands(), std::vector<platform::WParam>{host_message::CloseCommand});
}

}  // namespace
}  // namespace q72::test
