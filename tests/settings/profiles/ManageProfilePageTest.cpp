// The Manage-profile page's list, selection, buttons, switches and the store into
// the keyboard, through the real page host (see ManageProfilePageFixture.h).
#include "tests/settings/profiles/ManageProfilePageFixture.h"

#include "settings/profiles/ProfileOperations.h"
#include "tests/settings/device/RunningKeyboard.h"
#include "tests/support/PrivateRuntime.h"

namespace q72::test {
namespace {

// gtest takes ownership of the environment and runs its SetUp before the first test; keeping the
// pointer in a namespace constant makes the registration happen during static initialisation.
const auto* const privateRuntime = ::testing::AddGlobalTestEnvironment(new PrivateRuntime);

// The tray program's window, keeping the standard messages it gets.
class TrayPeer : public platform::Window {
public:
    std::vector<platform::MessageId> Received;
    // The window is created under TrayWindowName, so the page's search for the tray program finds
    // this peer instead of a real one.
    TrayPeer() { EXPECT_TRUE(Create({"TrayPeer", std::string(TrayWindowName), {}, nullptr})); }

protected:
    platform::LResult WindowProc(platform::MessageId id, platform::WParam w, platform::LParam l) override
    {
        // Every message is recorded, including WM_CLOSE, which the tray test counts.
        Received.push_back(id);
        // WM_CLOSE is answered with 0 and not passed to the default procedure, so the close is
        // only recorded.
        return id == platform::WM_CLOSE ? 0 : DefaultWindowProc(id, w, l);
    }
};

TEST_F(ManageProfilePageTest, TheListShowsEveryProfileWithItsLockProgramAndTheMarks)
{
    Seed(3);
    // Locking entry 1 must show as the check box of row 1, and entry 2's program path as column 2
    // of row 2.
    settings.Directory.Entries[1].Locked = 1;
    WriteTextFieldUtf8(settings.Directory.Entries[2].ProgramPath, "game.exe");
    settings.CurrentProfile = 2;
    // LastSaveTo 1 must give row 1 the stored-row mark, separate from the selected row 2.
    platform::OpenKey(SettingsKey, store)->SetDword(RegistryValues::LastSaveTo, 1);
    Open();
    const CXListCtrl& list = page->Controls().List;
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Profile 1", "Profile 2", "Profile 3"}));
    EXPECT_EQ(list.Cell(0, 0).CheckState, 0);
    EXPECT_EQ(list.Cell(1, 0).CheckState, 1);
    EXPECT_EQ(list.ItemText(2, 2), u"game.exe");
    EXPECT_EQ(list.ItemText(0, 2), u"");
    EXPECT_EQ(list.SelectedRow(), 2);
    EXPECT_EQ(list.SavedRow(), 1);
    EXPECT_EQ(list.WindowRect(), ManageProfileControls::ListArea);
    EXPECT_EQ(list.GetItemRect(1).Height(), ManageProfileControls::RowHeight);
    EXPECT_FALSE(page->Controls().Undo.IsEnabled());
    EXPECT_FALSE(page->Controls().SaveToDevice.IsEnabled()) << "no keyboard";
    EXPECT_FALSE(page->Controls().HardwarePlayback.IsEnabled());
    EXPECT_TRUE(page->Controls().Tray.IsPressed()) << "DisableTray missing counts as on";

    // On the screen: the selected row's name on white, the stored row's on its blue,
    // another row's on black.
    const auto countIn = [&](int row, ui::Colour colour) {
        const ui::Point offset = page->OffsetInTopLevel();
        const ui::Point at = RowPoint(row);
        int found = 0;
        // Scans a box 140 pixels wide and 17 high around the row's point, shifted by the page's
        // offset because the back buffer belongs to the top-level window.
        for (int x = at.x - 70; x < at.x + 70; ++x)
            for (int y = at.y - 8; y <= at.y + 8; ++y)
                found += hostWindow.BackBuffer().ColourAt(offset.x + x, offset.y + y) == colour ? 1 : 0;
        return found;
    };
    constexpr ui::Colour StoredRowBlue = ui::Colour::Rgb(36, 152, 191);
    EXPECT_GT(countIn(2, ui::colours::White), 500);
    EXPECT_GT(countIn(1, StoredRowBlue), 100);
    // Row 0 is neither selected nor stored, so none of its pixels may carry the stored-row blue.
    EXPECT_EQ(countIn(0, StoredRowBlue), 0);
    EXPECT_GT(countIn(0, ui::colours::Black), 500);
}

TEST_F(ManageProfilePageTest, AClickOnARowMakesItCurrentWithoutAnUndoStep)
{
    Seed(3);
    Open();
    const std::uint8_t marker[] = {1, 2, 3};
    // A 3-byte marker in PreConfig: if the click made an undo copy it would overwrite this value,
    // so a size still of 3 proves it did not.
    platform::OpenKey(SettingsKey, store)->SetBinary(RegistryValues::PreConfig, marker);
    ClickRow(1);
    EXPECT_EQ(state.Settings.CurrentProfile, 1u);
    EXPECT_EQ(StoredDword(RegistryValues::CurrentProfile), 1u);
    // Selecting row 1 must load the second profile's key image into the state, whose seeded macro
    // name is "keys of 2".
    EXPECT_EQ(ReadTextFieldUtf8(state.Settings.Image.Records[0][0].MacroName), "keys of 2");
    EXPECT_EQ(page->Controls().List.SelectedRow(), 1);
    EXPECT_EQ(Reloads(), (std::vector<PeerMessage>{{message::ReloadSettings, 1, 0}}));
    EXPECT_EQ(platform::OpenKey(SettingsKey, store)->Query(RegistryValues::PreConfig)->Data.size(), 3u)
        << "no undo copy";
    EXPECT_FALSE(page->Controls().Undo.IsEnabled());

    Forget();
    ClickRow(1);
    // Row 6 lies below the three seeded rows, so like the current row it must neither change the
    // profile nor send a reload.
    ClickRow(6);
    EXPECT_TRUE(Reloads().empty()) << "the current row again and a click below the rows change nothing";
    EXPECT_EQ(state.Settings.CurrentProfile, 1u);
}

TEST_F(ManageProfilePageTest, TheHostApplicationsProfileIsSelected)
{
    Seed(3);
    Open();
    // A ProfileSwitched from the device host selects and stores profile 2 but sends no reload back
    // to it.
    pageHost->ProcessFunction(message::ProfileSwitched, 2, 0);
    Settle();
    EXPECT_EQ(page->Controls().List.SelectedRow(), 2);
    EXPECT_EQ(StoredDword(RegistryValues::CurrentProfile), 2u);
    EXPECT_TRUE(Reloads().empty()) << "the device host chose it";

    // ProfileChangedMessage from another sender is answered with a reload; it leaves profile 0
    // current, which the next check relies on.
    platform::PostMessage(page->Handle(), ProfileChangedMessage, 0, 0);
    Settle();
    EXPECT_EQ(Reloads(), (std::vector<PeerMessage>{{message::ReloadSettings, 1, 0}})) << "another sender is answered";
    // Only three profiles exist, so index 7 is ignored and the current profile stays 0 from the
    // message before.
    platform::PostMessage(page->Handle(), ProfileChangedMessage, 7, -1);
    Settle();
    EXPECT_EQ(state.Settings.CurrentProfile, 0u) << "no profile 7";
}

TEST_F(ManageProfilePageTest, NewAddsADefaultProfileUntilFiftyAndUndoTakesItBack)
{
    Seed(48);
    // Renaming entry 0 frees "Profile 1", so New must take that lowest free number and not 49.
    Name(0, "Profile 49");
    Open();
    Click(u"BTN_NEW");
    ASSERT_EQ(StoredNames().size(), 49u);
    EXPECT_EQ(StoredNames().back(), "Profile 1") << "the first free number";
    const ProfileDirectory stored = StoredDirectory();
    const ProfileEntry& added = stored.Entries[48];
    EXPECT_EQ(ReadTextFieldUtf8(added.ValueName), "49");
    EXPECT_EQ(added.Locked, 0u);
    for (const ModeLighting& lighting : added.ModeLighting) EXPECT_EQ(lighting.PulseSpeed, 6);
    EXPECT_EQ(StoredDword(RegistryValues::CurrentProfile), 48u);
    // An empty tag shows the new profile got a default image, not a copy of a seeded one, whose
    // tags read "keys of N".
    EXPECT_EQ(StoredTag("49"), "") << "a default image";
    EXPECT_EQ(page->Controls().List.SelectedRow(), 48);
    EXPECT_EQ(page->Controls().List.ItemCount(), 49);
    EXPECT_TRUE(page->Controls().Undo.IsEnabled());
    EXPECT_EQ(Reloads(), (std::vector<PeerMessage>{{message::ReloadSettings, 1, 0}}));

    Click(u"BTN_NEW");
    // Names 1 to 49 are now all taken, so the second New, the fiftieth profile, is named "Profile
    // 50".
    EXPECT_EQ(StoredNames().back(), "Profile 50");
    // The fiftieth is the last: the next New, Import and Copy only show "warn_1", before
    // any file dialog.
    RightClickRow(45);
    // The right click makes profile 45 current and saves that choice as the last undoable step.
    ASSERT_EQ(state.Settings.CurrentProfile, 45u);
    // Each refused action starts with a cleared reload log and a queued BTN_EXIT answer, then
    // checks that the count stays 50 and the current profile stays 45.
    const auto refused = [&](std::function<void()> action) {
        Forget();
        ShownWarning shown;
        AnswerWarning(u"BTN_EXIT", &shown);
        action();
        EXPECT_EQ(shown.Text, files.LoadText(u"ManageProfile", u"warn_1"));
        EXPECT_EQ(StoredNames().size(), 50u);
        EXPECT_EQ(page->Controls().List.ItemCount(), 50);
        EXPECT_EQ(state.Settings.CurrentProfile, 45u);
        EXPECT_TRUE(Reloads().empty());
    };
    // The menu row is found as the distance of CopyCommand from RenameCommand, the command of the
    // menu's first row.
    refused([&] { ChooseMenuRow(CManageProfile::CopyCommand - CManageProfile::RenameCommand); });
    refused([&] { Click(u"BTN_NEW"); });
    refused([&] { Click(u"BTN_IMPORT"); });

    // Undo takes back the last saved change: the right click's choice of profile 46.
    Forget();
    Click(u"BTN_CANCEL");
    // Undo restores profile 49, which the second New had made current before the right click chose
    // 45.
    EXPECT_EQ(StoredDword(RegistryValues::CurrentProfile), 49u);
    EXPECT_EQ(Reloads(), (std::vector<PeerMessage>{{message::ReloadSettings, 0, 0}}));
    EXPECT_FALSE(page->Controls().Undo.IsEnabled());
    // After one undo the page holds no further step: both the button and the shared flag are off.
    EXPECT_FALSE(state.UndoAvailable);
}

TEST_F(ManageProfilePageTest, UndoOfNewRemovesTheProfile)
{
    Seed(2);
    Open();
    Click(u"BTN_NEW");
    ASSERT_EQ(StoredNames().size(), 3u);
    Forget();
    Click(u"BTN_CANCEL");
    // Undo of New removes the third profile again, and the list shows the same two names as the
    // store.
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Profile 1", "Profile 2"}));
    EXPECT_EQ(ShownNames(), StoredNames());
    EXPECT_EQ(page->Controls().List.SelectedRow(), 0);
    // The count changed, so no rename is reported.
    EXPECT_EQ(Reloads(), (std::vector<PeerMessage>{{message::ReloadSettings, 0, 0}}));
}

// One delete scenario: the profile count, the current row and LastSaveTo before, then the names,
// current row and saved row expected after; SavedBefore -2 means no value is written and -1 means
// no row is marked.
struct DeleteCase {
    const char* Name;
    int Count;
    int Current;
    std::int32_t SavedBefore;
    std::vector<std::string> NamesAfter;
    std::uint32_t CurrentAfter;
    std::int32_t SavedAfter;
};

// Runs the delete test once for each DeleteCase listed in INSTANTIATE_TEST_SUITE_P.
class DeleteTest : public ManageProfilePageTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteTest, DeleteRemovesTheCurrentProfileAndMovesTheMarks)
{
    const DeleteCase& c = GetParam();
    Seed(c.Count);
    settings.CurrentProfile = static_cast<std::uint32_t>(c.Current);
    // Loads the chosen current profile's image before opening, so the page starts from that
    // profile's keys.
    LoadProfileImage(settings, store);
    if (c.SavedBefore != -2)
        platform::OpenKey(SettingsKey, store)
            ->SetDword(RegistryValues::LastSaveTo, static_cast<std::uint32_t>(c.SavedBefore));
    Open();
    ShownWarning shown;
    AnswerWarning(u"BTN_OK", &shown);
    Click(u"BTN_DELETE");
    // The confirmation must show warn_2, and the queued BTN_OK answer lets the delete go ahead.
    EXPECT_EQ(shown.Text, files.LoadText(u"ManageProfile", u"warn_2"));
    EXPECT_EQ(StoredNames(), c.NamesAfter);
    EXPECT_EQ(ShownNames(), c.NamesAfter);
    EXPECT_EQ(StoredDword(RegistryValues::CurrentProfile), c.CurrentAfter);
    EXPECT_EQ(page->Controls().List.SelectedRow(), static_cast<int>(c.CurrentAfter));
    EXPECT_EQ(page->LastSavedRow(), c.SavedAfter);
    EXPECT_EQ(page->Controls().List.SavedRow(), c.SavedAfter);
    if (c.SavedBefore != -2)
        EXPECT_EQ(static_cast<std::int32_t>(StoredDword(RegistryValues::LastSaveTo)), c.SavedAfter);
    else
        EXPECT_EQ(StoredDword(RegistryValues::LastSaveTo), 0xDEADu) << "nothing to write";
    EXPECT_EQ(Reloads(), (std::vector<PeerMessage>{{message::ReloadSettings, 1, 0}}));
    // The substr(8) cuts "Profile " off the name, so a current "Profile 3" expects macro name
    // "keys of 3".
    const std::string expected = "keys of " + c.NamesAfter[c.CurrentAfter].substr(8);
    EXPECT_EQ(ReadTextFieldUtf8(state.Settings.Image.Records[0][0].MacroName), expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, DeleteTest,
                         ::testing::Values(
                             // The last row of three: row 1 becomes current; the saved row above stays.
                             DeleteCase{"LastOfThree", 3, 2, 0, {"Profile 1", "Profile 2"}, 1, 0},
                             // Row 0 of three: index 0 (the former row 1) is current; the saved row moves up.
                             DeleteCase{"FirstOfThree", 3, 0, 2, {"Profile 2", "Profile 3"}, 0, 1},
                             // The saved row itself loses its mark.
                             DeleteCase{"TheStoredOne", 3, 1, 1, {"Profile 1", "Profile 3"}, 1, -1},
                             // Nothing saved yet (no value): nothing is marked or written.
                             DeleteCase{"NothingStored", 2, 1, -2, {"Profile 1"}, 0, -1}),
                         [](const ::testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.Name); });

TEST_F(ManageProfilePageTest, DeleteAsksUnlessToldNotToAndKeepsTheLastProfile)
{
    Seed(2);
    Open();
    AnswerWarning(u"BTN_CANCEL");
    Click(u"BTN_DELETE");
    EXPECT_EQ(StoredNames().size(), 2u) << "cancelled";
    EXPECT_TRUE(Reloads().empty());

    // Ticking "don't ask again" stores warndelpro 0: the next Delete asks nothing.
    AnswerWarning(u"CHK_DISPLAY");
    // Both answers go to one dialog: the tick is set first, then OK confirms the delete.
    AnswerWarning(u"BTN_OK");
    Click(u"BTN_DELETE");
    EXPECT_EQ(StoredDword(RegistryValues::WarnDelPro), 0u);
    EXPECT_EQ(StoredNames(), std::vector<std::string>{"Profile 2"});

    Forget();
    Click(u"BTN_DELETE");
    // With one profile left Delete neither removes it nor sends a reload, and since warndelpro is
    // 0 no dialog is needed.
    EXPECT_EQ(StoredNames(), std::vector<std::string>{"Profile 2"}) << "the only profile stays";
    EXPECT_TRUE(Reloads().empty());
}

TEST_F(ManageProfilePageTest, UndoOfDeleteBringsTheProfileAndItsKeysBack)
{
    Seed(3);
    settings.CurrentProfile = 1;
    LoadProfileImage(settings, store);
    // WarnDelPro 0 lets Delete run without a confirmation answer being queued.
    platform::OpenKey(SettingsKey, store)->SetDword(RegistryValues::WarnDelPro, 0);
    Open();
    Click(u"BTN_DELETE");
    ASSERT_EQ(StoredNames(), (std::vector<std::string>{"Profile 1", "Profile 3"}));
    Forget();
    Click(u"BTN_CANCEL");
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Profile 1", "Profile 2", "Profile 3"}));
    EXPECT_EQ(ShownNames(), StoredNames());
    // The deleted profile's image stays in the store, so undo can restore its keys along with its
    // directory entry.
    EXPECT_EQ(StoredTag("2"), "keys of 2") << "the removed profile's image stays for the undo";
    EXPECT_EQ(Reloads(), (std::vector<PeerMessage>{{message::ReloadSettings, 0, 0}}));
}

TEST_F(ManageProfilePageTest, OsdSwitchStoresItsStateAndUndoTurnsItBack)
{
    Seed(1);
    Open();
    ASSERT_FALSE(page->Controls().Osd.IsPressed());
    Click(u"BTN_ENABLEOSD");
    EXPECT_EQ(StoredDirectory().OsdEnabled, 1u);
    EXPECT_TRUE(page->Controls().Osd.IsPressed());
    EXPECT_EQ(Reloads(), (std::vector<PeerMessage>{{message::ReloadSettings, 0, 0}}));
    Click(u"BTN_ENABLEOSD");
    EXPECT_EQ(StoredDirectory().OsdEnabled, 0u);
    // Undo takes back only the second click, so OSD returns to on and not to the state before both
    // clicks.
    Click(u"BTN_CANCEL");
    EXPECT_EQ(StoredDirectory().OsdEnabled, 1u);
    EXPECT_TRUE(page->Controls().Osd.IsPressed());
    EXPECT_EQ(Reloads().back(), (PeerMessage{message::ReloadSettings, 0, 0}));
}

TEST_F(ManageProfilePageTest, TraySwitchWritesDisableTrayAndClosesTheTray)
{
    Seed(1);
    Open();
    TrayPeer tray;
    Click(u"BTN_ENABLETRAYICON");
    // The tray switch writes DisableTray under FamilyKey, not SettingsKey, and turning the tray
    // off sends WM_CLOSE to the tray window exactly once.
    EXPECT_EQ(StoredDword(RegistryValues::DisableTray, FamilyKey), 1u);
    EXPECT_FALSE(page->Controls().Tray.IsPressed());
    EXPECT_EQ(std::count(tray.Received.begin(), tray.Received.end(), platform::WM_CLOSE), 1);
    Click(u"BTN_ENABLETRAYICON");
    EXPECT_EQ(StoredDword(RegistryValues::DisableTray, FamilyKey), 0u);
    EXPECT_TRUE(page->Controls().Tray.IsPressed());
    EXPECT_TRUE(Reloads().empty()) << "not a profile setting";
    // The tray setting is not a profile setting: it neither reloads the device host nor creates an
    // undo step.
    EXPECT_FALSE(state.UndoAvailable);

    // The page shows what another writer stored.
    platform::OpenKey(FamilyKey, store)->SetDword(RegistryValues::DisableTray, 1);
    // Any switch click refreshes the page from the store, so the tray switch picks up the
    // DisableTray 1 that another writer stored.
    Click(u"BTN_ENABLEOSD");
    EXPECT_FALSE(page->Controls().Tray.IsPressed());
}

TEST_F(ManageProfilePageTest, HardwarePlaybackNeedsTheKeyboardNewFirmwareAndAConfirmation)
{
    Seed(1);
    Open();
    Click(u"BTN_HWPLAYBACK");
    EXPECT_EQ(StoredDirectory().HardwarePlayback, 0u) << "disabled without a keyboard";
    Plug(true);
    ASSERT_TRUE(page->Controls().HardwarePlayback.IsEnabled());
    {
        // The keyboard only lives inside this scope; firmware 0x0004 is refused with warn_3 and
        // leaves the switch off.
        RunningKeyboard keyboard(0x0004);
        ShownWarning shown;
        AnswerWarning(u"BTN_EXIT", &shown);
        Click(u"BTN_HWPLAYBACK");
        EXPECT_EQ(shown.Text, files.LoadText(u"ManageProfile", u"warn_3"));
        EXPECT_FALSE(page->Controls().HardwarePlayback.IsPressed());
        EXPECT_TRUE(Reloads().empty());
    }
    RunningKeyboard keyboard(0x0005);
    ShownWarning shown;
    // Firmware 0x0005 gets the confirmation warn_4 instead, and answering Cancel declines it.
    AnswerWarning(u"BTN_CANCEL", &shown);
    Click(u"BTN_HWPLAYBACK");
    EXPECT_EQ(shown.Text, files.LoadText(u"ManageProfile", u"warn_4"));
    EXPECT_FALSE(page->Controls().HardwarePlayback.IsPressed()) << "declined";
    EXPECT_EQ(StoredDirectory().HardwarePlayback, 0u);

    // WarnHwPb 0 skips the confirmation, so the next click turns playback on straight away.
    platform::OpenKey(SettingsKey, store)->SetDword(RegistryValues::WarnHwPb, 0);
    Click(u"BTN_HWPLAYBACK");
    EXPECT_EQ(StoredDirectory().HardwarePlayback, 1u) << "not asked again";
    EXPECT_TRUE(page->Controls().HardwarePlayback.IsPressed());
    EXPECT_EQ(Reloads(), (std::vector<PeerMessage>{{message::ReloadSettings, 0, 0}}));
    EXPECT_TRUE(page->Controls().Undo.IsEnabled());

    // BTN_CANCEL is the page's undo and turns playback off again.
    Click(u"BTN_CANCEL");
    EXPECT_EQ(StoredDirectory().HardwarePlayback, 0u);
    EXPECT_FALSE(page->Controls().HardwarePlayback.IsPressed());
}

TEST_F(ManageProfilePageTest, SaveToDeviceMarksTheRowAndTheProgressComesBack)
{
    Seed(3);
    settings.CurrentProfile = 1;
    Open();
    Click(u"BTN_SAVETODEVICE");
    EXPECT_TRUE(deviceHost.Only(message::StoreProfile).empty()) << "no keyboard";
    Plug(true);
    ASSERT_TRUE(page->Controls().SaveToDevice.IsEnabled());
    Forget();
    Click(u"BTN_SAVETODEVICE");
    // Save to device sends StoreProfile with the current row 1 to the device host and also stores
    // it as LastSaveTo, moving the stored-row mark there.
    EXPECT_EQ(deviceHost.Received, (std::vector<PeerMessage>{{message::StoreProfile, 1, 0}}));
    EXPECT_EQ(StoredDword(RegistryValues::LastSaveTo), 1u);
    EXPECT_EQ(page->Controls().List.SavedRow(), 1);

    const CBitmapBtn& progress = page->Controls().Progress;
    pageHost->ProcessFunction(message::StoreProgress, 40, 1);
    EXPECT_EQ(progress.Caption(), u"40%");
    // The progress timer starts only at 100%; at 40 the caption just shows the value.
    EXPECT_FALSE(page->IsProgressTimerRunning());
    pageHost->ProcessFunction(message::StoreProgress, 100, 1);
    EXPECT_EQ(progress.Caption(), u"100%");
    ASSERT_TRUE(page->IsProgressTimerRunning());
    // One millisecond before ProgressShownFor the caption still reads 100%; the final millisecond
    // clears it and stops the timer.
    clock.Advance(CManageProfile::ProgressShownFor - std::chrono::milliseconds(1));
    Settle();
    EXPECT_EQ(progress.Caption(), u"100%");
    clock.Advance(std::chrono::milliseconds(1));
    Settle();
    EXPECT_EQ(progress.Caption(), u"");
    EXPECT_FALSE(page->IsProgressTimerRunning());

    Plug(false);
    EXPECT_FALSE(page->Controls().SaveToDevice.IsEnabled());
}

// The keyboard's memory takes a profile whose fullest mode needs less than 4096 bytes.
struct MacroKey {
    int Mode;
    int Key;
    int Events;
    std::uint8_t Code;
};
struct OnboardCase {
    const char* What;
    std::vector<MacroKey> Keys;
    std::size_t Size;
};

TEST(OnboardSize, CountsTheFullestModesMacros)
{
    // For example 1360 × 3 + 6 = 4086, and two 700-event keys in one mode give 2 × (700 × 3 + 6) =
    // 4212, over the limit, while in two modes only 2106 counts.
    const OnboardCase cases[] = {
        {"one key of 1360 key events", {{0, 0, 1360, 0x41}}, 4086},
        {"two keys of 700 in one mode", {{1, 0, 700, 0x41}, {1, 5, 700, 0x41}}, 4212},
        {"two keys of 700 in two modes", {{0, 0, 700, 0x41}, {2, 5, 700, 0x41}}, 2106},
        {"342 basic functions", {{0, 3, 342, 0xC1}}, 4110},
        {"reserved function codes", {{0, 3, 100, 0xCA}}, 6},
        {"delays count as events", {{0, 3, 10, DelayEventCode}}, 36},
    };
    for (const OnboardCase& c : cases) {
        SCOPED_TRACE(c.What);
        auto image = std::make_unique<ProfileImage>();
        for (const MacroKey& key : c.Keys) {
            KeyRecord& record = image->Records[key.Mode][key.Key];
            record.ButtonFunction = static_cast<std::uint8_t>(ButtonFunction::Macro);
            for (int i = 0; i < key.Events; ++i) record.MacroInfo[i] = {key.Code, 0, 1};
        }
        // A key that is not a macro counts nothing, whatever its list holds.
        image->Records[0][17].ButtonFunction = static_cast<std::uint8_t>(ButtonFunction::SingleKey);
        // The SingleKey record holds an event that would add 9 bytes if counted, so each expected
        // size also proves non-macro keys are skipped.
        image->Records[0][17].MacroInfo[0] = {0x41, 0, 1};
        EXPECT_EQ(OnboardSize(*image), c.Size);
    }
}

TEST_F(ManageProfilePageTest, SaveToDeviceIsDisabledWhileTheProfileDoesNotFitTheKeyboard)
{
    Seed(2);
    auto image = std::make_unique<ProfileImage>();
    CreateDefaultImage(*image);
    for (int key : {0, 5}) {
        KeyRecord& record = image->Records[1][key];
        record.ButtonFunction = static_cast<std::uint8_t>(ButtonFunction::Macro);
        for (int i = 0; i < 700; ++i) record.MacroInfo[i] = {0x41, 0, 1};
    }
    auto key = platform::OpenKey(SettingsKey, store);
    // Writes the oversized image to the second profile's entry, so only row 1 holds the two
    // 700-event macros in mode 1.
    WriteImage(*key, settings.Directory.Entries[1], *image);
    Open();
    Plug(true);
    EXPECT_TRUE(page->Controls().SaveToDevice.IsEnabled());
    ClickRow(1);
    // Selecting row 1 recomputes the size: 4212 bytes exceed 4096, so saving is disabled until a
    // fitting profile is chosen again.
    EXPECT_FALSE(page->Controls().SaveToDevice.IsEnabled()) << "4212 bytes";
    ClickRow(0);
    EXPECT_TRUE(page->Controls().SaveToDevice.IsEnabled());
}

TEST_F(ManageProfilePageTest, OkSavesTellsTheDeviceHostAndHandsControlBack)
{
    Seed(1);
    Open();
    Click(u"BTN_OK");
    std::vector<std::pair<platform::WParam, platform::LParam>> commands;
    for (const platform::Message& m : hostWindow.Messages)
        if (m.Id == platform::WM_COMMAND) commands.emplace_back(m.W, m.L);
    // OK sends exactly one WM_COMMAND to the host window, carrying CloseCommand with an lParam of
    // 0.
    EXPECT_EQ(commands, (std::vector<std::pair<platform::WParam, platform::LParam>>{{host_message::CloseCommand, 0}}));
    EXPECT_EQ(Reloads(), (std::vector<PeerMessage>{{message::ReloadSettings, 0, 0}}));
    EXPECT_FALSE(state.UndoAvailable) << "nothing new to undo";
}

TEST_F(ManageProfilePageTest, TheSwitchersMiddleThirdDoesNothing)
{
    for (const char* device : {"A10", "Q72", "Z90"}) {
        // Three devices are registered under the machine family key, each under its own name, so
        // the switcher has a left and a right neighbour.
        auto key = platform::CreateKey(std::string(MachineFamilyKey) + "\\" + device, store);
        key->SetString(RegistryValues::Name, Utf8ToUtf16(device));
    }
    Seed(1);
    Open();
    // A click at x 742 lies in the switcher's middle third and must ask for no device switch.
    ClickAt({742, 40});
    EXPECT_TRUE(hostApplication.Only(host_message::SwitchDevice).empty());
    ClickAt({670, 40});
    ClickAt({815, 40});
    // The left third asks for device 0; the right third and the BTN_NEXTDEVICE button both ask for
    // device 2.
    Click(u"BTN_NEXTDEVICE", u"ASSIGNKEYS");
    EXPECT_EQ(hostApplication.Only(host_message::SwitchDevice),
              (std::vector<PeerMessage>{{host_message::SwitchDevice, 0, 0},
                                        {host_message::SwitchDevice, 2, 0},
                                        {host_message::SwitchDevice, 2, 0}}));
}

}  // namespace
}  // namespace q72::test
