/*
 * Checks the headless window layer end to end: painting and z-order, partial repaint, mouse and
 * key routing, capture, focus, filtering, modal loops, popups, shapes, screenshots, destruction,
 * numbered messages and timers. The fixture builds a grey top window whose client origin is screen
 * (100, 50), a red child with id 7 at (20, 20) in it, and a green inner window with id 8 at (10,
 * 10) in the child, then pumps once. Tests inject input through the headless screen, call
 * PumpMessages to deliver it, and read what arrived from the recording widgets with Take, so every
 * check on events must follow a pump.
 */
#include "UiTestSupport.h"

#include "platform/Messaging.h"
#include "platform/test/TestClock.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Timer.h"

namespace q72::ui::testing {
namespace {

using namespace platform;

// Three distinct colours, so a single back-buffer pixel tells which window painted it.
constexpr Colour Grey = Colour::Rgb(50, 50, 50);
constexpr Colour Red = Colour::Rgb(255, 0, 0);
constexpr Colour Green = Colour::Rgb(0, 255, 0);

class WindowTest : public HeadlessTest {
protected:
    void SetUp() override
    {
        // Back-buffer and client coordinates below are relative to the top window, whose client
        // area starts at screen (100, 50); the mouse tests add that offset by hand.
        ASSERT_TRUE(top.CreateTopLevel({100, 50, 300, 250}, "Top", "TestTop", SurfaceKind::Normal, {}, true));
        top.SetBackground(Grey);
        // The child covers top's client x 20..120 and y 20..100, so top (25, 25) is red.
        ASSERT_TRUE(child.CreateChild(top, {20, 20, 120, 100}, 7));
        child.SetBackground(Red);
        // The inner window sits at child (10, 10)..(30, 30), which is top (30, 30)..(50, 50), so
        // top (35, 35) is green.
        ASSERT_TRUE(inner.CreateChild(child, {10, 10, 30, 30}, 8));
        inner.SetBackground(Green);
        // Pumping here finishes the creation paints, so each test starts with nothing invalid and
        // its own paint counts start from a settled state.
        PumpMessages();
    }

