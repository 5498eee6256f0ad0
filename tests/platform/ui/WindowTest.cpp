#include "UiTestSupport.h"

#include "platform/Messaging.h"
#include "platform/test/TestClock.h"
#include "platform/ui/Picture.h"

namespace q72::ui::testing {
namespace {

using namespace platform;

constexpr Colour Grey = Colour::Rgb(50, 50, 50);
constexpr Colour Red = Colour::Rgb(255, 0, 0);
constexpr Colour Green = Colour::Rgb(0, 255, 0);

class WindowTest : public HeadlessTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(top.CreateTopLevel({100, 50, 300, 250}, "Top", "TestTop", SurfaceKind::Normal, {}, true));
        top.SetBackground(Grey);
        ASSERT_TRUE(child.CreateChild(top, {20, 20, 120, 100}, 7));
        child.SetBackground(Red);
        ASSERT_TRUE(inner.CreateChild(child, {10, 10, 30, 30}, 8));
        inner.SetBackground(Green);
        PumpMessages();
    }

    RecordingTopLevel top;
    RecordingWidget child;
    RecordingWidget inner;
};

TEST_F(WindowTest, ChildrenPaintOverTheirParentInZOrder)
{
    const Bitmap& b = top.BackBuffer();
    EXPECT_EQ(b.ColourAt(5, 5), Grey);
    EXPECT_EQ(b.ColourAt(25, 25), Red);
    EXPECT_EQ(b.ColourAt(35, 35), Green);

    RecordingWidget sibling;
    ASSERT_TRUE(sibling.CreateChild(top, {100, 20, 150, 60}, 9));
    sibling.SetBackground(Colour::Rgb(0, 0, 255));
    PumpMessages();
    EXPECT_EQ(b.ColourAt(110, 30), Colour::Rgb(0, 0, 255)) << "the later sibling lies above";
    child.BringToTop();
    PumpMessages();
    EXPECT_EQ(b.ColourAt(110, 30), Red);

    child.Show(false);
    PumpMessages();
    EXPECT_EQ(b.ColourAt(35, 35), Grey) << "a hidden window hides its children";
    EXPECT_EQ(b.ColourAt(110, 30), Colour::Rgb(0, 0, 255));
}

TEST_F(WindowTest, OnlyTheInvalidAreaIsRepainted)
{
    const int childPaints = child.Paints, innerPaints = inner.Paints;
    EXPECT_FALSE(top.Paint()) << "nothing is invalid after a pump";
    inner.Invalidate();
    top.Paint();
    EXPECT_EQ(inner.Paints, innerPaints + 1);
    EXPECT_EQ(child.Paints, childPaints + 1) << "the parent under the area repaints as well";

    child.Move({150, 20, 190, 60});
    PumpMessages();
    EXPECT_EQ(top.BackBuffer().ColourAt(25, 25), Grey) << "the old place is repainted";
    EXPECT_EQ(top.BackBuffer().ColourAt(155, 25), Red);
    EXPECT_EQ(child.Take(WM_SIZE).size(), 1u);
    EXPECT_EQ(child.Take(WM_MOVE).size(), 1u);
}

class KeepBackground : public Widget {
protected:
    LResult WindowProc(MessageId id, WParam w, LParam l) override
    {
        if (id == WM_ERASEBKGND) return 1;  // drawn over whole in WM_PAINT
        if (id == WM_PAINT) CanvasOf(w).FillRect({0, 0, 5, 5}, Red);
        return Widget::WindowProc(id, w, l);
    }
};

TEST_F(WindowTest, AWindowThatAnswersEraseKeepsWhatLiesBeneath)
{
    KeepBackground keep;
    keep.SetBackground(Green);  // not used: the window answers the erase itself
    ASSERT_TRUE(keep.CreateChild(top, {150, 150, 170, 170}, 3));
    PumpMessages();
    EXPECT_EQ(top.BackBuffer().ColourAt(152, 152), Red);
    EXPECT_EQ(top.BackBuffer().ColourAt(160, 160), Grey);
}

