/*
 * Runs CMyFileDialog's save chooser against a script of key presses, then checks the path RunSave
 * returns and the refusal texts it showed. Replacing an existing file is asked about first. A
 * read-only file is refused while the chooser stays open, and a name in a folder that does not
 * exist is refused with its full path. A new name leaves an empty file behind, while an existing
 * file that is chosen keeps its content. WatchedFileDialog records each refusal before showing it.
 */
#include "MenuTestSupport.h"

#include "common/Utf16.h"
#include "platform/VirtualKeys.h"
#include "settings/controls/CMyFileDialog.h"

#include <filesystem>

namespace q72::test {
namespace {

using platform::VK_RETURN;

// Keeps the refusals' texts and shows them as the dialog does.
class WatchedFileDialog : public CMyFileDialog {
public:
    using CMyFileDialog::CMyFileDialog;
    // The texts in the order the refusals were shown.
    std::vector<std::u16string> Refusals;

protected:
    void ShowRefusal(std::u16string_view text) override
    {
        Refusals.emplace_back(text);
        // The base class still shows the refusal, so the script's next Enter has a box to close.
        CMyFileDialog::ShowRefusal(text);
    }
};

class MyFileDialogTest : public SkinnedPopupTest {
protected:
    void SetUp() override
    {
        SkinnedPopupTest::SetUp();
        // String.xml is written before Files() first opens the install in the emplace below, so
        // the refusal texts come from warn_1 and warn_2.
        install.WriteXml("String.xml", "Strings",
                         "<MyFileDialog><warn_1>Read-only.</warn_1><warn_2>Cannot create</warn_2></MyFileDialog>");
        ASSERT_TRUE(script.Create());
        dialogStorage.emplace(Files());
    }
    ui::FileDialog::Options Options(std::u16string name) const
    {
        ui::FileDialog::Options options;
        // The chooser opens on the temporary exports folder, and the default extension turns
        // "macro" into macro.xml.
        options.Folder = exports.Path();
        options.FileName = std::move(name);
        options.DefaultExtension = u"xml";
        return options;
    }
    // Enter confirms the name in the field and Enter closes a message box.
    void TypeName(std::u16string_view name)
    {
        Chooser().NameField().SetText(name);
        screen->TypeKey(VK_RETURN, u"\r");
    }

    TemporaryFolder exports{"q72-exports"};
    ui::testing::Script script;
    std::optional<WatchedFileDialog> dialogStorage;
    WatchedFileDialog& Chooser() { return *dialogStorage; }
};

TEST_F(MyFileDialogTest, AReadOnlyFileIsRefusedAndANewNameLeavesAnEmptyFile)
{
    const auto locked = exports.Write("locked.xml", "<kept/>");
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
    bool openAfterRefusal = false;
    // The steps run one after another while RunSave's dialog is open.
    script.Steps = {
        [&] { screen->TypeKey(VK_RETURN, u"\r"); },  // OK on locked.xml: replace it?
        [&] { screen->TypeKey(VK_RETURN, u"\r"); },  // Yes, then refused as read-only
        [&] { screen->TypeKey(VK_RETURN, u"\r"); },  // closes the refusal
        [&] {
            // The chooser must still be open after the read-only refusal.
            openAfterRefusal = Chooser().IsVisible();
            TypeName(u"macro");
        },
    };
    script.Start();
    const auto chosen = Chooser().RunSave(owner.Handle(), Options(u"locked"));
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(Chooser().Refusals, std::vector<std::u16string>{u"Read-only."});
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, exports.Path() / "macro.xml");
    EXPECT_TRUE(std::filesystem::exists(*chosen));
    // Choosing a new name creates it with size 0.
    EXPECT_EQ(std::filesystem::file_size(*chosen), 0u);
    EXPECT_EQ(ReadWholeFile(locked), "<kept/>");
}

TEST_F(MyFileDialogTest, ReplacingIsAskedAndTheFileKeepsItsContentUntilTheExportWrites)
{
    const auto existing = exports.Write("old.xml", "<profile/>");
    int asked = 0;
    script.Steps = {
        [&] { screen->TypeKey(VK_RETURN, u"\r"); },  // OK: replace old.xml?
        [&] {
            asked = Chooser().IsEnabled() ? 0 : 1;          // the question's loop disables the dialog
            screen->TypeKey(platform::VK_ESCAPE, u"\x1b");  // No
        },
        [&] { screen->TypeKey(VK_RETURN, u"\r"); },  // OK again
        [&] { screen->TypeKey(VK_RETURN, u"\r"); },  // Yes
    };
    script.Start();
    // "old.xml" already exists, so OK asks about replacing it.
    const auto chosen = Chooser().RunSave(owner.Handle(), Options(u"old.xml"));
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, existing);
    EXPECT_TRUE(Chooser().Refusals.empty());
    // Choosing to replace the file leaves its content untouched.
    EXPECT_EQ(ReadWholeFile(existing), "<profile/>");
}

TEST_F(MyFileDialogTest, AFileThatCannotBeMadeIsRefusedWithItsPath)
{
    script.Steps = {
        [&] { TypeName(u"gone/new.xml"); },          // a folder that does not exist
        [&] { screen->TypeKey(VK_RETURN, u"\r"); },  // closes the refusal
        [&] { screen->TypeKey(platform::VK_ESCAPE, u"\x1b"); },
    };
    script.Start();
    // After the refusal, Escape cancels the chooser, so RunSave returns nothing.
    EXPECT_FALSE(Chooser().RunSave(owner.Handle(), Options(u"")));
    const std::filesystem::path path = exports.Path() / "gone" / "new.xml";
    ASSERT_EQ(Chooser().Refusals.size(), 1u);
    // The text is warn_2, a space, the full path that could not be made, and a full stop.
    EXPECT_EQ(Chooser().Refusals[0], u"Cannot create " + Utf8ToUtf16(path.string()) + u".");
}

}  // namespace
}  // namespace q72::test
