/*
 * Runs the X11 backend against an Xvfb server, skipping when none is available. SetUp makes an
 * X11Display current and opens a second, raw Xlib connection, probe_, that acts as another client:
 * it injects input with XTest and reads window state and shapes from the server. Events cross a
 * real server asynchronously, so every test waits with PumpUntil, which alternates the backend's
 * event processing with PumpMessages until its condition holds or five seconds pass.
 */
#include "UiTestSupport.h"

#include "platform/ui/x11/X11Display.h"
#include "tests/outside/XvfbServer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>

#include <chrono>
#include <future>
#include <thread>

namespace q72::ui::testing {
namespace {

using namespace platform;

class X11DisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip inside SetUp leaves the test body unrun; TearDown still runs, with probe_ still
        // null.
        if (server_.Name().empty()) GTEST_SKIP() << "Xvfb is not available";
        auto display = X11Display::Open(server_.Name().c_str());
        ASSERT_TRUE(display);
        x11_ = display.get();
        Display::SetCurrent(std::move(display));
        probe_ = XOpenDisplay(server_.Name().c_str());
        ASSERT_NE(probe_, nullptr);
    }
    void TearDown() override
    {
        // probe_ is null when SetUp skipped or failed before opening it.
        if (probe_) XCloseDisplay(probe_);
        Display::SetCurrent(nullptr);
    }

    // Runs the windows' side until the condition holds, at most five seconds.
    template <typename Condition>
    bool PumpUntil(Condition condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!condition()) {
            // Returns false rather than waiting forever, so the caller's ASSERT_TRUE fails the
            // test.
            if (std::chrono::steady_clock::now() > deadline) return false;
            // First the backend's X events, then the queued window messages, then a short sleep so
            // the wait does not spin.
            x11_->ProcessEvents();
            PumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    bool Viewable(const TopLevelWindow& window)
    {
        XWindowAttributes attributes{};
        // Viewable requires the window and all its ancestors to be mapped; a failed
        // XGetWindowAttributes returns zero and yields false.
        return XGetWindowAttributes(probe_, x11_->NativeWindow(window), &attributes) &&
               attributes.map_state == IsViewable;
    }

    q72::testing::XvfbServer server_;
    X11Display* x11_ = nullptr;
    ::Display* probe_ = nullptr;
};

TEST_F(X11DisplayTest, AClickSynthesizedWithXTestReachesAButton)
{
    RecordingTopLevel top;
    RecordingWidget button;
    ASSERT_TRUE(top.CreateTopLevel({100, 100, 400, 300}, "X11 test", "TestTop", SurfaceKind::Popup));
    ASSERT_TRUE(button.CreateChild(top, {50, 40, 150, 80}, 1));
    top.Show(true);
    // Input is only injected once the server reports the window viewable.
    ASSERT_TRUE(PumpUntil([&] { return Viewable(top); }));

    // Screen (160, 150) is top client (60, 50), which is button client (10, 10).
    XTestFakeMotionEvent(probe_, 0, 100 + 60, 100 + 50, CurrentTime);
    XTestFakeButtonEvent(probe_, 1, True, CurrentTime);
    XTestFakeButtonEvent(probe_, 1, False, CurrentTime);
    XFlush(probe_);
    // The release is the last event injected, so waiting for it means the press has arrived too.
    ASSERT_TRUE(PumpUntil([&] { return !button.Take("MouseUp").empty(); }));
    const auto downs = button.Take("MouseDown");
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].Position, (Point{10, 10}));
    EXPECT_EQ(downs[0].Held, (HeldKeys{.Left = true}));
    EXPECT_EQ(x11_->CursorPosition(), (Point{160, 150}));
}

TEST_F(X11DisplayTest, KeysArriveWithVirtualKeyScanCodeAndExtendedFlag)
{
    RecordingTopLevel top;
    RecordingWidget field;
    ASSERT_TRUE(top.CreateTopLevel({0, 0, 200, 100}, "Keys", "TestTop", SurfaceKind::Popup));
    ASSERT_TRUE(field.CreateChild(top, {0, 0, 50, 20}, 1));
    field.SetFocus();
    top.Show(true);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(top); }));
    // Focus is set through the probe connection so the injected keys go to this window.
    XSetInputFocus(probe_, x11_->NativeWindow(top), RevertToParent, CurrentTime);
    // Each key is pressed and released, so the wait is for three releases; only the letter yields
    // a character.
    for (unsigned long keysym : {XK_a, XK_Control_R, XK_Left}) {
        const KeyCode code = XKeysymToKeycode(probe_, keysym);
        XTestFakeKeyEvent(probe_, code, True, CurrentTime);
        XTestFakeKeyEvent(probe_, code, False, CurrentTime);
    }
    XFlush(probe_);
    ASSERT_TRUE(PumpUntil([&] { return field.Take("KeyUp").size() == 3; }));
    const auto downs = field.Take("KeyDown");
    std::u16string typed;
    for (const auto& c : field.Take("Char")) typed.push_back(c.Character);
    ASSERT_EQ(downs.size(), 3u);
    EXPECT_EQ(downs[0].VirtualKey, 'A');
    EXPECT_EQ(downs[0].ScanCode, 0x1E);
    EXPECT_EQ(downs[1].VirtualKey, 0x11u) << "the generic Control key";
    EXPECT_TRUE(downs[1].Extended) << "right Control is extended";
    EXPECT_EQ(downs[2].VirtualKey, 0x25u);
    EXPECT_TRUE(downs[2].Extended);
    EXPECT_EQ(typed, u"a");
}

TEST_F(X11DisplayTest, AShapedWindowHasItsShape)
{
    TopLevelWindow top;
    ASSERT_TRUE(top.CreateTopLevel({10, 10, 110, 60}, "Shaped", "TestTop", SurfaceKind::Popup));
    // A single rectangle at the origin, so the server must report exactly one.
    Region shape = Region(Rect{0, 0, 40, 50});
    top.SetWindowShape(shape);
    top.Show(true);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(top); }));
    int count = 0, ordering = 0;
    // Xlib allocates the returned array, which XFree releases.
    XRectangle* rects = XShapeGetRectangles(probe_, x11_->NativeWindow(top), ShapeBounding, &count, &ordering);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(rects[0].x, 0);
    EXPECT_EQ(rects[0].width, 40);
    EXPECT_EQ(rects[0].height, 50);
    XFree(rects);
}

TEST_F(X11DisplayTest, ClipboardTextReachesAnotherClient)
{
    // This client now owns the clipboard and must answer requests for it from its own loop.
    ASSERT_TRUE(x11_->SetClipboardText(u"Profile \u00E9"));
    // Another client asks while this one serves the request from its loop.
    auto asked = std::async(std::launch::async, [name = server_.Name()] {
        auto other = X11Display::Open(name.c_str());
        return other ? other->ClipboardText() : std::u16string(u"<no connection>");
    });
    // The request is served only while this thread keeps pumping; wait_for(0) polls the future
    // without blocking.
    ASSERT_TRUE(PumpUntil([&] { return asked.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(asked.get(), u"Profile \u00E9");
}

}  // namespace
}  // namespace q72::ui::testing