TEST_F(WindowTest, MouseMessagesCarryClientCoordinatesAndHoverEnds)
{
    screen->MoveMouse({100 + 20 + 50, 50 + 20 + 40});  // child client (50, 40)
    screen->Press(MouseAction::LeftDown, {170, 110});
    screen->Press(MouseAction::LeftUp, {170, 110});
    PumpMessages();
    auto downs = child.Take(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(PointX(downs[0].L), 50);
    EXPECT_EQ(PointY(downs[0].L), 40);
    EXPECT_EQ(downs[0].W, MK_LBUTTON);
    EXPECT_EQ(child.Take(WM_LBUTTONUP)[0].W, 0u);
    EXPECT_EQ(child.ClientToScreen({50, 40}), (Point{170, 110}));

    screen->MoveMouse({100 + 35, 50 + 35});  // over the inner window
    PumpMessages();
    EXPECT_EQ(child.Take(WM_MOUSELEAVE).size(), 1u);
    EXPECT_EQ(inner.Take(WM_MOUSEMOVE).size(), 1u);
}

TEST_F(WindowTest, CaptureTakesTheMouseEverywhereAndDisabledWindowsNothing)
{
    child.SetCapture();
    screen->Press(MouseAction::RightDown, {105, 55});  // over the top window, left of the child
    PumpMessages();
    auto downs = child.Take(WM_RBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(PointX(downs[0].L), -15);
    Widget::ReleaseCapture();
    PumpMessages();
    EXPECT_EQ(child.Take(WM_CAPTURECHANGED).size(), 1u);

    child.Enable(false);
    screen->Click({170, 110});
    PumpMessages();
    EXPECT_EQ(child.Take(WM_LBUTTONDOWN).size(), 0u);
    EXPECT_EQ(child.Take(WM_ENABLE).size(), 1u);
}

TEST_F(WindowTest, DoubleClicksNeedTheWishAndTheTime)
{
    TestClock clock(1000);
    ScopedClock use(clock);
    child.SetWantsDoubleClicks(true);
    const Point at{170, 110};
    screen->Click(at);
    clock.Advance(std::chrono::milliseconds(300));
    screen->Click(at);
    clock.Advance(std::chrono::milliseconds(600));
    screen->Click(at);
    PumpMessages();
    EXPECT_EQ(child.Take(WM_LBUTTONDOWN).size(), 2u);
    EXPECT_EQ(child.Take(WM_LBUTTONDBLCLK).size(), 1u);

    inner.Messages.clear();
    screen->DoubleClick({100 + 35, 50 + 35});
    PumpMessages();
    EXPECT_EQ(inner.Take(WM_LBUTTONDOWN).size(), 2u) << "a window that does not ask gets two presses";
}

TEST_F(WindowTest, KeysGoToTheFocusWithTheirFlags)
{
    inner.SetFocus();
    child.SetFocus();
    EXPECT_EQ(inner.Take(WM_KILLFOCUS).size(), 1u);
    EXPECT_EQ(child.Take(WM_SETFOCUS).size(), 1u);

    KeyInput key;
    key.VirtualKey = 0x25;
    key.ScanCode = 0x4B;
    key.Extended = true;
    key.Repeat = true;
    screen->Key(key);
    key.Down = false;
    key.Repeat = false;
    screen->Key(key);
    screen->TypeKey('A', u"a");
    PumpMessages();
    auto downs = child.Take(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].W, 0x25u);
    EXPECT_EQ(static_cast<std::uint32_t>(downs[0].L), 0x414B0001u) << "scan code, extended and previous-state bits";
    EXPECT_EQ(static_cast<std::uint32_t>(child.Take(WM_KEYUP)[0].L), 0xC14B0001u);
    auto chars = child.Take(WM_CHAR);
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0].W, u'a');
}

class SwallowKeys : public RecordingWidget {
public:
    bool PreTranslateMessage(Message& message) override { return message.Id == WM_KEYDOWN; }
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
    EXPECT_EQ(field.Take(WM_KEYDOWN).size(), 0u);
    EXPECT_EQ(field.Take(WM_KEYUP).size(), 1u);
    EXPECT_EQ(field.Take(WM_CHAR).size(), 1u);
}