    RecordingTopLevel top;
    RecordingWidget child;
    RecordingWidget inner;
};

TEST_F(WindowTest, ChildrenPaintOverTheirParentInZOrder)
{
    // Held by reference, so later pumps show through the same bitmap.
    const Bitmap& b = top.BackBuffer();
    EXPECT_EQ(b.ColourAt(5, 5), Grey);
    EXPECT_EQ(b.ColourAt(25, 25), Red);
    EXPECT_EQ(b.ColourAt(35, 35), Green);

    RecordingWidget sibling;
    // The sibling spans top x 100..150, overlapping the child's 20..120 on x 100..120; pixel (110,
    // 30) lies in both.
    ASSERT_TRUE(sibling.CreateChild(top, {100, 20, 150, 60}, 9));
    sibling.SetBackground(Colour::Rgb(0, 0, 255));
    PumpMessages();
    EXPECT_EQ(b.ColourAt(110, 30), Colour::Rgb(0, 0, 255)) << "the later sibling lies above";
    // Raising the child puts it above the later sibling, so the shared pixel turns red.
    child.BringToTop();
    PumpMessages();
    EXPECT_EQ(b.ColourAt(110, 30), Red);

    // Hiding the child also hides the inner window, so (35, 35) falls through to top's grey and
    // (110, 30) shows the sibling again.
    child.Show(false);
    PumpMessages();
    EXPECT_EQ(b.ColourAt(35, 35), Grey) << "a hidden window hides its children";
    EXPECT_EQ(b.ColourAt(110, 30), Colour::Rgb(0, 0, 255));
}

TEST_F(WindowTest, OnlyTheInvalidAreaIsRepainted)
{
    // Counts are taken after SetUp's pump, so only repaints caused by this test are measured.
    const int childPaints = child.Paints, innerPaints = inner.Paints;
    EXPECT_FALSE(top.Paint()) << "nothing is invalid after a pump";
    inner.Invalidate();
    // Paint repaints only the invalid area: the inner window and the child beneath it, not windows
    // elsewhere.
    top.Paint();
    EXPECT_EQ(inner.Paints, innerPaints + 1);
    EXPECT_EQ(child.Paints, childPaints + 1) << "the parent under the area repaints as well";

    // The child goes from 100x80 at (20, 20) to 40x40 at (150, 20), a change of both size and
    // place, hence one Resize and one Move.
    child.Move({150, 20, 190, 60});
    PumpMessages();
    EXPECT_EQ(top.BackBuffer().ColourAt(25, 25), Grey) << "the old place is repainted";
    EXPECT_EQ(top.BackBuffer().ColourAt(155, 25), Red);
    EXPECT_EQ(child.Take("Resize").size(), 1u);
    EXPECT_EQ(child.Take("Move").size(), 1u);
}

// The empty erase handler skips the background fill, so only the 5x5 red square is drawn and the
// rest keeps what the parent painted.
class KeepBackground : public Widget {
protected:
    void OnEraseBackground(Canvas&) override {}
    void OnPaint(Canvas& canvas) override { canvas.FillRect({0, 0, 5, 5}, Red); }
};

TEST_F(WindowTest, AWindowThatAnswersEraseKeepsWhatLiesBeneath)
{
    KeepBackground keep;
    keep.SetBackground(Green);  // not used: the window answers the erase itself
    ASSERT_TRUE(keep.CreateChild(top, {150, 150, 170, 170}, 3));
    PumpMessages();
    // (152, 152) is window (2, 2), inside the red square; (160, 160) is window (10, 10), outside
    // it, where the parent's grey remains.
    EXPECT_EQ(top.BackBuffer().ColourAt(152, 152), Red);
    EXPECT_EQ(top.BackBuffer().ColourAt(160, 160), Grey);
}

TEST_F(WindowTest, MouseMessagesCarryClientCoordinatesAndHoverEnds)
{
    screen->MoveMouse({100 + 20 + 50, 50 + 20 + 40});  // child client (50, 40)
    screen->Press(MouseAction::LeftDown, {170, 110});
    screen->Press(MouseAction::LeftUp, {170, 110});
    PumpMessages();
    auto downs = child.Take("MouseDown");
    ASSERT_EQ(downs.size(), 1u);
    // Screen (170, 110) minus top's origin (100, 50) and the child's offset (20, 20) gives child
    // client (50, 40).
    EXPECT_EQ(downs[0].Position, (Point{50, 40}));
    EXPECT_EQ(downs[0].Button, MouseButton::Left);
    EXPECT_EQ(downs[0].Held, (HeldKeys{.Left = true}));
    // The held state at release no longer includes the left button, while the press carried it.
    EXPECT_EQ(child.Take("MouseUp")[0].Held, HeldKeys{});
    EXPECT_EQ(child.ClientToScreen({50, 40}), (Point{170, 110}));

    // Screen (135, 85) is top (35, 35), child (15, 15), inside the inner window's (10, 10)..(30,
    // 30), so the hover moves from child to inner.
    screen->MoveMouse({100 + 35, 50 + 35});  // over the inner window
    PumpMessages();
    EXPECT_EQ(child.Take("MouseLeave").size(), 1u);
    EXPECT_EQ(inner.Take("MouseEnter").size(), 1u);
    EXPECT_EQ(inner.Take("MouseMove").size(), 1u);
}

TEST_F(WindowTest, CaptureTakesTheMouseEverywhereAndDisabledWindowsNothing)
{
    child.SetCapture();
    // With capture the press goes to the child even outside it: top x 5 minus the child's x 20
    // gives -15.
    screen->Press(MouseAction::RightDown, {105, 55});  // over the top window, left of the child
    PumpMessages();
    auto downs = child.Take("MouseDown");
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].Button, MouseButton::Right);
    EXPECT_EQ(downs[0].Position.x, -15);
    Widget::ReleaseCapture();
    PumpMessages();
    // Releasing capture tells the former holder once.
    EXPECT_EQ(child.Take("CaptureLost").size(), 1u);

    child.Enable(false);
    screen->Click({170, 110});
    PumpMessages();
    // The disabled child gets no press from the click, so the count holds only the right press
    // from before.
    EXPECT_EQ(child.Take("MouseDown").size(), 1u) << "only the right press made while captured";
    EXPECT_EQ(child.Take("Enable").size(), 1u);
}

TEST_F(WindowTest, DoubleClicksNeedTheWishAndTheTime)
{
    TestClock clock(1000);
    // ScopedClock installs the test clock for this scope, so the double-click timing reads it
    // instead of real time.
    ScopedClock use(clock);
    child.SetWantsDoubleClicks(true);
    const Point at{170, 110};
    // Clicks at 1000, 1300 and 1900 ms: the second comes 300 ms after the first and becomes the
    // double click; the third, 600 ms later, is a plain press again, giving two presses and one
    // double click.
    screen->Click(at);
    clock.Advance(std::chrono::milliseconds(300));
    screen->Click(at);
    clock.Advance(std::chrono::milliseconds(600));
    screen->Click(at);
    PumpMessages();
    EXPECT_EQ(child.Take("MouseDown").size(), 2u);
    EXPECT_EQ(child.Take("DoubleClick").size(), 1u);

    // The inner window never asked for double clicks, so after clearing its history both presses
    // of a double click arrive as MouseDown.
    inner.Events.clear();
    screen->DoubleClick({100 + 35, 50 + 35});
    PumpMessages();
    EXPECT_EQ(inner.Take("MouseDown").size(), 2u) << "a window that does not ask gets two presses";
}

