/*
 * Drives a CBitmapBtn on the SkinnedControlTest dialog with simulated mouse and keys, and checks
 * its face, its notifications and its in-place edit. The button is created from a skin entry and
 * given plain state pictures whose colours name the state, so a single pixel tells which face is
 * shown. Clicks collects the codes the dialog received for ButtonId. Notifications may run the
 * dialog's WhenTold, which some tests use to read the button's state or to destroy it in mid-call.
 * The edit tests read EditCommittedMessage posts, and the marker test installs a TestClock so
 * blinking follows clock.Advance.
 */
#include "settings/controls/CBitmapBtn.h"

#include "platform/Messaging.h"
#include "platform/VirtualKeys.h"
#include "platform/test/TestClock.h"
#include "settings/controls/ControlMessages.h"
#include "tests/settings/controls/SkinnedControlTest.h"

#include <memory>

namespace q72::test {
namespace {

using platform::MessageId;
using ui::MouseAction;

constexpr int ButtonId = 1201;

class CBitmapBtnTest : public SkinnedControlTest {
protected:
    void SetUp() override
    {
        SkinnedControlTest::SetUp();
        // The entry places the button at 20, 10 to 120, 40 of the dialog, the area the pixel
        // counts below scan. So inside, at 60, 25, falls on it, and outside, at 300, 200, does
        // not.
        ASSERT_TRUE(button->Create(dialog, entry, ButtonId));
        button->SetStateImages(PlainStatePictures(), entry);
        ui::PumpMessages();
    }

    // A point inside the button, clear of any caption.
    ui::Colour Face() { return Shown(22, 12); }
    std::vector<int> Clicks() const { return dialog.Codes(ButtonId); }
    void Type(std::uint16_t key, std::u16string text = {}) { screen->TypeKey(key, std::move(text)); }

