// The profile menu's Rename and Preview on the Manage-profile page, through the real
// page host (see ManageProfilePageFixture.h): the dialogs are answered by clicks at
// their skin's coordinates inside their modal loops.
#include "tests/settings/profiles/ManageProfilePageFixture.h"

#include "settings/profiles/CProfilePreview.h"
#include "settings/profiles/CRenameProfile.h"
#include "tests/support/PrivateRuntime.h"

namespace q72::test {
namespace {

const auto* const privateRuntime = ::testing::AddGlobalTestEnvironment(new PrivateRuntime);

using Command = CManageProfile::MenuCommand;

class ManageProfileDialogsTest : public ManageProfilePageTest {
protected:
    template <class Dialog>
    Dialog* OpenDialog(const char* className)
    {
        return dynamic_cast<Dialog*>(ui::Widget::FromHandle(platform::FindWindowByClass(className)));
    }
    // A click on a control of the open dialog, by its skin element.
    void ClickControl(const SkinnedDialog& dialog, std::u16string_view section, std::u16string_view element)
    {
        const ui::Rect r = files.LoadParsedSkinEntry(section, element).Rectangle();
        screen->Click(dialog.ClientToScreen({(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
    }
    // The next rename dialog gets this name typed into its field and is closed with
    // OK, or with Cancel.
    void AnswerRename(std::u16string name, std::u16string_view button, std::u16string* shownName = nullptr)
    {
        script.Steps.push_back([this, shownName] {
            auto* dialog = OpenDialog<CRenameProfile>("CRenameProfile");
            ASSERT_NE(dialog, nullptr) << "no rename dialog is open";
            if (shownName) *shownName = dialog->Button(u"BTN_PROFILENAME")->Caption();
            ClickControl(*dialog, u"RENAMEPROFILE", u"BTN_PROFILENAME");
        });
        script.Steps.push_back([this, name] { screen->TypeText(name); });
        script.Steps.push_back([this, button = std::u16string(button)] {
            auto* dialog = OpenDialog<CRenameProfile>("CRenameProfile");
            ASSERT_NE(dialog, nullptr);
            ClickControl(*dialog, u"RENAMEPROFILE", button);
        });
    }
    // Opens the profile menu on the row and chooses the Preview mode from its side menu.
    void ChoosePreview(int profileRow, int mode)
    {
        RightClickRow(profileRow);
        CBmpMenu* menu = page->ProfileMenu();
        ASSERT_NE(menu, nullptr);
        const CBitmapBtn* preview = menu->Rows().Row(Command::PreviewCommand - Command::RenameCommand);
        ASSERT_NE(preview, nullptr);
        screen->MoveMouse(preview->ClientToScreen({preview->WindowRect().Width() / 2, 5}));
        Settle();
        ASSERT_NE(menu->SideMenu(), nullptr);
        const CBitmapBtn* modeRow = menu->SideMenu()->Rows().Row(mode);
        ASSERT_NE(modeRow, nullptr);
        const ui::Point onRow = modeRow->ClientToScreen({modeRow->WindowRect().Width() / 2, 10});
        screen->MoveMouse(onRow);
        screen->Click(onRow);
        // The side menu's choice goes through the menu before it is posted to the page,
        // behind the script's first two turns: they wait.
        script.Steps.insert(script.Steps.begin() + static_cast<std::ptrdiff_t>(stepsTaken), 2, [] {});
        RunDialogs();
    }
};

TEST_F(ManageProfileDialogsTest, RenameStoresAFreeNameRefusesATakenOneAndCancelChangesNothing)
{
    Seed(3);
    Open();
    std::u16string shownName;
    AnswerRename(u"Racing", u"BTN_OK", &shownName);
    MenuCommand(1, Command::RenameCommand);
    EXPECT_EQ(shownName, u"Profile 2");
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Profile 1", "Racing", "Profile 3"}));
    EXPECT_EQ(ShownNames(), StoredNames());
    EXPECT_EQ(Reloads().back(), (PeerMessage{message::ReloadSettings, 1, 0}));
    EXPECT_EQ(page->Controls().List.SelectedRow(), 1);

    Forget();
    Click(u"BTN_CANCEL");
    EXPECT_EQ(StoredNames()[1], "Profile 2") << "undo gives the old name back";

    // Another profile's name is refused with warn_6 and the old name kept; the
    // choice is still saved and told.
    Forget();
    ShownWarning shown;
    AnswerRename(u"Profile 3", u"BTN_OK");
    AnswerWarning(u"BTN_EXIT", &shown);
    MenuCommand(1, Command::RenameCommand);
    EXPECT_EQ(shown.Text, files.LoadText(u"ManageProfile", u"warn_6"));
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Profile 1", "Profile 2", "Profile 3"}));
    EXPECT_EQ(Reloads(), (std::vector<PeerMessage>{{message::ReloadSettings, 1, 0}}));

    // The profile's own name is no clash; Cancel changes nothing and tells nobody.
    AnswerRename(u"Profile 2", u"BTN_OK");
    MenuCommand(1, Command::RenameCommand);
    EXPECT_EQ(StoredNames()[1], "Profile 2");
    Forget();
    AnswerRename(u"Other", u"BTN_CANCEL");
    MenuCommand(1, Command::RenameCommand);
    EXPECT_EQ(StoredNames()[1], "Profile 2");
    EXPECT_TRUE(Reloads().empty());
}

TEST_F(ManageProfileDialogsTest, PreviewShowsTheRightClickedProfileInTheChosenMode)
{
    Seed(3);
    // The third profile has a macro in M1 and a program in M2.
    auto image = std::make_unique<ProfileImage>();
    CreateDefaultImage(*image);
    image->Records[0][0].ButtonFunction = static_cast<std::uint8_t>(ButtonFunction::Macro);
    WriteTextFieldUtf8(image->Records[0][0].MacroName, "Combo");
    image->Records[1][17].ButtonFunction = static_cast<std::uint8_t>(ButtonFunction::LaunchProgram);
    WriteTextFieldUtf8(image->Records[1][17].LaunchPath, "C:\\Games\\run.exe");
    auto key = platform::OpenKey(SettingsKey, store);
    WriteImage(*key, settings.Directory.Entries[2], *image);
    Open();
    int shownMode = -1;
    std::u16string firstKey, lastKey;
    std::u16string text;
    script.Steps.push_back([&] {
        auto* dialog = OpenDialog<CProfilePreview>("CProfilePreview");
        ASSERT_NE(dialog, nullptr) << "no preview is open";
        shownMode = dialog->ShownMode();
        firstKey = dialog->Button(u"GKEY_1")->Caption();
        lastKey = dialog->Button(u"GKEY_18")->Caption();
        text = dialog->ProfileText();
        ClickControl(*dialog, u"PROFILEPREVIEW", u"BTN_M1");
    });
    script.Steps.push_back([&] {
        auto* dialog = OpenDialog<CProfilePreview>("CProfilePreview");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Button(u"GKEY_1")->Caption(), u"Combo") << "the image of the profile made current";
        ClickControl(*dialog, u"PROFILEPREVIEW", u"BTN_OK");
    });
    ChoosePreview(2, 1);
    EXPECT_EQ(shownMode, 1);
    EXPECT_EQ(firstKey, files.LoadText(u"ManageProfile", u"None"));
    EXPECT_EQ(lastKey, u"run.exe");
    EXPECT_TRUE(text.starts_with(u"Profile 3\r\nM1\r\nG1:\tCombo\t"));
    EXPECT_EQ(OpenDialog<CProfilePreview>("CProfilePreview"), nullptr) << "closed by OK";
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Profile 1", "Profile 2", "Profile 3"})) << "nothing stored";
}

}  // namespace
}  // namespace q72::test