TEST_F(WindowTest, KeysGoToTheFocusWithTheirFlags)
{
    // Moving focus from inner to child must produce exactly one FocusOut and one FocusIn.
    inner.SetFocus();
    child.SetFocus();
    EXPECT_EQ(inner.Take("FocusOut").size(), 1u);
    EXPECT_EQ(child.Take("FocusIn").size(), 1u);

    // A hand-built press whose code, scan code and flags must reach the focused window unchanged.
    KeyStroke key;
    key.VirtualKey = 0x25;
    key.ScanCode = 0x4B;
    key.Extended = true;
    key.Repeat = true;
    screen->Key(key);
    // The same stroke is reused as its release with Repeat cleared, so the KeyUp must report no
    // repeat.
    key.Down = false;
    key.Repeat = false;
    screen->Key(key);
    // TypeKey adds its own press, character and release, hence two KeyDowns, two KeyUps and one
    // Char in all.
    screen->TypeKey('A', u"a");
    PumpMessages();
    auto downs = child.Take("KeyDown");
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].VirtualKey, 0x25u);
    EXPECT_EQ(downs[0].ScanCode, 0x4Bu);
    EXPECT_TRUE(downs[0].Extended);
    EXPECT_TRUE(downs[0].Repeat);
    const auto ups = child.Take("KeyUp");
    ASSERT_EQ(ups.size(), 2u);
    EXPECT_EQ(ups[0].VirtualKey, 0x25u);
    EXPECT_FALSE(ups[0].Repeat);
    auto chars = child.Take("Char");
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0].Character, u'a');
}

class SwallowKeys : public RecordingWidget {
protected:
    // Returning true swallows the event before it reaches the target; only key presses are
    // swallowed here, so a descendant still gets releases and characters.
    bool FilterEvent(Widget&, const Event& event) override { return event.Type() == EventType::KeyDown; }
};

TEST_F(WindowTest, AnAncestorSeesMessagesBeforeDispatch)
{
    SwallowKeys guard;
    RecordingWidget field;
    ASSERT_TRUE(guard.CreateChild(top, {0, 150, 100, 200}, 1));
    ASSERT_TRUE(field.CreateChild(guard, {0, 0, 50, 20}, 2));
    field.SetFocus();
    screen->TypeKey('B', u"b");
    PumpMessages();
    EXPECT_EQ(field.Take("KeyDown").size(), 0u);
    EXPECT_EQ(field.Take("KeyUp").size(), 1u);
    EXPECT_EQ(field.Take("Char").size(), 1u);
}

class ClosingDialog : public Dialog {
protected:
    LResult OnMessage(MessageId id, WParam w, LParam) override
    {
        // The message's W parameter becomes RunModal's return value.
        if (id == WM_USER + 1) EndModal(static_cast<int>(w));
        return 0;
    }
};

