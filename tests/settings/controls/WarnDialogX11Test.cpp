/*
 * Runs a CwarnDlg4 on a real X server started through Xvfb, with X11Display as the current
 * display. A second Xlib connection on another thread waits until the dialog's window is mapped
 * and reads the window's bounding shape through the shape extension. It then clicks the OK button
 * with XTest, and DoModal must return ResultOk. A one-shot 20-second timer posts WM_CLOSE so the
 * test cannot hang, and the test is skipped when Xvfb is unavailable.
 */
#include "common/RegistryNames.h"
#include "platform/Messaging.h"
#include "platform/Registry.h"
#include "platform/test/MemoryRegistry.h"
#include "platform/ui/Timer.h"
#include "platform/ui/x11/X11Display.h"
#include "settings/controls/CwarnDlg4.h"
#include "tests/outside/XvfbServer.h"

// Google Test first: Xlib defines macros (None, Bool) that its names would meet.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>

#include <chrono>
#include <thread>

namespace q72::test {
namespace {

using namespace std::chrono_literals;

// True when (x, y) lies in any of the shape's rectangles; right and bottom edges are exclusive,
// and points are window-relative.
bool ShapeHolds(const XRectangle* rects, int count, int x, int y)
{
    for (int i = 0; i < count; ++i) {
        const XRectangle& r = rects[i];
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return true;
    }
    return false;
}

// What the other client saw of the dialog's window before it clicked.
struct Sighting {
    // Set only when the window reached IsViewable within the 5-second wait.
    bool Viewable = false;
    // True when the window's own corner (0, 0) is outside the shape.
    bool CornerCut = false;
    // True when the click point falls inside the shape.
    bool OkInside = false;
};

// Another client of the server: waits for the window to be mapped, reads its
// shape and clicks the screen point with XTest.
Sighting ClickWhenShown(const std::string& server, unsigned long window, ui::Point windowOrigin, ui::Point click)
{
    Sighting seen;
    ::Display* probe = XOpenDisplay(server.c_str());
    if (!probe) return seen;
    // Polls every 5 ms for up to 5 seconds; after that the shape is still read and the click still
    // sent.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(probe, window, &attributes) && attributes.map_state == IsViewable) {
            seen.Viewable = true;
            break;
        }
        std::this_thread::sleep_for(5ms);
    }
    int count = 0, ordering = 0;
    // Xlib allocates the rectangle list, which must be released with XFree; a null result leaves
    // both shape flags false.
    if (XRectangle* rects = XShapeGetRectangles(probe, window, ShapeBounding, &count, &ordering)) {
        seen.CornerCut = !ShapeHolds(rects, count, 0, 0);
        // The screen click point is made window-relative by subtracting the window's origin.
        seen.OkInside = ShapeHolds(rects, count, click.x - windowOrigin.x, click.y - windowOrigin.y);
        XFree(rects);
    }
    // Moves the pointer on screen 0, then presses and releases button 1; XFlush sends the events
    // before the connection closes.
    XTestFakeMotionEvent(probe, 0, click.x, click.y, CurrentTime);
    XTestFakeButtonEvent(probe, 1, True, CurrentTime);
    XTestFakeButtonEvent(probe, 1, False, CurrentTime);
    XFlush(probe);
    XCloseDisplay(probe);
    return seen;
}

TEST(WarnDialogOnX11, AShapedWarningIsAnsweredByAClickFromXTest)
{
    testing::XvfbServer server;
    if (server.Name().empty()) GTEST_SKIP() << "Xvfb is not available";
    auto x11 = ui::X11Display::Open(server.Name().c_str());
    ASSERT_TRUE(x11);
    ui::X11Display& display = *x11;
    // The display moves into the global slot; the reference kept above is still used for
    // NativeWindow.
    ui::Display::SetCurrent(std::move(x11));
    platform::MemoryRegistry registry;
    ASSERT_TRUE(platform::CreateKey(SettingsKey, registry));
    DataFiles files{Q72_INSTALL_FOLDER};
    {
        // The inner block destroys the dialog before the current display is cleared at the end.
        CwarnDlg4 dialog(files, registry);
        dialog.SetMessageText(u"Reset this profile to its defaults?");
        ASSERT_TRUE(dialog.Create());
        const CBitmapBtn* ok = dialog.Button(u"BTN_OK");
        ASSERT_TRUE(ok);
        const ui::Point click = ok->ClientToScreen({ok->WindowRect().Width() / 2, ok->WindowRect().Height() / 2});
        // The server-side window id the other client queries and clicks on.
        const unsigned long native = display.NativeWindow(dialog);

        // Should the click never arrive, the dialog is closed (answering 2) instead of hanging.
        ui::TopLevelWindow guard;
        ASSERT_TRUE(guard.CreateTopLevel({0, 0, 1, 1}, "Guard", "TestGuard"));
        // Fires only if the click never ends the dialog, and ends it with WM_CLOSE instead.
        ui::Timer giveUp(guard, [&] { platform::PostMessage(dialog.Handle(), platform::WM_CLOSE); });
        giveUp.StartOnce(20s);

        Sighting seen;
        // The name and origin are copied when the thread starts; seen is written by the thread and
        // read only after join.
        std::thread clicker([&, name = server.Name(), origin = dialog.WindowRect().TopLeft()] {
            seen = ClickWhenShown(name, native, origin, click);
        });
        const int result = dialog.DoModal();
        // Joining first makes the sighting safe to read and ensures the probe connection has
        // closed.
        clicker.join();
        EXPECT_TRUE(seen.Viewable);
        EXPECT_TRUE(seen.CornerCut) << "the mask's white corner is not part of the window";
        EXPECT_TRUE(seen.OkInside);
        EXPECT_EQ(result, WarnDialog::ResultOk);
    }
    ui::Display::SetCurrent(nullptr);
}

}  // namespace
}  // namespace q72::test
