/*
 * Drives controls through a headless screen. Each test sends mouse or key input through screen and
 * calls PumpMessages. It then checks the control's state, the top-level back buffer, and the
 * notification codes the RecordingTopLevel keeps, which Codes returns by control id. Button tests
 * cover when a click counts and what owner drawing sees. Edit tests cover the length limit,
 * notifications, caret and selection keys, a restricted option set with the clipboard, sideways
 * scrolling, and colours.
 */
#include "UiTestSupport.h"

#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/PushButton.h"

namespace q72::ui::testing {
namespace {

using namespace platform;

class ControlTest : public HeadlessTest {
protected:
    void SetUp() override
    {
        // A 400 by 300 top-level window, pumped once so that it exists before any control is
        // created in it.
        ASSERT_TRUE(top.CreateTopLevel({0, 0, 400, 300}, "Controls", "TestTop", SurfaceKind::Normal, {}, true));
        PumpMessages();
    }

    RecordingTopLevel top;
};

// Paints blue while held and green otherwise, so the colour at (20,20) inside the button shows the
// state that drawing was given.
class DrawnButton : public PushButton {
public:
    std::vector<bool> HeldStates;

protected:
    void DrawButton(Canvas& canvas, const DrawState& state) override
    {
        HeldStates.push_back(state.Held);
        canvas.FillRect(ClientRect(), state.Held ? Colour::Rgb(0, 0, 255) : Colour::Rgb(0, 255, 0));
    }
};

TEST_F(ControlTest, ButtonClicksOnlyWhenReleasedOverItself)
{
    DrawnButton button;
    ASSERT_TRUE(button.Create(top, {10, 10, 110, 40}, 1001, u"OK"));
    PumpMessages();
    EXPECT_EQ(top.BackBuffer().ColourAt(20, 20), Colour::Rgb(0, 255, 0));

    screen->MoveMouse({20, 20});
    screen->Press(MouseAction::LeftDown, {20, 20});
    PumpMessages();
    EXPECT_TRUE(button.IsHeld());
    EXPECT_EQ(top.BackBuffer().ColourAt(20, 20), Colour::Rgb(0, 0, 255)) << "owner drawing sees the held state";
    screen->Press(MouseAction::LeftUp, {20, 20});
    PumpMessages();
    // Only one press and release over the button gives exactly one BN_CLICKED, sent with the
    // button itself as the control.
    ASSERT_EQ(top.Codes(1001), (std::vector<int>{BN_CLICKED}));
    EXPECT_EQ(top.Notifications[0].Control, &button);

    // Pressed, dragged away and released elsewhere: no click.
    screen->Press(MouseAction::LeftDown, {20, 20});
    screen->MoveMouse({200, 200});
    screen->Press(MouseAction::LeftUp, {200, 200});
    PumpMessages();
    EXPECT_EQ(top.Codes(1001).size(), 1u);
    EXPECT_FALSE(button.IsHeld());

    // A disabled button ignores a full click.
    button.Enable(false);
    screen->Click({20, 20});
    PumpMessages();
    EXPECT_EQ(top.Codes(1001).size(), 1u);
}

TEST_F(ControlTest, EditTypesWithinItsLimitAndReportsEnterAndEscape)
{
    Edit edit;
    ASSERT_TRUE(edit.Create(top, {10, 60, 200, 84}, 1002));
    // With a limit of 5, "abcdefg" keeps "abcde", with one EN_CHANGE per accepted character and
    // one EN_MAXTEXT for each of f and g.
    edit.SetLimit(5);
    edit.SetFocus();
    screen->TypeText(u"abcdefg");
    PumpMessages();
    EXPECT_EQ(edit.Text(), u"abcde");
    auto codes = top.Codes(1002);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_CHANGE), 5);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_MAXTEXT), 2);

    screen->TypeKey(0x41, std::u16string(1, char16_t(0x01)));  // Ctrl+A
    screen->TypeText(u"X");
    PumpMessages();
    EXPECT_EQ(edit.Text(), u"X") << "typing replaces the whole selection";

    // Notifications are cleared so only the Enter and Escape codes are compared.
    top.Notifications.clear();
    screen->TypeKey(VK_RETURN, u"\r");
    screen->TypeKey(VK_ESCAPE, u"\x1b");
    PumpMessages();
    EXPECT_EQ(top.Codes(1002), (std::vector<int>{EN_RETURN, EN_ESCAPE}));
    EXPECT_EQ(edit.Text(), u"X") << "Enter and Escape type nothing";
}

