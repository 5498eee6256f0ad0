// The single-key dialog as a window of a private X server: the keys come from
// XTest, so the left and right modifiers and Print Screen are told apart as the
// X11 display reports them.
#include "platform/Messaging.h"
#include "platform/ui/Timer.h"
#include "platform/ui/x11/X11Display.h"
#include "settings/assign/CSingleKey.h"
#include "tests/outside/XvfbServer.h"

// Google Test first: Xlib defines macros (None, Bool) that its names would meet.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <thread>

namespace q72::test {
namespace {

using namespace std::chrono_literals;

// Another client of the server: waits for the window to be mapped, gives it the
// focus, presses and releases the key and then clicks the screen point.
bool PressWhenShown(const std::string& server, unsigned long window, KeySym keysym, ui::Point click)
{
    ::Display* probe = XOpenDisplay(server.c_str());
    if (!probe) return false;
    bool shown = false;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!shown && std::chrono::steady_clock::now() < deadline) {
        XWindowAttributes attributes{};
        shown = XGetWindowAttributes(probe, window, &attributes) && attributes.map_state == IsViewable;
        if (!shown) std::this_thread::sleep_for(5ms);
    }
    const KeyCode code = XKeysymToKeycode(probe, keysym);
    if (shown && code != 0) {
        XSetInputFocus(probe, window, RevertToParent, CurrentTime);
        XTestFakeKeyEvent(probe, code, True, CurrentTime);
        XTestFakeKeyEvent(probe, code, False, CurrentTime);
    }
    XTestFakeMotionEvent(probe, 0, click.x, click.y, CurrentTime);
    XTestFakeButtonEvent(probe, 1, True, CurrentTime);
    XTestFakeButtonEvent(probe, 1, False, CurrentTime);
    XFlush(probe);
    XCloseDisplay(probe);
    return shown && code != 0;
}

TEST(SingleKeyOnX11, SidesOfModifiersAndPrintScreenComeFromTheKeyEvents)
{
    testing::XvfbServer server;
    if (server.Name().empty()) GTEST_SKIP() << "Xvfb is not available";
    auto x11 = ui::X11Display::Open(server.Name().c_str());
    ASSERT_TRUE(x11);
    ui::X11Display& display = *x11;
    ui::Display::SetCurrent(std::move(x11));
    DataFiles files{Q72_INSTALL_FOLDER};
    const auto layout = platform::CreateUsKeyboardLayout();

    struct Case {
        KeySym Key;
        std::int32_t Stored;
    };
    const Case cases[] = {
        {XK_Shift_L, 160}, {XK_Shift_R, 161}, {XK_Control_L, 162}, {XK_Control_R, 163},
        {XK_Alt_L, 164},   {XK_Print, 44},    {XK_a, 'A'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(XKeysymToString(c.Key));
        CSingleKey dialog(files, *layout);
        ASSERT_TRUE(dialog.Create());
        const CBitmapBtn* ok = dialog.Button(u"BTN_OK");
        ASSERT_TRUE(ok);
        const ui::Point click = ok->ClientToScreen({ok->WindowRect().Width() / 2, ok->WindowRect().Height() / 2});
        const unsigned long native = display.NativeWindow(dialog);

        // Should the click never arrive, the dialog is closed instead of hanging.
        ui::TopLevelWindow guard;
        ASSERT_TRUE(guard.CreateTopLevel({0, 0, 1, 1}, "Guard", "TestGuard"));
        ui::Timer giveUp(guard, [&] { platform::PostMessage(dialog.Handle(), platform::WM_CLOSE); });
        giveUp.StartOnce(20s);

        bool pressed = false;
        std::thread presser([&, name = server.Name()] { pressed = PressWhenShown(name, native, c.Key, click); });
        const int result = dialog.DoModal();
        presser.join();
        ASSERT_TRUE(pressed) << "the server has no key for it or never showed the window";
        EXPECT_EQ(result, CSingleKey::ResultOk);
        EXPECT_EQ(dialog.CapturedKey(), c.Stored);
    }
    ui::Display::SetCurrent(nullptr);
}

}  // namespace
}  // namespace q72::test
