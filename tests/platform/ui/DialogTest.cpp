/*
 * Exercises the modal message box and the file dialog on the headless display. Each test loads the
 * fixture's Script with steps that run in turn while the blocking ShowMessageBox or
 * FileDialog::Run call is waiting. The test then checks what that call returned and what the steps
 * recorded. SetUp builds a temporary folder with a subfolder, two XML files whose names differ in
 * case and a text file, and creates the owner window that the dialogs are shown over. TearDown
 * deletes the folder again, and SaveOptions gives the Save configuration that every file-dialog
 * test starts from.
 */
#include "UiTestSupport.h"

#include "platform/Messaging.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/FileDialog.h"
#include "platform/ui/controls/MessageBox.h"

#include <fstream>

namespace q72::ui::testing {
namespace {

using namespace platform;

class DialogTest : public HeadlessTest {
protected:
    void SetUp() override
    {
        // The process id in the folder name keeps concurrently running test processes from sharing
        // or deleting each other's files.
        folder = std::filesystem::temp_directory_path() / ("q72-ui-dialog-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "sub");
        // a.xml and B.XML check that the filter ignores case and how names sort; notes.txt must be
        // hidden by the XML filter.
        std::ofstream(folder / "a.xml") << "<a/>";
        std::ofstream(folder / "B.XML") << "<b/>";
        std::ofstream(folder / "notes.txt") << "x";
        ASSERT_TRUE(owner.CreateTopLevel({0, 0, 400, 300}, "Owner", "TestTop", SurfaceKind::Normal, {}, true));
        ASSERT_TRUE(script.Create());
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Save mode in the prepared folder, with "xml" added to bare names and the XML filter listed
    // first, which the listing test shows is the one in effect.
    FileDialog::Options SaveOptions()
    {
        FileDialog::Options options;
        options.DialogMode = FileDialog::Mode::Save;
        options.Folder = folder;
        options.DefaultExtension = u"xml";
        options.Filters = {{u"Profile files (*.xml)", {u"*.xml"}}, {u"All files (*.*)", {u"*.*"}}};
        return options;
    }

    std::filesystem::path folder;
    TopLevelWindow owner;
    Script script;
};

TEST_F(DialogTest, MessageBoxWaitsForItsButtonsAndKeys)
{
    bool ownerDisabled = false;
    // Runs while the box is open, so it sees whether the owner was disabled for the modal loop.
    script.Steps = {[&] {
        ownerDisabled = !owner.IsEnabled();
        screen->TypeKey(VK_RETURN, u"\r");
    }};
    script.Start();
    // A box with no buttons argument answers IDOK to Return.
    EXPECT_EQ(ShowMessageBox(owner.Handle(), u"The file cannot be read.", u"Q72"), IDOK);
    EXPECT_TRUE(ownerDisabled);
    // The owner must be enabled again once the box has closed.
    EXPECT_TRUE(owner.IsEnabled());

    script.Steps.push_back([&] { screen->TypeKey(VK_ESCAPE, u"\x1b"); });
    script.Start();
    // Escape on a Yes/No box answers No.
    EXPECT_EQ(ShowMessageBox(owner.Handle(), u"Replace?", u"Q72", MessageBoxButtons::YesNo), IDNO);
}

TEST_F(DialogTest, SaveListsFoldersAndMatchingFilesAndAddsTheDefaultExtension)
{
    FileDialog dialog;
    std::vector<std::u16string> shown;
    script.Steps = {
        [&] {
            // Captures the rows before typing, as the dialog first lists them.
            for (int i = 0; i < dialog.Entries().Count(); ++i) shown.push_back(dialog.Entries().GetItemText(i));
            screen->TypeText(u"new");
            screen->TypeKey(VK_RETURN, u"\r");
        },
    };
    script.Start();
    const auto chosen = dialog.Run(owner.Handle(), SaveOptions());
    // ".." comes first, then folders marked with a slash, then the matching files with uppercase
    // before lowercase; notes.txt is filtered out and B.XML matches despite its uppercase
    // extension.
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"..", u"sub/", u"B.XML", u"a.xml"}));
    ASSERT_TRUE(chosen);
    // The typed "new" gets the default extension and the dialog's folder: folder/new.xml.
    EXPECT_EQ(*chosen, folder / "new.xml");
}

TEST_F(DialogTest, ReplacingAFileIsAskedAndTheAcceptanceCheckHasTheLastWord)
{
    FileDialog dialog;
    std::vector<std::filesystem::path> checked;
    FileDialog::Options options = SaveOptions();
    // With the default extension this names the existing a.xml, so every OK asks whether to
    // replace it.
    options.FileName = u"a";
    options.AcceptCheck = [&](const std::filesystem::path& path) {
        checked.push_back(path);
        return checked.size() > 1;  // refuse the first time
    };
    bool stillOpen = false;
    script.Steps = {
        [&] { screen->TypeKey(VK_RETURN, u"\r"); },    // OK: asks whether to replace a.xml
        [&] { screen->TypeKey(VK_ESCAPE, u"\x1b"); },  // No
        [&] {
            // Answering No leaves the dialog open without consulting the acceptance check, which
            // runs only after a replacement is confirmed.
            stillOpen = dialog.IsVisible() && checked.empty();
            screen->TypeKey(VK_RETURN, u"\r");  // OK again
        },
        [&] { screen->TypeKey(VK_RETURN, u"\r"); },  // Yes, then the check refuses
        [&] { screen->TypeKey(VK_RETURN, u"\r"); },  // OK a third time
        [&] { screen->TypeKey(VK_RETURN, u"\r"); },  // Yes, and the check accepts
    };
    script.Start();
    const auto chosen = dialog.Run(owner.Handle(), options);
    EXPECT_TRUE(stillOpen);
    // Exactly two checks: the refused one and the accepted one.
    ASSERT_EQ(checked.size(), 2u);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, folder / "a.xml");
}

TEST_F(DialogTest, OpenNavigatesFoldersAndInsistsOnAnExistingFile)
{
    FileDialog dialog;
    FileDialog::Options options = SaveOptions();
    // Open mode keeps the same folder and filters.
    options.DialogMode = FileDialog::Mode::Open;
    std::filesystem::path visited;
    int entriesInSub = -1;
    script.Steps = {
        [&] {
            // "sub/" is the second row.
            const Rect row = dialog.Entries().GetItemRect(1);
            // The row rectangle is in the list's client coordinates; the headless screen clicks in
            // screen coordinates.
            const Point at = dialog.Entries().ClientToScreen({row.left + 5, row.top + 3});
            screen->DoubleClick(at);
        },
        [&] {
            visited = dialog.Folder();
            entriesInSub = dialog.Entries().Count();
            // The double click left input on the list, so the name field is focused before typing
            // into it.
            dialog.NameField().SetFocus();
            screen->TypeText(u"missing");
            screen->TypeKey(VK_RETURN, u"\r");
        },
        [&] { screen->TypeKey(VK_RETURN, u"\r"); },    // closes "File not found"
        [&] { screen->TypeKey(VK_ESCAPE, u"\x1b"); },  // cancels the dialog
    };
    script.Start();
    // Cancelling with Escape makes Run return an empty result.
    EXPECT_FALSE(dialog.Run(owner.Handle(), options));
    EXPECT_EQ(visited, folder / "sub");
    // The empty "sub" folder lists just the ".." row.
    EXPECT_EQ(entriesInSub, 1) << "only the way back up";
}

}  // namespace
}  // namespace q72::ui::testing
