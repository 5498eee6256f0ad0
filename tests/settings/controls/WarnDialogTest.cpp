/*
 * Tests the warning dialogs CwarnDlg2 to CwarnDlg5 through their WarnDialog base. The tests cover
 * the results each dialog's buttons return, both modal and modeless use, and how the "don't show"
 * box is written to an in-memory registry. They also check the mask-shaped centred window, where
 * the message is drawn, dragging, and the fallbacks for broken skin data. The fixture supplies an
 * 800 × 600 owner page, the settings key and a Script. ClickThrough queues clicks on a Script,
 * whose steps run one at a time inside DoModal's loop, so each click lands on a dialog that is
 * already shown.
 */
#include "common/RegistryNames.h"
#include "platform/Registry.h"
#include "platform/test/MemoryRegistry.h"
#include "platform/ui/MessagePump.h"
#include "platform/ui/Picture.h"
#include "settings/controls/ControlMessages.h"
#include "settings/controls/CwarnDlg2.h"
#include "settings/controls/CwarnDlg3.h"
#include "settings/controls/CwarnDlg4.h"
#include "settings/controls/CwarnDlg5.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/settings/frame/TestInstall.h"

#include <functional>
#include <memory>
#include <vector>

namespace q72::test {
namespace {

using ui::Point;
using ui::Rect;

// An unusual page colour, so a screenshot shows exactly where the page shows through a dialog.
constexpr ui::Colour PageColour = ui::Colour::Rgb(1, 2, 3);

class WarnDialogTest : public ui::testing::HeadlessTest {
protected:
    void SetUp() override
    {
        // The owner spans 800 × 600 at the origin, and the centring checks below are computed from
        // that size.
        ASSERT_TRUE(owner.CreateTopLevel({0, 0, 800, 600}, "Page", "TestPage", ui::SurfaceKind::Normal, {}, true));
        owner.SetBackground(PageColour);
        // Dialogs store their checkbox choice under this key; one test deletes it to show that
        // nothing is stored without it.
        ASSERT_TRUE(platform::CreateKey(SettingsKey, registry));
        // Created up front so a test can fill Steps and call Start later.
        ASSERT_TRUE(script.Create());
    }

    // The middle of a dialog's button on the screen.
    static Point OnButton(const WarnDialog& dialog, std::u16string_view element)
    {
        const CBitmapBtn* button = dialog.Button(element);
        // An unknown element yields (-1, -1) rather than dereferencing a null button.
        if (!button) return {-1, -1};
        const Rect r = button->WindowRect();
        // The button's centre in its own client coordinates is converted to screen coordinates for
        // the click.
        return button->ClientToScreen({r.Width() / 2, r.Height() / 2});
    }
    // Runs the dialog modally while clicking its buttons one after another.
    int ClickThrough(WarnDialog& dialog, std::vector<std::u16string_view> elements)
    {
        // The dialog must exist before the steps run, because OnButton looks its buttons up when
        // each step executes.
        EXPECT_TRUE(dialog.Create(owner.Handle()));
        ui::testing::Script clicks;
        EXPECT_TRUE(clicks.Create());
        for (std::u16string_view element : elements)
            clicks.Steps.push_back([this, &dialog, element] { screen->Click(OnButton(dialog, element)); });
        clicks.Start();
        // DoModal runs the message loop that delivers the script's posted steps.
        const int result = dialog.DoModal(owner.Handle());
        // If the dialog ended before every click ran, Finished fails the test.
        EXPECT_TRUE(clicks.Finished());
        return result;
    }
    std::optional<platform::RegistryValue> Stored(std::string_view name)
    {
        // Parse returns an optional, which is dereferenced here on the assumption that SettingsKey
        // always parses.
        return registry.QueryValue(*platform::RegistryKeyPath::Parse(SettingsKey), name);
    }