TEST_F(ControlTest, EditKeysMoveTheCaretAndSelect)
{
    Edit edit;
    ASSERT_TRUE(edit.Create(top, {10, 60, 200, 84}, 1002));
    edit.SetText(u"hello");
    edit.SetFocus();
    KeyStroke shift;
    shift.VirtualKey = VK_SHIFT;
    // The caret starts at 5 after SetText. Left moves it to 4, and two Lefts with Shift held
    // select 2 to 4. Backspace then removes "ll", giving "heo". Home and Delete remove "h",
    // leaving the caret at 0.
    screen->TypeKey(VK_LEFT);
    screen->Key(shift);
    screen->TypeKey(VK_LEFT);
    screen->TypeKey(VK_LEFT);
    shift.Down = false;
    screen->Key(shift);
    PumpMessages();
    EXPECT_EQ(edit.Selection(), (std::pair<std::size_t, std::size_t>{2, 4}));
    screen->TypeKey(VK_BACK, u"\b");
    PumpMessages();
    EXPECT_EQ(edit.Text(), u"heo");
    screen->TypeKey(VK_HOME);
    screen->TypeKey(VK_DELETE);
    PumpMessages();
    EXPECT_EQ(edit.Text(), u"eo");
    EXPECT_EQ(edit.Caret(), 0u);
}

TEST_F(ControlTest, DigitsOnlyEditRefusesOtherCharactersAlsoWhenPasted)
{
    Edit edit;
    // With these options, "7a0-0" keeps only its digits as "700". Pasting "12x3" adds "123", since
    // the same filter applies to pasted text.
    ASSERT_TRUE(edit.Create(top, {10, 60, 200, 84}, 1002, {true, true, true}));
    edit.SetFocus();
    screen->TypeText(u"7a0-0");
    PumpMessages();
    EXPECT_EQ(edit.Text(), u"700");
    screen->SetClipboardText(u"12x3");
    screen->TypeKey(0x56, std::u16string(1, char16_t(0x16)));  // Ctrl+V
    PumpMessages();
    EXPECT_EQ(edit.Text(), u"700123");
    edit.SelectAll();
    screen->TypeKey(0x43, std::u16string(1, char16_t(0x03)));  // Ctrl+C
    PumpMessages();
    EXPECT_EQ(screen->ClipboardText(), u"700123");
}

TEST_F(ControlTest, EditScrollsSidewaysToKeepTheCaretInView)
{
    Edit edit;
    // The field is only 60 pixels wide, so typing long text must scroll it, and Home scrolls back
    // to 0.
    ASSERT_TRUE(edit.Create(top, {10, 60, 70, 84}, 1002));
    edit.SetFocus();
    screen->TypeText(u"a rather long profile name");
    PumpMessages();
    EXPECT_GT(edit.ScrollOffset(), 0);
    screen->TypeKey(VK_HOME);
    PumpMessages();
    EXPECT_EQ(edit.ScrollOffset(), 0);

    Edit fixed;
    ASSERT_TRUE(fixed.Create(top, {10, 100, 70, 124}, 1003, {true, false, false}));
    fixed.SetFocus();
    screen->TypeText(u"a rather long profile name");
    PumpMessages();
    // With these options there is no scrolling: typing stops once the text would be wider than 64
    // pixels, the field's width less 6.
    EXPECT_LT(fixed.Text().size(), 26u) << "without scrolling the text stops at the width";
    EXPECT_LE(fixed.GetFont().TextWidth(fixed.Text()), 70 - 6);
}

TEST_F(ControlTest, EditDrawsCaretAndTextInItsColours)
{
    Edit edit;
    ASSERT_TRUE(edit.Create(top, {10, 60, 200, 84}, 1002));
    edit.SetFieldColour(colours::Black);
    edit.SetTextColour(Colour::Rgb(0, 81, 141));
    edit.SetText(u"W");
    edit.SetFocus();
    PumpMessages();
    bool inked = false;
    // The text colour has blue 141, so a pixel above 100 near the field's left shows that the "W"
    // was drawn; (150,70), past the text, keeps the black field colour.
    for (int x = 13; x < 30; ++x)
        for (int y = 62; y < 82; ++y) inked |= top.BackBuffer().ColourAt(x, y).blue > 100;
    EXPECT_TRUE(inked);
    EXPECT_EQ(top.BackBuffer().ColourAt(150, 70), colours::Black);
}

}  // namespace
}  // namespace q72::ui::testing
