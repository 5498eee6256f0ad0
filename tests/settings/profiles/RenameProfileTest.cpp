// The rename dialog on the installed skin, run modally while a script clicks its
// field and buttons and types into its editor.
#include "platform/VirtualKeys.h"
#include "settings/profiles/CRenameProfile.h"
#include "tests/settings/profiles/DialogScript.h"

namespace q72::test {
namespace {

class RenameProfileTest : public DialogScriptTest {
protected:
    RenameProfileTest() : DialogScriptTest(u"RENAMEPROFILE") {}
    // The profile-name button that the script clicks to open the editor and whose caption shows
    // the current name.
    CBitmapBtn& Field(const CRenameProfile& dialog) { return *dialog.Button(u"BTN_PROFILENAME"); }
};

TEST_F(RenameProfileTest, OkTakesTheEditedNameAndCancelOrEscapeKeepTheOld)
{
    struct Case {
        const char* What;
        std::function<Steps(CRenameProfile&)> Script;
        int Result;
        std::u16string Name;
    };
    // OK confirms even while the editor is still open; Cancel and Escape keep the name given to
    // the constructor.
    const Case cases[] = {
        {"typed, then OK while the editor is open",
         [&](CRenameProfile& d) -> Steps {
             return {Click(d, u"BTN_PROFILENAME"), Type(u"Racing"), Click(d, u"BTN_OK")};
         },
         CRenameProfile::ResultOk, u"Racing"},
        {"an emptied name is a name",
         [&](CRenameProfile& d) -> Steps {
             // A single Delete is expected to leave the field empty, and OK then takes the empty
             // string.
             return {Click(d, u"BTN_PROFILENAME"), Key(platform::VK_DELETE), Click(d, u"BTN_OK")};
         },
         CRenameProfile::ResultOk, u""},
        {"OK without editing", [&](CRenameProfile& d) -> Steps { return {Click(d, u"BTN_OK")}; },
         CRenameProfile::ResultOk, u"Profile 1"},
        {"Cancel after typing",
         [&](CRenameProfile& d) -> Steps {
             return {Click(d, u"BTN_PROFILENAME"), Type(u"Racing"), Click(d, u"BTN_CANCEL")};
         },
         CRenameProfile::ResultCancel, u"Profile 1"},
        {"Escape in the editor",
         [&](CRenameProfile& d) -> Steps {
             return {Click(d, u"BTN_PROFILENAME"), Type(u"Racing"), Key(platform::VK_ESCAPE)};
         },
         CRenameProfile::ResultCancel, u"Profile 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        CRenameProfile dialog(files, u"Profile 1");
        ASSERT_TRUE(dialog.Create(owner.Handle()));
        EXPECT_EQ(Field(dialog).Caption(), u"Profile 1");
        // Each script runs against its own newly created dialog, so the cases do not affect one
        // another.
        EXPECT_EQ(Run(dialog, c.Script(dialog)), c.Result);
        EXPECT_EQ(dialog.Name(), c.Name);
    }
}

TEST_F(RenameProfileTest, TheEditorStopsAtFortyCharacters)
{
    // Types 43 characters; the three past forty are dropped.
    const std::u16string forty(40, u'n');
    CRenameProfile dialog(files, u"Profile 1");
    EXPECT_EQ(Run(dialog, {Click(dialog, u"BTN_PROFILENAME"), Type(forty + u"xyz"), Click(dialog, u"BTN_OK")}),
              CRenameProfile::ResultOk);
    EXPECT_EQ(dialog.Name(), forty);
}

TEST_F(RenameProfileTest, EnterNeitherConfirmsNorCancelsAndAPressOnTheDialogTakesTheEdit)
{
    CRenameProfile dialog(files, u"Profile 1");
    // A point 30 across and 118 down from the window's corner, worked out at click time so it
    // follows the window.
    const auto background = [&] {
        const ui::Rect window = dialog.WindowRect();
        return ui::Point{window.left + 30, window.top + 118};
    };
    // Enter before any editing leaves the dialog modal, so Enter is not a default OK.
    EXPECT_EQ(Run(dialog, {Key(platform::VK_RETURN, u"\r"), [&] { EXPECT_TRUE(dialog.IsModal()); },
                           Click(dialog, u"BTN_PROFILENAME"), Type(u"Racing"), Key(platform::VK_RETURN, u"\r"),
                           [&] {
                               EXPECT_TRUE(dialog.IsModal());
                               EXPECT_TRUE(Field(dialog).IsEditing()) << "Enter is swallowed in the editor too";
                               EXPECT_EQ(Field(dialog).Caption(), u"Profile 1");
                               // A press on the dialog outside the field ends the edit and applies
                               // the text to the caption.
                               screen->Click(background());
                           },
                           [&] {
                               EXPECT_FALSE(Field(dialog).IsEditing());
                               EXPECT_EQ(Field(dialog).Caption(), u"Racing");
                               EXPECT_EQ(dialog.Name(), u"Profile 1") << "only OK takes the name";
                           },
                           Click(dialog, u"BTN_CANCEL")}),
              CRenameProfile::ResultCancel);
    // Cancel discards the caption edit, so Name stays the constructor's value.
    EXPECT_EQ(dialog.Name(), u"Profile 1");
}

}  // namespace
}  // namespace q72::test
