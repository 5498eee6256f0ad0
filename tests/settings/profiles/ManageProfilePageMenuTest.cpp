// The Manage-profile page's profile menu, renaming in place, the lock and the
// profile files, through the real page host (see ManageProfilePageFixture.h).
#include "tests/settings/profiles/ManageProfilePageFixture.h"

#include "platform/Paths.h"
#include "settings/profiles/ProfileFile.h"
#include "tests/support/PrivateRuntime.h"
#include "tests/support/TemporaryFolder.h"

#include <fstream>

namespace q72::test {
namespace {

// Registers the private runtime for this binary at static initialization.
const auto* const privateRuntime = ::testing::AddGlobalTestEnvironment(new PrivateRuntime);

using Command = CManageProfile::MenuCommand;

// The menu's item codes run from 113 to 119, and the second item has three sub-items, the last
// with code 130. Opening the menu also makes row 2 the current profile, saves with an undo step
// and sends one reload with wParam 1.
TEST_F(ManageProfilePageTest, ARightClickOpensTheMenuForItsRowAndMakesItCurrent)
{
    Seed(3);
    Open();
    RightClickRow(2);
    ASSERT_NE(page->ProfileMenu(), nullptr);
    EXPECT_EQ(page->ProfileMenuRow(), 2);
    std::vector<std::int32_t> codes;
    for (const BmpMenuItem& item : page->ProfileMenu()->Items()) codes.push_back(item.ItemCode);
    EXPECT_EQ(codes, (std::vector<std::int32_t>{113, 114, 115, 116, 117, 118, 119}));
    ASSERT_EQ(page->ProfileMenu()->Items()[1].SubItems.size(), 3u);
    EXPECT_EQ(page->ProfileMenu()->Items()[1].SubItems[2].ItemCode, 130);
    EXPECT_EQ(StoredDword(RegistryValues::CurrentProfile), 2u);
    EXPECT_TRUE(page->Controls().Undo.IsEnabled()) << "saved with an undo step";
    EXPECT_EQ(Reloads(), (std::vector<PeerMessage>{{message::ReloadSettings, 1, 0}}));

    // The list may report one press twice: the menu is opened afresh, the profile kept.
    platform::PostMessage(page->Handle(), CXListCtrl::RightPressMessage, 2, 0);
    Settle();
    ASSERT_NE(page->ProfileMenu(), nullptr);
    // Reopening the menu for the profile that is already current sends no second reload.
    EXPECT_EQ(Reloads().size(), 1u);
    ClickRow(0);
    EXPECT_EQ(page->ProfileMenu(), nullptr) << "a row click closes it";

    // Only rows 0 to 2 exist, so a press reported for row 9 opens no menu.
    platform::PostMessage(page->Handle(), CXListCtrl::RightPressMessage, 9, 0);
    Settle();
    EXPECT_EQ(page->ProfileMenu(), nullptr) << "no row 9";
}

// The value names are "1" and "3". The first copy counts from the old count of 2, so "2" is free.
// The second counts from 3, which is taken, so it gets "4", and the copy of row 2 gets "5". A
// copy's name adds " (n)" with the first number its source's name does not yet have, so copying
// "Game (1)" gives "Game (1) (1)".
TEST_F(ManageProfilePageTest, CopyNamesTheCopyAfterItsSourceWithTheFirstFreeNumber)
{
    Seed(2);
    Name(0, "Game");
    WriteTextFieldUtf8(settings.Directory.Entries[1].ValueName, "3");
    settings.Directory.Entries[0].Locked = 1;
    WriteTextFieldUtf8(settings.Directory.Entries[0].ProgramPath, "game.exe");
    settings.Directory.Entries[0].ModeLighting[1].color = 0x123456;
    Open();
    MenuCommand(0, Command::CopyCommand);
    MenuCommand(0, Command::CopyCommand);
    MenuCommand(2, Command::CopyCommand);
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Game", "Profile 2", "Game (1)", "Game (2)", "Game (1) (1)"}));
    EXPECT_EQ(ShownNames(), StoredNames());
    const ProfileDirectory stored = StoredDirectory();
    const ProfileEntry& copy = stored.Entries[2];
    EXPECT_EQ(ReadTextFieldUtf8(copy.ValueName), "2") << "counted from the count before the copy: 2 is free";
    EXPECT_EQ(ReadTextFieldUtf8(stored.Entries[3].ValueName), "4");
    EXPECT_EQ(ReadTextFieldUtf8(stored.Entries[4].ValueName), "5");
    // A copy never keeps the lock, but it does keep the program path and the lighting of its
    // source.
    EXPECT_EQ(copy.Locked, 0u);
    EXPECT_EQ(ReadTextFieldUtf8(copy.ProgramPath), "game.exe");
    EXPECT_EQ(copy.ModeLighting[1].color, 0x123456);
    EXPECT_EQ(StoredTag("2"), "keys of 1");
    EXPECT_EQ(StoredDword(RegistryValues::CurrentProfile), 4u);
    EXPECT_EQ(page->Controls().List.SelectedRow(), 4);
    EXPECT_EQ(Reloads().back(), (PeerMessage{message::ReloadSettings, 1, 0}));

    Forget();
    // Undo removes only the last copy, and this time the reload carries wParam 0.
    Click(u"BTN_CANCEL");
    EXPECT_EQ(StoredNames().size(), 4u) << "the last copy is taken back";
    EXPECT_EQ(Reloads(), (std::vector<PeerMessage>{{message::ReloadSettings, 0, 0}}));
}

TEST_F(ManageProfilePageTest, RenamingInPlaceTakesEnterKeepsFocusLossAndDropsEscape)
{
    Seed(3);
    Open();
    const CXListCtrl& list = page->Controls().List;
    // The double click opens an editor on row 0, and opening it is already an undo step.
    DoubleClickName(0);
    ASSERT_EQ(list.EditRow(), 0);
    EXPECT_TRUE(page->Controls().Undo.IsEnabled()) << "the edit's start is an undo step";
    screen->TypeText(u"Racing");
    screen->TypeKey(platform::VK_RETURN, u"\r");
    Settle();
    EXPECT_EQ(list.EditRow(), -1);
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Racing", "Profile 2", "Profile 3"}));
    // Renaming the current profile sends a reload with wParam 1.
    EXPECT_EQ(Reloads(), (std::vector<PeerMessage>{{message::ReloadSettings, 1, 0}})) << "the current profile's name";

    // Undo gives the old name back and tells the device host of the rename.
    Forget();
    Click(u"BTN_CANCEL");
    EXPECT_EQ(StoredNames()[0], "Profile 1");
    EXPECT_EQ(ShownNames()[0], "Profile 1");
    EXPECT_EQ(Reloads(), (std::vector<PeerMessage>{{message::ReloadSettings, 1, 0}}));

    // Escape leaves the name as it was.
    DoubleClickName(1);
    screen->TypeText(u"Other");
    // Escape closes the editor without storing the typed text.
    screen->TypeKey(platform::VK_ESCAPE);
    Settle();
    EXPECT_EQ(list.EditRow(), -1);
    EXPECT_EQ(StoredNames()[1], "Profile 2");

    // Another window taking the focus leaves the edit open; the next click in the list
    // ends it with its text.
    Forget();
    DoubleClickName(2);
    screen->TypeText(u"Strategy");
    Settle();
    // Giving the focus to the host window does not end the edit; the later click on row 0 stores
    // "Strategy".
    hostWindow.SetFocus();
    Settle();
    EXPECT_EQ(list.EditRow(), 2);
    ClickRow(0);
    EXPECT_EQ(list.EditRow(), -1);
    EXPECT_EQ(StoredNames()[2], "Strategy");
    // The double click chose profile 3, its rename is the current profile's, the click chose profile 1.
    EXPECT_EQ(Reloads(), std::vector<PeerMessage>(3, {message::ReloadSettings, 1, 0}));
}

TEST_F(ManageProfilePageTest, ANameAnotherProfileHasIsRefused)
{
    Seed(2);
    Open();
    DoubleClickName(1);
    screen->TypeText(u"Profile 1");
    ShownWarning shown;
    // The warning opens from the Enter key, so its answer is queued before that key and run by
    // RunDialogs.
    AnswerWarning(u"BTN_EXIT", &shown);
    screen->TypeKey(platform::VK_RETURN, u"\r");
    RunDialogs();
    EXPECT_EQ(shown.Text, files.LoadText(u"ManageProfile", u"warn_6"));
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Profile 1", "Profile 2"}));
    EXPECT_EQ(ShownNames(), StoredNames());

    // An empty name is a name like any other.
    DoubleClickName(1);
    // Backspace leaves the field empty, and the empty name is stored because no other profile has
    // it.
    screen->TypeKey(platform::VK_BACK, u"\b");
    screen->TypeKey(platform::VK_RETURN, u"\r");
    Settle();
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Profile 1", ""}));
}

TEST_F(ManageProfilePageTest, OneProfileAtMostIsLocked)
{
    Seed(3);
    Open();
    // Locking sends a reload with wParam 0 and makes an undo step.
    ClickLock(0);
    EXPECT_EQ(StoredDirectory().Entries[0].Locked, 1u);
    EXPECT_EQ(page->Controls().List.Cell(0, 0).CheckState, 1);
    EXPECT_EQ(Reloads(), (std::vector<PeerMessage>{{message::ReloadSettings, 0, 0}}));
    EXPECT_TRUE(page->Controls().Undo.IsEnabled());

    // The lock box of another row first selects its row; the menu's Lock locks it.
    ClickLock(2);
    // The first click on another row's lock box only selects that row.
    EXPECT_EQ(StoredDirectory().Entries[2].Locked, 0u);
    // Lock from the menu moves the lock, so row 0 is unlocked at the same time as row 2 is locked.
    MenuCommand(2, Command::LockCommand);
    ProfileDirectory stored = StoredDirectory();
    EXPECT_EQ(stored.Entries[0].Locked, 0u);
    EXPECT_EQ(stored.Entries[2].Locked, 1u);
    EXPECT_EQ(page->Controls().List.Cell(0, 0).CheckState, 0);

    // Undo puts back the lock state from before the move.
    Click(u"BTN_CANCEL");
    stored = StoredDirectory();
    EXPECT_EQ(stored.Entries[0].Locked, 1u) << "undo locks the first again";
    EXPECT_EQ(stored.Entries[2].Locked, 0u);

    ClickRow(0);
    // Clicking the box of the row that is already locked unlocks it, which leaves no profile
    // locked.
    ClickLock(0);
    EXPECT_EQ(StoredDirectory().Entries[0].Locked, 0u) << "the locked box unlocks: none is locked";
    EXPECT_EQ(page->Controls().List.Cell(0, 0).CheckState, 0);
}

TEST_F(ManageProfilePageTest, LinkingAProgramTakesItsFileNameOnceAndClearingRemovesIt)
{
    TemporaryFolder programs{"q72-programs"};
    // The file gets the platform's executable name form, with shell script content.
    const std::filesystem::path game = programs.Write(platform::ExecutableFileName("game"), "#!/bin/sh\n");
    Seed(2);
    Open();
    ChooseFile(game);
    MenuCommand(0, Command::LinkProgramCommand);
    const std::string name = game.filename().string();
    // Only the file name is stored and shown in column 2, not the full path.
    EXPECT_EQ(ReadTextFieldUtf8(StoredDirectory().Entries[0].ProgramPath), name);
    EXPECT_EQ(Utf16ToUtf8(page->Controls().List.ItemText(0, 2)), name);
    EXPECT_EQ(Reloads(), (std::vector<PeerMessage>{{message::ReloadSettings, 0, 0}}));

    // The same program for another profile: the notice, and nothing linked.
    ChooseFile(game);
    // Linking the same program to profile 1 shows a warning and links nothing.
    AnswerWarning(u"BTN_EXIT");
    MenuCommand(1, Command::LinkProgramCommand);
    EXPECT_EQ(ReadTextFieldUtf8(StoredDirectory().Entries[1].ProgramPath), "");
    // With Display set to 0, the same refusal happens without a warning, so no answer is queued
    // for one.
    platform::OpenKey(SettingsKey, store)->SetDword(RegistryValues::Display, 0);
    ChooseFile(game);
    MenuCommand(1, Command::LinkProgramCommand);
    EXPECT_EQ(ReadTextFieldUtf8(StoredDirectory().Entries[1].ProgramPath), "") << "silently with Display 0";

    // Cancelling the file dialog changes nothing but still saves.
    ChooseFile({});
    // The cancelled dialog leaves the earlier link in place.
    MenuCommand(0, Command::LinkProgramCommand);
    EXPECT_EQ(ReadTextFieldUtf8(StoredDirectory().Entries[0].ProgramPath), name);

    Forget();
    // Clearing the program sends a reload with wParam 0, and the undo below links the program
    // again.
    MenuCommand(0, Command::ClearProgramCommand);
    EXPECT_EQ(ReadTextFieldUtf8(StoredDirectory().Entries[0].ProgramPath), "");
    EXPECT_EQ(page->Controls().List.ItemText(0, 2), u"");
    EXPECT_EQ(Reloads().back(), (PeerMessage{message::ReloadSettings, 0, 0}));
    Click(u"BTN_CANCEL");
    EXPECT_EQ(ReadTextFieldUtf8(StoredDirectory().Entries[0].ProgramPath), name) << "undo links it again";
}

TEST_F(ManageProfilePageTest, ResetGivesTheProfileItsDefaultsAfterAConfirmation)
{
    Seed(2);
    ProfileEntry& entry = settings.Directory.Entries[1];
    entry.Locked = 1;
    WriteTextFieldUtf8(entry.ProgramPath, "game.exe");
    // The lighting values are set so the test can tell kept fields from reset ones. After the
    // reset, PWM 1 and LedMode 2 remain, while color, Idle, LightFX and PulseSpeed go back to 255,
    // 0, 0 and 6.
    for (ModeLighting& lighting : entry.ModeLighting) lighting = ModeLighting{0x00FF00, 1, 1, 1, 2, 9};
    Open();
    ShownWarning shown;
    // Cancel in the confirmation leaves the stored image unchanged.
    AnswerWarning(u"BTN_CANCEL", &shown);
    MenuCommand(1, Command::ResetCommand);
    EXPECT_EQ(shown.Text, files.LoadText(u"ManageProfile", u"warn_5"));
    EXPECT_EQ(StoredTag("2"), "keys of 2") << "cancelled";

    AnswerWarning(u"BTN_OK");
    MenuCommand(1, Command::ResetCommand);
    EXPECT_EQ(StoredTag("2"), "");
    // The right click made profile 2 current, so the image held in memory is reset as well.
    EXPECT_EQ(ReadTextFieldUtf8(state.Settings.Image.Records[0][0].MacroName), "") << "the current image too";
    const ProfileEntry after = StoredDirectory().Entries[1];
    for (const ModeLighting& lighting : after.ModeLighting) {
        EXPECT_EQ(lighting.color, 255);
        EXPECT_EQ(lighting.PWM, 1) << "kept";
        EXPECT_EQ(lighting.Idle, 0);
        EXPECT_EQ(lighting.LightFX, 0);
        EXPECT_EQ(lighting.LedMode, 2) << "kept";
        EXPECT_EQ(lighting.PulseSpeed, 6);
    }
    EXPECT_EQ(after.Locked, 0u);
    EXPECT_EQ(ReadTextFieldUtf8(after.ProgramPath), "");
    EXPECT_EQ(Reloads().back(), (PeerMessage{message::ReloadSettings, 0, 0}));

    Click(u"BTN_CANCEL");
    EXPECT_EQ(StoredTag("2"), "keys of 2") << "undo brings the current profile's keys back";
    // Undo gives back the lighting too; the PulseSpeed of 9 shows it.
    EXPECT_EQ(StoredDirectory().Entries[1].ModeLighting[0].PulseSpeed, 9);
}

TEST_F(ManageProfilePageTest, ExportThenImportAddsTheProfileNamedAfterItsFile)
{
    TemporaryFolder exports{"q72-profiles"};
    Seed(2);
    settings.Directory.Entries[1].ModeLighting[2].color = 0x0000FF;
    Open();
    ClickRow(1);
    const std::filesystem::path file = exports.Path() / "Racing.xml";
    ChooseFile(file);
    Click(u"BTN_EXPORT");
    ASSERT_TRUE(std::filesystem::exists(file));
    // The export folder is stored with a trailing separator as the profile path.
    EXPECT_EQ(Utf16ToUtf8(platform::OpenKey(SettingsKey, store)->ReadString(RegistryValues::ProfilePath).value_or(u"")),
              (exports.Path() / "").string());

    ChooseFile(file);
    Click(u"BTN_IMPORT");
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Profile 1", "Profile 2", "Racing"}));
    EXPECT_EQ(StoredDword(RegistryValues::CurrentProfile), 2u);
    // The import is added as the third profile under its file's name "Racing", with value name
    // "3", and becomes the current profile. It carries profile 2's keys and lighting.
    EXPECT_EQ(StoredTag("3"), "keys of 2");
    EXPECT_EQ(StoredDirectory().Entries[2].ModeLighting[2].color, 0x0000FF);
    EXPECT_EQ(Reloads().back(), (PeerMessage{message::ReloadSettings, 1, 0}));
    Click(u"BTN_CANCEL");
    EXPECT_EQ(StoredNames().size(), 2u) << "undo removes the import";

    // A file that is not a profile file is refused with the plain message box.
    const std::filesystem::path other =
        exports.Write("notes.xml", "<?xml version=\"1.0\"?><PROFILEINFO><Info>x</Info></PROFILEINFO>");
    Forget();
    bool boxShown = false;
    ChooseFile(other);
    CloseMessageBox(&boxShown);
    Click(u"BTN_IMPORT");
    EXPECT_TRUE(boxShown);
    EXPECT_EQ(StoredNames().size(), 2u);
    EXPECT_TRUE(Reloads().empty());
}

}  // namespace
}  // namespace q72::test