TEST_F(WindowTest, ModalLoopReturnsTheResultAndDisablesTheOwner)
{
    ClosingDialog dialog;
    ASSERT_TRUE(dialog.CreateTopLevel({200, 200, 300, 260}, "Dialog", "TestDialog", SurfaceKind::Popup, top.Handle()));
    bool ownerDisabledMeanwhile = false;
    // Probe runs inside the modal loop and records whether the dialog's owner was disabled at that
    // moment.
    struct Probe : Widget {
        bool* seen;
        Widget* owner;
        LResult OnMessage(MessageId id, WParam, LParam) override
        {
            if (id == WM_USER + 2) *seen = !owner->IsEnabled();
            return 0;
        }
    } probe;
    probe.seen = &ownerDisabledMeanwhile;
    probe.owner = &top;
    ASSERT_TRUE(probe.CreateChild(dialog, {0, 0, 10, 10}, 1));
    // Posted before the closing message, so queue order has the probe look while the loop is still
    // running.
    PostMessage(probe.Handle(), WM_USER + 2, 0, 0);
    PostMessage(dialog.Handle(), WM_USER + 1, 42, 0);
    EXPECT_EQ(dialog.RunModal(), 42);
    EXPECT_TRUE(ownerDisabledMeanwhile);
    // When the loop ends the owner is enabled again and the dialog hidden.
    EXPECT_TRUE(top.IsEnabled());
    EXPECT_FALSE(dialog.IsVisible());

    // WM_CLOSE ends the modal loop with IDCANCEL, but the dialog's window must still exist
    // afterwards.
    PostMessage(dialog.Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(dialog.RunModal(), IDCANCEL);
    EXPECT_TRUE(IsWindow(dialog.Handle())) << "closing a modal dialog only ends its loop";
}

TEST_F(WindowTest, APopupClosesOnAPressOutsideItAndTheWindowsItOwns)
{
    TopLevelWindow popup, side;
    ASSERT_TRUE(
        popup.CreateTopLevel({400, 100, 500, 200}, "Popup", "TestPopup", SurfaceKind::Popup, top.Handle(), true));
    ASSERT_TRUE(
        side.CreateTopLevel({500, 100, 560, 160}, "Side", "TestPopup", SurfaceKind::Popup, popup.Handle(), true));
    popup.SetClosesOnOutsidePress(true);
    PumpMessages();
    // (450, 150) is inside the popup and (530, 130) inside the side window it owns; neither press,
    // nor a mere move elsewhere, may close it.
    screen->Click({450, 150});
    screen->Click({530, 130});
    screen->MoveMouse({170, 110});
    PumpMessages();
    EXPECT_TRUE(IsWindow(popup.Handle())) << "presses in it, in what it owns, and moves elsewhere leave it";

    // A press over the child, outside both popups, closes the popup yet is still delivered to the
    // child.
    screen->Click({170, 110});
    PumpMessages();
    EXPECT_FALSE(IsWindow(popup.Handle()));
    EXPECT_EQ(child.Take("MouseDown").size(), 1u) << "the press still reaches its window";
}

TEST_F(WindowTest, ShapedWindowsShowAndTakeInputOnlyInsideTheirShape)
{
    // A mask the top window's size whose left half is black; the test expects the shape to cover
    // that half, which is screen x 100..200.
    Bitmap mask(200, 200, colours::White);
    Canvas(mask).FillRect({0, 0, 100, 200}, colours::Black);  // left half
    top.SetWindowShape(Region::FromMask(mask));
    PumpMessages();
    EXPECT_EQ(TopLevelWindow::FromScreenPoint({150, 100}), &top);
    // Screen (250, 100) is in the right half, outside the shape, so no window is found and the
    // screenshot shows black there.
    EXPECT_EQ(TopLevelWindow::FromScreenPoint({250, 100}), nullptr);
    const Bitmap shot = screen->Screenshot();
    // Screen (105, 55) is top (5, 5), inside the shape, showing top's grey.
    EXPECT_EQ(shot.ColourAt(105, 55), Grey);
    EXPECT_EQ(shot.ColourAt(250, 100), colours::Black);

    // A shaped child: the parent shows through outside its shape.
    Bitmap round(20, 20, colours::White);
    // The inner window's shape covers its client (5, 5)..(15, 15), which is top (35, 35)..(45,
    // 45).
    Canvas(round).FillRect({5, 5, 15, 15}, colours::Black);
    inner.SetShape(Region::FromMask(round));
    PumpMessages();
    // Top (31, 31) is inner (1, 1), outside its shape, so the red child shows through; (40, 40) is
    // inner (10, 10), inside.
    EXPECT_EQ(top.BackBuffer().ColourAt(31, 31), Red);
    EXPECT_EQ(top.BackBuffer().ColourAt(40, 40), Green);
    // Hit testing follows the shape too: child (11, 11) is inner (1, 1) and misses it, child (20,
    // 20) is inner (10, 10) and hits.
    EXPECT_EQ(child.ChildFromPoint({11, 11}), &child);
    EXPECT_EQ(child.ChildFromPoint({20, 20}), &inner);
}

TEST_F(WindowTest, ScreenshotsSaveAsPng)
{
    // The process id in the name keeps concurrent test runs from sharing a file.
    const auto file = std::filesystem::temp_directory_path() / ("q72-ui-shot-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(SavePng(screen->Screenshot(), file));
    const Bitmap loaded = LoadPicture(file);
    std::filesystem::remove(file);
    ASSERT_EQ(loaded.GetSize(), (Size{800, 600}));
    // Screen (125, 75) is top (25, 25), inside the red child.
    EXPECT_EQ(loaded.ColourAt(125, 75), Red);
}

TEST_F(WindowTest, DestroyingAWindowForgetsItsFocusCaptureAndPlace)
{
    {
        RecordingWidget temporary;
        ASSERT_TRUE(temporary.CreateChild(top, {0, 0, 10, 10}, 5));
        temporary.SetFocus();
        temporary.SetCapture();
        // Two children: the fixture's child and the temporary one.
        EXPECT_EQ(top.Children().size(), 2u);
    }
    // Leaving the scope destroyed the window that held focus and capture; both must now be empty
    // and the window gone from top's children.
    EXPECT_EQ(Widget::Focused(), nullptr);
    EXPECT_EQ(Widget::Captured(), nullptr);
    EXPECT_EQ(top.Children().size(), 1u);
    // A press where the destroyed window held capture must reach nothing stale.
    screen->Click({105, 55});  // nothing to crash into
    PumpMessages();
}

TEST_F(WindowTest, NumberedMessagesKeepTheirParametersAndAddressesAreNeverRead)
{
    // SendMessage is handled at once and PostMessage at the next pump, so after pumping the two
    // appear in this order.
    SendMessage(top.Handle(), 2052, 0xD0, -7);
    PostMessage(top.Handle(), 1282, 3, 4);
    // As another program may send them: parameters that would be addresses here.
    for (MessageId id : {WM_SETTEXT, WM_GETTEXT, WM_PAINT, WM_ERASEBKGND, WM_NOTIFY, WM_DRAWITEM})
        EXPECT_EQ(SendMessage(top.Handle(), id, 0x1234, 0x1234), 0) << id;
    PumpMessages();
    // Only the two numbered messages reach OnMessage; each standard message sent with 0x1234
    // parameters returns 0 and is not recorded.
    ASSERT_EQ(top.Messages.size(), 2u);
    EXPECT_EQ(top.Messages[0].Id, 2052u);
    EXPECT_EQ(top.Messages[0].W, 0xD0u);
    EXPECT_EQ(top.Messages[0].L, -7);
    EXPECT_EQ(top.Messages[1].Id, 1282u);
    EXPECT_EQ(top.Messages[1].L, 4);
}

class TimedWidget : public Widget {
public:
    // Ids of numbered timers started with SetTimer, which arrive through OnTimer.
    std::vector<TimerId> Raw;
    int Ticks = 0;
    // An owned timer whose callback counts ticks; it does not pass through OnTimer.
    Timer Repeating{*this, [this] { ++Ticks; }};
    // Starts with no callback; the test sets one later.
    Timer Fatal{*this};

protected:
    void OnTimer(TimerId id) override { Raw.push_back(id); }
};

TEST_F(WindowTest, OwnedTimersTickOnTheirWidgetApartFromItsNumberedTimers)
{
    TestClock clock(0);
    ScopedClock use(clock);
    auto widget = std::make_unique<TimedWidget>();
    // Starting fails while the widget has no window.
    EXPECT_FALSE(widget->Repeating.Start(std::chrono::milliseconds(100))) << "no window yet";
    ASSERT_TRUE(widget->CreateChild(top, {0, 0, 10, 10}, 1));
    ASSERT_TRUE(widget->Repeating.Start(std::chrono::milliseconds(100)));
    ASSERT_TRUE(widget->SetTimer(1, std::chrono::milliseconds(250)));
    // Three 100 ms steps: the repeating timer fires at 100, 200 and 300 ms, and the numbered 250
    // ms timer fires once, at the 300 ms step.
    for (int step = 0; step < 3; ++step) {
        clock.Advance(std::chrono::milliseconds(100));
        PumpMessages();
    }
    EXPECT_EQ(widget->Ticks, 3);
    EXPECT_EQ(widget->Raw, std::vector<TimerId>{1});
    // After Stop, 300 ms more adds no ticks.
    widget->Repeating.Stop();
    clock.Advance(std::chrono::milliseconds(300));
    PumpMessages();
    EXPECT_EQ(widget->Ticks, 3);

    // A callback may delete the widget that owns its timer.
    const WindowHandle handle = widget->Handle();
    // The callback resets the unique_ptr it captured by reference, deleting the widget that owns
    // the running timer.
    widget->Fatal.OnTimeout = [&] { widget.reset(); };
    ASSERT_TRUE(widget->Fatal.StartOnce(std::chrono::milliseconds(50)));
    clock.Advance(std::chrono::milliseconds(50));
    PumpMessages();
    EXPECT_FALSE(widget);
    EXPECT_FALSE(IsWindow(handle));
}

}  // namespace
}  // namespace q72::ui::testing
