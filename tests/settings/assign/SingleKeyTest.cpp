// The single-key dialog on the installed skin, run modally while a script
// injects keys and clicks its buttons.
#include "platform/KeyboardLayout.h"
#include "platform/VirtualKeys.h"
#include "settings/assign/CSingleKey.h"
#include "settings/frame/KeyNames.h"
#include "settings/frame/SkinPictures.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <functional>
#include <optional>

namespace q72::test {
namespace {

// Builds a key-down stroke. The scan code, the extended flag and the repeat flag are off unless
// given.
ui::KeyStroke Down(std::uint16_t key, std::uint8_t scanCode = 0, bool extended = false, bool repeat = false)
{
    ui::KeyStroke stroke;
    stroke.VirtualKey = key;
    stroke.ScanCode = scanCode;
    stroke.Extended = extended;
    stroke.Repeat = repeat;
    return stroke;
}
ui::KeyStroke Up(std::uint16_t key, std::uint8_t scanCode = 0, bool extended = false)
{
    // A release is built from the same fields with Down cleared, so a release never carries the
    // repeat flag.
    ui::KeyStroke stroke = Down(key, scanCode, extended);
    stroke.Down = false;
    return stroke;
}

class SingleKeyTest : public ui::testing::HeadlessTest {
protected:
    void SetUp() override
    {
        // The centring test depends on this 800 by 600 owner placed at the origin.
        ASSERT_TRUE(owner.CreateTopLevel({0, 0, 800, 600}, "Page", "TestPage", ui::SurfaceKind::Normal, {}, true));
    }
    ui::Point OnButton(const CSingleKey& dialog, std::u16string_view element)
    {
        // Skin entries are relative to the dialog's top-left corner, so the button's middle is
        // moved into screen coordinates.
        const SkinEntry entry = files.LoadParsedSkinEntry(u"SINGLEKEY", element);
        const ui::Point corner = dialog.WindowRect().TopLeft();
        return {corner.x + (entry.Left + entry.Right) / 2, corner.y + (entry.Top + entry.Bottom) / 2};
    }
    // Runs the dialog: each step after the input of the one before was handled.
    int Run(CSingleKey& dialog, std::vector<std::function<void()>> steps)
    {
        EXPECT_TRUE(dialog.Create(owner.Handle()));
        ui::testing::Script script;
        EXPECT_TRUE(script.Create());
        script.Steps = std::move(steps);
        script.Start();
        // DoModal returns only when a step closes the dialog. Each steps list here ends with a
        // click on OK or Cancel, and Finished confirms that every step ran.
        const int result = dialog.DoModal(owner.Handle());
        EXPECT_TRUE(script.Finished());
        return result;
    }
    std::function<void()> Press(ui::KeyStroke stroke)
    {
        return [this, stroke] { screen->Key(stroke); };
    }
    std::function<void()> Click(CSingleKey& dialog, std::u16string_view element)
    {
        // The dialog is captured by reference, so it has to outlive the run. element refers to the
        // string literal passed in.
        return [this, &dialog, element] { screen->Click(OnButton(dialog, element)); };
    }