    DataFiles files{Q72_INSTALL_FOLDER};
    platform::MemoryRegistry registry;
    ui::testing::RecordingTopLevel owner;
    ui::testing::Script script;
};

TEST_F(WarnDialogTest, EachWarningAnswersWithItsButtons)
{
    struct Case {
        std::function<std::unique_ptr<WarnDialog>()> Make;
        std::u16string_view Button;
        int Result;
    };
    auto two = [&] { return std::make_unique<CwarnDlg2>(files, registry); };
    auto three = [&] { return std::make_unique<CwarnDlg3>(files, registry); };
    auto four = [&] { return std::make_unique<CwarnDlg4>(files, registry); };
    auto five = [&] { return std::make_unique<CwarnDlg5>(files, registry); };
    // OK and EXIT answer 1 and CANCEL answers 2, as in each dialog's button table.
    const Case cases[] = {
        {two, u"BTN_OK", 1},  {two, u"BTN_CANCEL", 2},  {three, u"BTN_EXIT", 1},
        {four, u"BTN_OK", 1}, {four, u"BTN_CANCEL", 2}, {five, u"BTN_EXIT", 1},
    };
    for (const Case& c : cases) {
        auto dialog = c.Make();
        EXPECT_EQ(ClickThrough(*dialog, {c.Button}), c.Result) << std::string(c.Button.begin(), c.Button.end());
        // Ending a modal run also hides the dialog.
        EXPECT_FALSE(dialog->IsVisible());
    }
    // Contrasts with the modeless case, where OK posts WarningConfirmedMessage to the owner.
    EXPECT_TRUE(owner.Messages.empty()) << "a modal OK tells the owner nothing";
}

TEST_F(WarnDialogTest, TheDontShowBoxStoresItsChoiceAtTheClickWhateverEndsTheDialog)
{
    CwarnDlg2 hardwarePlayback(files, registry);
    hardwarePlayback.SetValueName("warnhwpb");
    // One tick and then Cancel: the value is written when the box is clicked, so cancelling does
    // not undo it.
    EXPECT_EQ(ClickThrough(hardwarePlayback, {u"CHK_DISPLAY", u"BTN_CANCEL"}), 2);
    const auto ticked = Stored("warnhwpb");
    ASSERT_TRUE(ticked);
    EXPECT_EQ(ticked->Type, platform::RegistryType::Dword);
    // A DWORD's bytes in little-endian order, so 0 is stored after the first tick.
    EXPECT_EQ(ticked->Data, (std::vector<std::uint8_t>{0, 0, 0, 0}));

    CwarnDlg2 again(files, registry);
    again.SetValueName("warnhwpb");
    // A second tick flips the stored value back to 1.
    EXPECT_EQ(ClickThrough(again, {u"CHK_DISPLAY", u"CHK_DISPLAY", u"BTN_OK"}), 1);
    EXPECT_EQ(Stored("warnhwpb")->Data, (std::vector<std::uint8_t>{1, 0, 0, 0}));

    CwarnDlg5 linked(files, registry);
    EXPECT_EQ(ClickThrough(linked, {u"CHK_DISPLAY", u"BTN_EXIT"}), 1);
    // CwarnDlg5 with no value name set writes to RegistryValues::Display.
    EXPECT_EQ(Stored(RegistryValues::Display)->Data, (std::vector<std::uint8_t>{0, 0, 0, 0}));
    // Nothing is written under the name "warndelpro".
    EXPECT_FALSE(Stored("warndelpro"));
}

TEST_F(WarnDialogTest, WithoutTheSettingsKeyNothingIsStored)
{
    ASSERT_TRUE(registry.DeleteKey(*platform::RegistryKeyPath::Parse(SettingsKey)));
    CwarnDlg2 dialog(files, registry);
    EXPECT_EQ(ClickThrough(dialog, {u"CHK_DISPLAY", u"BTN_OK"}), 1);
    // The dialog neither recreates the deleted key nor fails.
    EXPECT_FALSE(platform::OpenKey(SettingsKey, registry));
}

TEST_F(WarnDialogTest, AModelessConfirmationTellsItsOwnerOfOkAndCloses)
{
    CwarnDlg4 dialog(files, registry);
    // A modeless dialog is shown without a Script, so the test clicks directly between message
    // pumps.
    dialog.SetMessageText(u"No keyboard found.");
    ASSERT_TRUE(dialog.ShowModeless(owner.Handle()));
    ui::PumpMessages();
    screen->Click(OnButton(dialog, u"BTN_OK"));
    ui::PumpMessages();
    ASSERT_EQ(owner.Messages.size(), 1u);
    EXPECT_EQ(owner.Messages[0].Id, WarningConfirmedMessage);
    EXPECT_EQ(owner.Messages[0].W, 1u);
    EXPECT_EQ(owner.Messages[0].L, 0);
    // After OK the modeless dialog destroys its own window.
    EXPECT_FALSE(dialog.IsCreated());
}

TEST_F(WarnDialogTest, TheDialogIsCentredAndShapedByItsMask)
{
    CwarnDlg2 dialog(files, registry);
    ASSERT_TRUE(dialog.Create(owner.Handle()));
    dialog.Show(true);
    ui::PumpMessages();
    // 460 × 200 centred on the 800 × 600 owner gives a top-left corner of ((800 − 460) / 2, (600 −
    // 200) / 2) = (170, 200).
    EXPECT_EQ(dialog.WindowRect(), Rect::FromSize((800 - 460) / 2, (600 - 200) / 2, 460, 200));
    const ui::Bitmap mask = ui::LoadPicture(files.SkinsFolder() / "warn_mask.bmp");
    ASSERT_FALSE(mask.IsEmpty());
    ASSERT_TRUE(dialog.Shape());
    // The window's shape equals the region built from warn_mask.bmp.
    EXPECT_EQ(*dialog.Shape(), ui::Region::FromMask(mask));

    // Where the mask is white the page shows through; elsewhere the dialog's picture.
    const ui::Bitmap shown = screen->Screenshot();
    const ui::Bitmap picture = ui::LoadPicture(files.SkinsFolder() / "Warn_normal.jpg");
    int outside = 0, inside = 0;
    // Samples every third pixel, mapping mask (x, y) to screen (170 + x, 200 + y).
    for (int y = 0; y < mask.Height(); y += 3) {
        for (int x = 0; x < mask.Width(); x += 3) {
            const ui::Colour seen = shown.ColourAt(170 + x, 200 + y);
            if (mask.ColourAt(x, y) == ui::colours::White) {
                ++outside;
                EXPECT_EQ(seen, PageColour) << x << "," << y;
            } else if (!dialog.ChildFromPoint({x, y}) || dialog.ChildFromPoint({x, y}) == &dialog) {
                ++inside;
                EXPECT_EQ(seen, picture.ColourAt(x, y)) << x << "," << y;
            }
        }
    }
    EXPECT_GT(outside, 0);
    // More than 1000 sampled interior pixels, so the picture check covers a real area.
    EXPECT_GT(inside, 1000);
    // The test relies on the mask being white at the dialog's top-left corner, so a point there
    // hits the owner.
    EXPECT_EQ(ui::TopLevelWindow::FromScreenPoint({170, 200}), &owner) << "a cut-away corner takes no clicks";
}

TEST_F(WarnDialogTest, TheMessageIsDrawnInItsRectangleOnly)
{
    // Two identical dialogs, one with text: comparing their back buffers pixel by pixel isolates
    // the text.
    CwarnDlg3 plain(files, registry);
    CwarnDlg3 worded(files, registry);
    worded.SetMessageText(u"Hardware playback needs keyboard firmware 0.05 or newer. Update the firmware first.");
    for (CwarnDlg3* d : {&plain, &worded}) {
        ASSERT_TRUE(d->Create(owner.Handle()));
        d->Show(true);
    }
    ui::PumpMessages();
    int differing = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 460; ++x) {
            if (plain.BackBuffer().ColourAt(x, y) == worded.BackBuffer().ColourAt(x, y)) continue;
            ++differing;
            EXPECT_TRUE(WarnDialog::MessageRect.Contains({x, y})) << x << "," << y;
        }
    }
    // Over 200 differing pixels shows that the text was really drawn.
    EXPECT_GT(differing, 200);
}