    const SkinEntry entry = ParseSkinEntry(u"ID_TEST,20,10,120,40,Arial,FALSE");
    // The button is held by pointer so tests can destroy it partway through and check what it
    // leaves behind.
    std::unique_ptr<CBitmapBtn> button = std::make_unique<CBitmapBtn>();
    const ui::Point inside = OnScreen(60, 25);
    const ui::Point outside = OnScreen(300, 200);
};

TEST_F(CBitmapBtnTest, ShowsTheFaceOfItsStateAndClicksOnlyWhenReleasedOverItself)
{
    EXPECT_EQ(button->Name(), u"ID_TEST");
    EXPECT_EQ(Face(), NormalColour);
    screen->MoveMouse(inside);
    EXPECT_EQ(Face(), OverColour);
    EXPECT_TRUE(button->IsHovered());
    screen->Press(MouseAction::LeftDown, inside);
    EXPECT_EQ(Face(), DownColour);
    screen->Press(MouseAction::LeftUp, inside);
    EXPECT_EQ(Face(), OverColour) << "the mouse is still over it";
    // One release over the button gives one BN_CLICKED, and the notification names the button
    // itself.
    EXPECT_EQ(Clicks(), std::vector<int>{ui::BN_CLICKED});
    ASSERT_EQ(dialog.Notifications.size(), 1u);
    EXPECT_EQ(dialog.Notifications[0].Control, button.get());

    // Pressed, then released elsewhere: no click, and the face follows the mouse.
    screen->Press(MouseAction::LeftDown, inside);
    screen->MoveMouse(outside);
    // Held but dragged off, it shows the normal face. Dragged back on, it shows the down face, and
    // a release off it sends nothing.
    EXPECT_EQ(Face(), NormalColour);
    screen->MoveMouse(inside);
    EXPECT_EQ(Face(), DownColour) << "back over it while held";
    screen->MoveMouse(outside);
    screen->Press(MouseAction::LeftUp, outside);
    EXPECT_EQ(Face(), NormalColour);
    EXPECT_EQ(Clicks().size(), 1u);

    // A drag that began elsewhere does not light it up.
    screen->Press(MouseAction::LeftDown, outside);
    screen->MoveMouse(inside);
    // The press began outside, so passing over the button with the mouse held gives neither the
    // over face nor a click.
    EXPECT_EQ(Face(), NormalColour);
    screen->Press(MouseAction::LeftUp, inside);
    EXPECT_EQ(Clicks().size(), 1u);

    button->SetPressed(true);
    screen->MoveMouse(outside);
    // SetPressed holds the down face wherever the mouse is, until it is cleared.
    EXPECT_EQ(Face(), DownColour) << "the page's pressed look";
    button->SetPressed(false);

    button->Enable(false);
    // Disabled wins over everything: the face stays disabled under a click, and no click is
    // counted.
    EXPECT_EQ(Face(), DisableColour);
    screen->Click(inside);
    EXPECT_EQ(Face(), DisableColour);
    EXPECT_EQ(Clicks().size(), 1u);
}

TEST_F(CBitmapBtnTest, ToggleModeFlipsBeforeItTellsAndDrawsAsACheckBox)
{
    button->SetToggleMode(true);
    std::vector<bool> pressedWhenTold;
    // The handler records IsPressed at the moment of each notification, which shows the flip
    // happens before the dialog is told.
    dialog.WhenTold = [&](const ui::Notification&) { pressedWhenTold.push_back(button->IsPressed()); };
    screen->Click(inside);
    EXPECT_EQ(Face(), DownColour) << "ticked, even with the mouse over it";
    EXPECT_TRUE(button->IsPressed());
    screen->Click(inside);
    EXPECT_EQ(Face(), OverColour);
    EXPECT_FALSE(button->IsPressed());
    screen->MoveMouse(outside);
    EXPECT_EQ(Face(), NormalColour) << "back to its released look";
    EXPECT_EQ(Clicks(), (std::vector<int>{ui::BN_CLICKED, ui::BN_CLICKED}));
    EXPECT_EQ(pressedWhenTold, (std::vector<bool>{true, false}));

    // Released outside: neither flipped nor told.
    screen->Press(MouseAction::LeftDown, inside);
    screen->MoveMouse(outside);
    screen->Press(MouseAction::LeftUp, outside);
    ui::PumpMessages();
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(Clicks().size(), 2u);

    button->SetPressed(true);
    button->Enable(false);
    EXPECT_EQ(Face(), DisableColour) << "a disabled check box shows disabled, ticked or not";
}

TEST_F(CBitmapBtnTest, TellsTheSecondaryPressFirstAndPostsEveryMoveInScreenPoints)
{
    screen->MoveMouse(inside);
    screen->Press(MouseAction::RightDown, inside);
    screen->Press(MouseAction::RightUp, inside);
    ui::PumpMessages();
    // A right press and release gives only SecondaryClickCode and never BN_CLICKED, even though it
    // was released over the button.
    EXPECT_EQ(Clicks(), std::vector<int>{SecondaryClickCode});

    const auto moves = MessagesNumbered(platform::WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    // The posted move carries the screen point in L, so inside comes back unchanged, and W is 0
    // because no button is held.
    EXPECT_EQ(platform::PointX(moves[0].L), inside.x);
    EXPECT_EQ(platform::PointY(moves[0].L), inside.y);
    EXPECT_EQ(moves[0].W, 0u);

    screen->Press(MouseAction::LeftDown, inside);
    screen->MoveMouse(OnScreen(70, 30));
    ui::PumpMessages();
    const auto held = MessagesNumbered(platform::WM_MOUSEMOVE);
    ASSERT_EQ(held.size(), 2u);
    // With the left button held, W carries MK_LBUTTON, and X is the dialog origin plus 70, the
    // screen form of OnScreen(70, 30).
    EXPECT_EQ(held[1].W, platform::MK_LBUTTON);
    EXPECT_EQ(platform::PointX(held[1].L), DialogOrigin.x + 70);
}

TEST_F(CBitmapBtnTest, KeysNeverClickIt)
{
    button->SetFocus();
    for (std::uint16_t key : {platform::VK_SPACE, platform::VK_RETURN}) Type(key);
    ui::PumpMessages();
    EXPECT_TRUE(Clicks().empty());
}

// A page may delete the button from the handler of anything it tells.
TEST_F(CBitmapBtnTest, APageMayDeleteTheButtonFromItsNotification)
{
    for (const MouseAction press : {MouseAction::LeftDown, MouseAction::RightDown}) {
        // Each of the four press and toggle combinations builds a fresh page and button, since the
        // handler resets doomed. One notification per run shows that nothing more was told once
        // the button was gone.
        for (const bool toggle : {false, true}) {
            NotifyingDialog page;
            ASSERT_TRUE(
                page.CreateTopLevel({500, 400, 700, 500}, "Page", "TestDialog", ui::SurfaceKind::Normal, {}, true));
            auto doomed = std::make_unique<CBitmapBtn>();
            page.WhenTold = [&](const ui::Notification&) { doomed.reset(); };
            ASSERT_TRUE(doomed->Create(page, entry, ButtonId));
            doomed->SetToggleMode(toggle);
            // This point is 30, 20 past the page's corner, inside the entry's 20, 10 to 120, 40.
            const ui::Point at{500 + 30, 400 + 20};
            screen->MoveMouse(at);
            screen->Press(press, at);
            screen->Press(press == MouseAction::LeftDown ? MouseAction::LeftUp : MouseAction::RightUp, at);
            ui::PumpMessages();
            EXPECT_EQ(doomed, nullptr);
            EXPECT_EQ(page.Notifications.size(), 1u);
        }
    }
}

TEST_F(CBitmapBtnTest, CaptionTakesItsColourFromTheState)
{
    button->SetFontHeight(28);
    button->SetFontWeight(700);
    button->SetTextColour(ui::Colour::Rgb(255, 255, 0));
    button->SetHoverTextColour(ui::Colour::Rgb(0, 255, 255));
    button->SetDisabledTextColour(ui::Colour::Rgb(255, 0, 255));
    button->SetCaption(u"MMMM");
    // Counts the pixels of a colour over the button's area in the dialog's back buffer, pumping
    // first so the last change is drawn.
    auto count = [&](ui::Colour colour) {
        ui::PumpMessages();
        int n = 0;
        for (int y = 10; y < 40; ++y)
            for (int x = 20; x < 120; ++x) n += dialog.BackBuffer().ColourAt(x, y) == colour;
        return n;
    };
    EXPECT_GT(count(ui::Colour::Rgb(255, 255, 0)), 20);
    screen->MoveMouse(inside);
    EXPECT_GT(count(ui::Colour::Rgb(0, 255, 255)), 20);
    // Under the mouse the whole caption switches to the hover colour, and none of the normal
    // yellow remains.
    EXPECT_EQ(count(ui::Colour::Rgb(255, 255, 0)), 0);
    screen->MoveMouse(outside);
    button->Enable(false);
    EXPECT_GT(count(ui::Colour::Rgb(255, 0, 255)), 20);

    // Right alignment within a caption rectangle keeps the left part bare.
    button->Enable(true);
    // The caption rectangle is relative to the button, 50 to 100 across, so dialog x from 20 to 70
    // is the bare part checked below.
    button->SetCaptionRect({50, 0, 100, 30});
    button->SetAlignment(CaptionAlignment::Right);
    ui::PumpMessages();
    for (int y = 10; y < 40; ++y)
        for (int x = 20; x < 70; ++x) ASSERT_EQ(dialog.BackBuffer().ColourAt(x, y), NormalColour) << x << "," << y;
    EXPECT_GT(count(ui::Colour::Rgb(255, 255, 0)), 10);
}

class CBitmapBtnEditTest : public CBitmapBtnTest {
protected:
    std::vector<platform::WindowHandle> Committed() const
    {
        std::vector<platform::WindowHandle> buttons;
        for (const auto& m : MessagesNumbered(EditCommittedMessage)) {
            // Each commit posts the button's handle in W and 0 in L.
            EXPECT_EQ(m.L, 0);
            buttons.emplace_back(m.W);
        }
        return buttons;
    }
    void Open(CBitmapBtn& b)
    {
        b.BeginEdit(4);
        ui::PumpMessages();
        // The ASSERT ends the calling test if no edit opened.
        ASSERT_TRUE(b.IsEditing());
    }
};

TEST_F(CBitmapBtnEditTest, EnterCommitsTheTextAndPostsWhoseItWas)
{
    button->SetCaption(u"Macro 1", 12);
    Open(*button);
    ui::Edit* edit = button->EditControl();
    // Against the 100 × 30 button, the edit is inset 8 at each side and 4 at top and bottom.
    EXPECT_EQ(edit->WindowRect(), (ui::Rect{8, 4, 92, 26}));
    EXPECT_EQ(edit->Text(), u"Macro 1");
    EXPECT_EQ(edit->Selection(), (std::pair<std::size_t, std::size_t>{0, 7})) << "all selected";
    EXPECT_TRUE(edit->HasFocus());
    // EditOwner is one slot for the whole class, naming the button whose edit is open.
    EXPECT_EQ(CBitmapBtn::EditOwner(), button.get());

    // The whole text is selected, so typing replaces it.
    screen->TypeText(u"Fire");
    Type(platform::VK_RETURN, u"\r");
    ui::PumpMessages();
    EXPECT_FALSE(button->IsEditing());
    EXPECT_EQ(CBitmapBtn::EditOwner(), nullptr);
    EXPECT_EQ(button->Caption(), u"Fire");
    EXPECT_EQ(Committed(), std::vector<platform::WindowHandle>{button->Handle()});
}

TEST_F(CBitmapBtnEditTest, EscapeDropsTheText)
{
    button->SetCaption(u"Macro 1");
    Open(*button);
    screen->TypeText(u"Fire");
    Type(platform::VK_ESCAPE, u"\x1b");
    ui::PumpMessages();
    EXPECT_FALSE(button->IsEditing());
    EXPECT_EQ(button->Caption(), u"Macro 1");
    EXPECT_TRUE(Committed().empty());
}

TEST_F(CBitmapBtnEditTest, LosingTheFocusCommitsAndOnlyOneEditIsOpen)
{
    CBitmapBtn other;
    ASSERT_TRUE(other.Create(dialog, ui::Rect{20, 60, 120, 90}, ButtonId + 1));
    Open(*button);
    screen->TypeText(u"One");
    ui::PumpMessages();
    // Opening another button's edit commits the first one, keeping its typed text.
    Open(other);
    EXPECT_FALSE(button->IsEditing());
    EXPECT_EQ(button->Caption(), u"One");
    EXPECT_EQ(CBitmapBtn::EditOwner(), &other);
    screen->TypeText(u"Two");
    screen->Click(outside);  // the dialog takes no focus: the click alone moves nothing
    ui::PumpMessages();
    EXPECT_TRUE(other.IsEditing());
    // Moving the focus to a button takes it from the edit, which commits.
    button->SetFocus();
    ui::PumpMessages();
    EXPECT_FALSE(other.IsEditing());
    EXPECT_EQ(other.Caption(), u"Two");
    // The commit messages arrive in order, the first button's and then the other's.
    EXPECT_EQ(Committed(), (std::vector<platform::WindowHandle>{button->Handle(), other.Handle()}));
}

TEST_F(CBitmapBtnEditTest, NumericEditTakesDigitsWithinItsLimitAndHoldsItsMaximum)
{
    const struct {
        std::size_t limit;
        std::u16string typed;
        std::u16string caption;
    } cases[] = {
        {0, u"70000", u"65535"}, {0, u"65535", u"65535"}, {0, u"1a2-3", u"123"}, {3, u"98765", u"987"}, {0, u"", u""},
    };
    button->SetNumericEdit(true);
    button->SetNumericMax(65535);
    // Typed 70000 is held at the maximum of 65535, letters and signs are dropped, a limit of 3
    // keeps 987, and empty text commits empty.
    for (const auto& c : cases) {
        button->SetEditLimit(c.limit);
        Open(*button);
        // Open selects all the text, so Delete clears the previous case's caption before typing.
        Type(platform::VK_DELETE);
        screen->TypeText(c.typed);
        Type(platform::VK_RETURN, u"\r");
        ui::PumpMessages();
        EXPECT_EQ(button->Caption(), c.caption) << std::string(c.typed.begin(), c.typed.end());
    }
    // Every case commits, the empty one included, so there are five messages.
    EXPECT_EQ(Committed().size(), std::size(cases));
}

TEST_F(CBitmapBtnEditTest, AButtonDeletedWhileEditingLeavesNoOwner)
{
    Open(*button);
    const platform::WindowHandle edit = button->EditControl()->Handle();
    button.reset();
    EXPECT_EQ(CBitmapBtn::EditOwner(), nullptr);
    EXPECT_FALSE(platform::IsWindow(edit));
    // A Return typed afterwards reaches no edit, so no commit is posted.
    Type(platform::VK_RETURN, u"\r");
    ui::PumpMessages();
    EXPECT_TRUE(MessagesNumbered(EditCommittedMessage).empty());
}

TEST_F(CBitmapBtnTest, PlayingMarkerBlinksWithItsTimer)
{
    platform::TestClock clock(0);
    // ScopedClock makes the timer read the test clock for as long as use lives.
    platform::ScopedClock use(clock);
    const ui::Colour even = ui::Colour::Rgb(1, 2, 3), odd = ui::Colour::Rgb(4, 5, 6);
    const PlayingMarker marker{ui::Bitmap(16, 16, even), ui::Bitmap(16, 16, odd)};
    // The marker lies at (19, 16) of the button, (39, 26) of the dialog.
    auto markerPixel = [&] { return Shown(20 + 19 + 8, 10 + 16 + 8); };

    button->StartPlaying(marker);
    EXPECT_EQ(markerPixel(), even);
    clock.Advance(std::chrono::milliseconds(1999));
    ui::PumpMessages();
    // At 1999 ms the first blink has not yet come.
    EXPECT_EQ(button->BlinkCount(), 0);
    const std::pair<int, ui::Colour> steps[] = {{1, odd}, {2, even}, {3, odd}};
    for (const auto& [count, colour] : steps) {
        // The first blink falls at 2000 ms, one more millisecond on, and each later one a
        // BlinkPeriod after that. Odd counts show the odd picture.
        clock.Advance(count == 1 ? std::chrono::milliseconds(1) : CBitmapBtn::BlinkPeriod);
        EXPECT_EQ(markerPixel(), colour) << count;
        EXPECT_EQ(button->BlinkCount(), count);
    }
    button->StopPlaying();
    // Stopping restores the face under the marker and resets the count.
    EXPECT_EQ(markerPixel(), NormalColour);
    EXPECT_EQ(button->BlinkCount(), 0);
    clock.Advance(CBitmapBtn::BlinkPeriod * 3);
    ui::PumpMessages();
    EXPECT_EQ(button->BlinkCount(), 0) << "the timer stopped";
    EXPECT_FALSE(button->IsPlaying());

    // A missing marker picture shows nothing, and a playing button may go at any time.
    button->StartPlaying(PlayingMarker{});
    EXPECT_EQ(markerPixel(), NormalColour);
    button.reset();
    // The clock passes a blink period after the playing button is destroyed, and pumping then runs
    // any timer that was due.
    clock.Advance(CBitmapBtn::BlinkPeriod);
    ui::PumpMessages();
}

TEST_F(SkinnedControlTest, MalformedSkinEntriesGiveButtonsWithoutFaces)
{
    const SkinStatePictures pictures = PlainStatePictures({200, 150});
    // Each entry is malformed or reaches past the 200 × 150 pictures: empty, name only, too few
    // numbers, negative, inverted right and bottom, partly or wholly outside, and int32 extremes.
    const char16_t* const entries[] = {
        u"",
        u"BTN_OK",
        u"BTN_OK,10,20",
        u"BTN_OK,-50,-50,-10,-10,x,y",
        u"BTN_OK,150,100,40,30,x,y",
        u"BTN_OK,180,130,260,170,x,y",
        u"BTN_OK,0,0,2147483647,2147483647,x,y",
        u"BTN_OK,-2147483648,-2147483648,2147483647,2147483647,x,y",
        u"BTN_OK,300,200,330,220,x,y",
    };
    std::vector<std::unique_ptr<CBitmapBtn>> buttons;
    for (const char16_t* text : entries) {
        const SkinEntry entry = ParseSkinEntry(text);
        auto& b = buttons.emplace_back(std::make_unique<CBitmapBtn>());
        ASSERT_TRUE(b->Create(dialog, entry, 1300));
        b->SetStateImages(pictures, entry);
        b->SetCaption(u"OK");
        b->SetFontHeight(2147483647);
    }
    // Clicks land at three places, and each time the last button, which lies wholly outside the
    // pictures, is asked to edit with a negative argument.
    for (const ui::Point p : {OnScreen(5, 5), OnScreen(190, 140), OnScreen(310, 210)}) {
        screen->Click(p);
        buttons.back()->BeginEdit(-100000);
        ui::PumpMessages();
    }
    // The one fully outside its picture: nothing cut, the dialog shows through.
    EXPECT_EQ(Shown(302, 210), DialogColour);
    // Partly outside: the part inside the picture is cut, the rest shows the dialog.
    EXPECT_EQ(Shown(185, 135), NormalColour);
    EXPECT_EQ(Shown(210, 140), DialogColour);

    // Missing state pictures: only the caption is drawn, on the dialog.
    CBitmapBtn bare;
    const SkinEntry entry = ParseSkinEntry(u"BTN_OK,340,20,390,50,x,y");
    ASSERT_TRUE(bare.Create(dialog, entry, 1301));
    bare.SetStateImages(SkinStatePictures{}, entry);
    // Hovering would show a state picture if there were one, yet 345, 25 inside the button still
    // shows the dialog.
    screen->MoveMouse(OnScreen(345, 25));
    EXPECT_EQ(Shown(345, 25), DialogColour);
}

}  // namespace
}  // namespace q72::test