    DataFiles files{std::filesystem::path(Q72_INSTALL_FOLDER)};
    std::unique_ptr<platform::KeyboardLayout> layout = platform::CreateUsKeyboardLayout();
    ui::testing::RecordingTopLevel owner;
};

TEST_F(SingleKeyTest, IsCentredAndShapedByItsMask)
{
    CSingleKey dialog(files, *layout);
    ASSERT_TRUE(dialog.Create(owner.Handle()));
    const ui::Bitmap picture = LoadSkinPicture(files, u"Single key_normal.jpg");
    ASSERT_FALSE(picture.IsEmpty());
    // Centred on the owner: for example, the left edge is at (800 - width) / 2.
    EXPECT_EQ(dialog.WindowRect(), ui::Rect::FromSize((800 - picture.Width()) / 2, (600 - picture.Height()) / 2,
                                                      picture.Width(), picture.Height()));
    ASSERT_TRUE(dialog.Shape().has_value());
    const ui::Bitmap mask = LoadSkinPicture(files, u"Single key_mask.bmp");
    // A white pixel of the mask lies outside the shape, so the corner pixel's colour decides
    // whether the corner is inside.
    EXPECT_EQ(dialog.Shape()->Contains({0, 0}), mask.ColourAt(0, 0) != ui::colours::White);
    EXPECT_TRUE(dialog.Shape()->Contains({picture.Width() / 2, picture.Height() / 2}));
}

TEST_F(SingleKeyTest, ModifiersAreStoredAsTheirSideAndPrintScreenOnItsRelease)
{
    struct Case {
        const char* What;
        std::vector<ui::KeyStroke> Strokes;
        std::int32_t Stored;
    };
    // The generic Shift code is stored as its side from the scan code: 0x2A gives 160, 0x36 gives
    // 161, and scan code 0 keeps 16. For Control and Alt the extended flag picks the right-hand
    // key. Print Screen is stored from its release alone. Repeats of the held A do not replace B,
    // and Enter, Escape and Space are stored as keys.
    const Case cases[] = {
        {"left Shift", {Down(0x10, 0x2A), Up(0x10, 0x2A)}, 160},
        {"right Shift", {Down(0x10, 0x36), Up(0x10, 0x36)}, 161},
        {"Shift of no side", {Down(0x10, 0x00)}, 16},
        {"left Control", {Down(0x11, 0x1D), Up(0x11, 0x1D)}, 162},
        {"right Control", {Down(0x11, 0x1D, true), Up(0x11, 0x1D, true)}, 163},
        {"left Alt", {Down(0x12, 0x38)}, 164},
        {"right Alt", {Down(0x12, 0x38, true)}, 165},
        {"Print Screen, released only", {Up(0x2C, 0x37, true)}, 44},
        {"a held key's repeats",
         {Down('A'), Down('B'), Up('B'), Down('A', 0, false, true), Down('A', 0, false, true)},
         'B'},
        {"Enter", {Down(0x0D), Up(0x0D)}, 13},
        {"Escape", {Down(0x1B), Up(0x1B)}, 27},
        {"Space", {Down(0x20), Up(0x20)}, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        CSingleKey dialog(files, *layout);
        std::vector<std::function<void()>> steps;
        for (const ui::KeyStroke& stroke : c.Strokes) steps.push_back(Press(stroke));
        // The check runs before the OK click, while the dialog is still modal, and compares the
        // key's caption with KeyDisplayName for the stored code.
        steps.push_back([&] {
            EXPECT_TRUE(dialog.IsModal()) << "no key closes the dialog";
            EXPECT_EQ(dialog.CapturedKey(), c.Stored);
            EXPECT_EQ(dialog.Button(u"BTN_KEYVALUE")->Caption(),
                      KeyDisplayName(files, *layout, static_cast<std::uint32_t>(c.Stored)));
        });
        steps.push_back(Click(dialog, u"BTN_OK"));
        EXPECT_EQ(Run(dialog, std::move(steps)), CSingleKey::ResultOk);
        EXPECT_EQ(dialog.CapturedKey(), c.Stored);
    }
}

TEST_F(SingleKeyTest, OkWithoutAKeyCancelsAndCancelDropsTheKey)
{
    CSingleKey empty(files, *layout);
    // OK with no key captured ends as a cancel, and the captured key stays 0.
    EXPECT_EQ(Run(empty, {Click(empty, u"BTN_OK")}), CSingleKey::ResultCancel);
    EXPECT_EQ(empty.CapturedKey(), 0);

    CSingleKey cancelled(files, *layout);
    EXPECT_EQ(Run(cancelled, {Press(Down('Q')), Click(cancelled, u"BTN_CANCEL")}), CSingleKey::ResultCancel);
}

TEST_F(SingleKeyTest, AnInitialKeyIsShownBeforeAnyPressAndKeptWithoutOne)
{
    // An initial key of 163 is shown by its name from table.xml, and OK without any press keeps
    // it.
    CSingleKey dialog(files, *layout, 163);
    ASSERT_TRUE(dialog.Create(owner.Handle()));
    const std::u16string name = dialog.Button(u"BTN_KEYVALUE")->Caption();
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name, KeyDisplayName(files, *layout, 163));
    EXPECT_NE(name, u"a3") << "named by table.xml";
    EXPECT_EQ(Run(dialog, {Click(dialog, u"BTN_OK")}), CSingleKey::ResultOk);
    EXPECT_EQ(dialog.CapturedKey(), 163);
}

TEST_F(SingleKeyTest, APressOnItsSurfaceDoesNotDragIt)
{
    CSingleKey dialog(files, *layout);
    ASSERT_TRUE(dialog.Create(owner.Handle()));
    const ui::Rect shown = dialog.WindowRect();
    ASSERT_TRUE(dialog.Shape().has_value());
    // A point of the shape that no button covers.
    const auto onButton = [&](ui::Point p) {
        for (std::u16string_view element : {u"BTN_OK", u"BTN_CANCEL", u"BTN_KEYVALUE"})
            if (files.LoadParsedSkinEntry(u"SINGLEKEY", element).Rectangle().Contains(p)) return true;
        return false;
    };
    std::optional<ui::Point> surface;
    // Searches a 5-pixel grid for a point inside the shape and outside every button's skin
    // rectangle. Both are dialog-relative, so the point found is then moved onto the screen.
    for (int y = 0; y < shown.Height() && !surface; y += 5)
        for (int x = 0; x < shown.Width() && !surface; x += 5)
            if (dialog.Shape()->Contains({x, y}) && !onButton({x, y}))
                surface = ui::Point{shown.left + x, shown.top + y};
    ASSERT_TRUE(surface.has_value());

    const ui::Point to{surface->x + 30, surface->y + 20};
    // The press, a move of 30 by 20 and the release must leave the window where it was.
    EXPECT_EQ(Run(dialog, {[&] { screen->Press(ui::MouseAction::LeftDown, *surface); },
                           [&] { screen->Press(ui::MouseAction::Move, to); },
                           [&] { screen->Press(ui::MouseAction::LeftUp, to); },
                           [&] { EXPECT_EQ(dialog.WindowRect(), shown); }, Click(dialog, u"BTN_CANCEL")}),
              CSingleKey::ResultCancel);
}

TEST(SideSpecificKeyTest, OnlyShiftControlAndAltChange)
{
    // Keys other than the generic Shift, Control and Alt come back unchanged, whatever their scan
    // code or extended flag.
    EXPECT_EQ(SideSpecificKey('A', 0x1E, false), 'A');
    EXPECT_EQ(SideSpecificKey(0x2C, 0x37, true), 44);
    EXPECT_EQ(SideSpecificKey(0xA3, 0x1D, true), 0xA3) << "already side-specific";
}

}  // namespace
}  // namespace q72::test