TEST_F(WarnDialogTest, APressOnTheSurfaceDragsTheDialog)
{
    CwarnDlg3 dialog(files, registry);
    ASSERT_TRUE(dialog.Create(owner.Handle()));
    dialog.Show(true);
    ui::PumpMessages();
    // A point on the dialog's surface, 230 pixels in (half its width) and 30 down, away from the
    // buttons.
    const Point from{170 + 230, 200 + 30};
    screen->Press(ui::MouseAction::LeftDown, from);
    screen->MoveMouse({from.x + 40, from.y - 25});
    screen->Press(ui::MouseAction::LeftUp, {from.x + 40, from.y - 25});
    // Movement after LeftUp must not carry the dialog any further, so it ends exactly (40, −25)
    // from (170, 200).
    screen->MoveMouse({from.x + 90, from.y});
    ui::PumpMessages();
    EXPECT_EQ(dialog.WindowRect().TopLeft(), (Point{170 + 40, 200 - 25}));
}

TEST_F(WarnDialogTest, MalformedSkinDataLeavesAPlainWorkingDialog)
{
    TestInstall broken;
    // Coordinates that are negative or too large for an int, an entry with no coordinates, and one
    // with only empty fields.
    broken.WriteXml("skin.xml", "Skin",
                    "<WARNDLG2><BTN_OK>ID_BTN_OK,-50,-9999999999,99999999999,20</BTN_OK>"
                    "<BTN_CANCEL>ID_BTN_CANCEL</BTN_CANCEL><CHK_DISPLAY>,,,,,,</CHK_DISPLAY></WARNDLG2>");
    // A picture file that fails to decode.
    broken.Write("skins/Warn_normal.jpg", "not a picture");
    // Sixty-four 0xFF bytes that are not a valid picture either.
    broken.Write("skins/warn_down.jpg", std::string(64, '\xff'));
    // An all-white mask would leave nothing of the window.
    ASSERT_TRUE(ui::SavePng(ui::Bitmap(460, 200, ui::colours::White), broken.Folder() / "skins" / "warn_mask.bmp"));
    DataFiles brokenFiles = broken.Open();
    CwarnDlg2 dialog(brokenFiles, registry);
    dialog.SetMessageText(u"Still readable.");
    ASSERT_TRUE(dialog.Create(owner.Handle()));
    // With no usable picture the dialog takes FallbackSize.
    EXPECT_EQ(dialog.WindowRect().Width(), WarnDialog::FallbackSize.width);
    EXPECT_FALSE(dialog.Shape());
    // WM_CLOSE ends the modal run with 2, the same result as Cancel.
    script.Steps = {[&] { platform::PostMessage(dialog.Handle(), platform::WM_CLOSE); }};
    script.Start();
    EXPECT_EQ(dialog.DoModal(owner.Handle()), 2);
}

}  // namespace
}  // namespace q72::test