class ClosingDialog : public Dialog {
protected:
    LResult WindowProc(MessageId id, WParam w, LParam l) override
    {
        if (id == WM_USER + 1) EndModal(static_cast<int>(w));
        return Dialog::WindowProc(id, w, l);
    }
};

TEST_F(WindowTest, ModalLoopReturnsTheResultAndDisablesTheOwner)
{
    ClosingDialog dialog;
    ASSERT_TRUE(dialog.CreateTopLevel({200, 200, 300, 260}, "Dialog", "TestDialog", SurfaceKind::Popup, top.Handle()));
    bool ownerDisabledMeanwhile = false;
    struct Probe : Widget {
        bool* seen;
        Widget* owner;
        LResult WindowProc(MessageId id, WParam w, LParam l) override
        {
            if (id == WM_USER + 2) *seen = !owner->IsEnabled();
            return Widget::WindowProc(id, w, l);
        }
    } probe;
    probe.seen = &ownerDisabledMeanwhile;
    probe.owner = &top;
    ASSERT_TRUE(probe.CreateChild(dialog, {0, 0, 10, 10}, 1));
    PostMessage(probe.Handle(), WM_USER + 2, 0, 0);
    PostMessage(dialog.Handle(), WM_USER + 1, 42, 0);
    EXPECT_EQ(dialog.RunModal(), 42);
    EXPECT_TRUE(ownerDisabledMeanwhile);
    EXPECT_TRUE(top.IsEnabled());
    EXPECT_FALSE(dialog.IsVisible());

    PostMessage(dialog.Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(dialog.RunModal(), IDCANCEL);
    EXPECT_TRUE(IsWindow(dialog.Handle())) << "closing a modal dialog only ends its loop";
}

TEST_F(WindowTest, ShapedWindowsShowAndTakeInputOnlyInsideTheirShape)
{
    Bitmap mask(200, 200, colours::White);
    Canvas(mask).FillRect({0, 0, 100, 200}, colours::Black);  // left half
    top.SetWindowShape(Region::FromMask(mask));
    PumpMessages();
    EXPECT_EQ(TopLevelWindow::FromScreenPoint({150, 100}), &top);
    EXPECT_EQ(TopLevelWindow::FromScreenPoint({250, 100}), nullptr);
    const Bitmap shot = screen->Screenshot();
    EXPECT_EQ(shot.ColourAt(105, 55), Grey);
    EXPECT_EQ(shot.ColourAt(250, 100), colours::Black);

    // A shaped child: the parent shows through outside its shape.
    Bitmap round(20, 20, colours::White);
    Canvas(round).FillRect({5, 5, 15, 15}, colours::Black);
    inner.SetShape(Region::FromMask(round));
    PumpMessages();
    EXPECT_EQ(top.BackBuffer().ColourAt(31, 31), Red);
    EXPECT_EQ(top.BackBuffer().ColourAt(40, 40), Green);
    EXPECT_EQ(child.ChildFromPoint({11, 11}), &child);
    EXPECT_EQ(child.ChildFromPoint({20, 20}), &inner);
}

TEST_F(WindowTest, ScreenshotsSaveAsPng)
{
    const auto file = std::filesystem::temp_directory_path() / ("q72-ui-shot-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(SavePng(screen->Screenshot(), file));
    const Bitmap loaded = LoadPicture(file);
    std::filesystem::remove(file);
    ASSERT_EQ(loaded.GetSize(), (Size{800, 600}));
    EXPECT_EQ(loaded.ColourAt(125, 75), Red);
}

TEST_F(WindowTest, DestroyingAWindowForgetsItsFocusCaptureAndPlace)
{
    {
        RecordingWidget temporary;
        ASSERT_TRUE(temporary.CreateChild(top, {0, 0, 10, 10}, 5));
        temporary.SetFocus();
        temporary.SetCapture();
        EXPECT_EQ(top.Children().size(), 2u);
    }
    EXPECT_EQ(Widget::Focused(), nullptr);
    EXPECT_EQ(Widget::Captured(), nullptr);
    EXPECT_EQ(top.Children().size(), 1u);
    screen->Click({105, 55});  // nothing to crash into
    PumpMessages();
}

}  // namespace
}  // namespace q72::ui::testing
