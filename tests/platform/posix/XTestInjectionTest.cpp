// The XTest injector and the display's keyboard layout on a private X server.

// GoogleTest comes before Xlib, whose macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include "platform/ChildProcess.h"
#include "platform/KeyboardLayout.h"
#include "platform/posix/KeyboardTable.h"
#include "platform/posix/XTestKeyInjector.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>

namespace q72::platform {
namespace {

using namespace std::chrono_literals;

class XTestInjectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server_ = ChildProcess::Start("/usr/bin/Xvfb", {"-displayfd", "1", "-nolisten", "tcp"},
                                      ChildProcess::Output::Capture);
        ASSERT_TRUE(server_) << "Xvfb is missing";
        const auto number = server_->ReadLine(10s);
        ASSERT_TRUE(number) << "Xvfb did not start";
        setenv("DISPLAY", (":" + *number).c_str(), 1);
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
    }
    void TearDown() override
    {
        if (display_ != nullptr) XCloseDisplay(display_);
        unsetenv("DISPLAY");
    }

    // The injector's connection and this one are served in no fixed order, so
    // the state is asked until it shows what is expected (or a second passes).
    bool KeyIs(KeySym keysym, bool down)
    {
        const KeyCode keycode = XKeysymToKeycode(display_, keysym);
        const auto end = std::chrono::steady_clock::now() + 1s;
        for (;;) {
            char keys[32];
            XQueryKeymap(display_, keys);
            if (((keys[keycode / 8] & (1 << (keycode % 8))) != 0) == down) return true;
            if (std::chrono::steady_clock::now() > end) return false;
        }
    }

    std::unique_ptr<ChildProcess> server_;
    Display* display_ = nullptr;
};

TEST_F(XTestInjectionTest, PressedKeysAreDownOnTheDisplayUntilReleased)
{
    auto injector = XTestKeyInjector::Create();
    ASSERT_TRUE(injector);
    injector->Inject({0x41, 0x1E, false, KeyAction::Press});
    injector->Inject({0xA3, 0x1D, true, KeyAction::Press});
    EXPECT_TRUE(KeyIs(XStringToKeysym("a"), true));
    EXPECT_TRUE(KeyIs(XStringToKeysym("Control_R"), true));
    injector->Inject({0x41, 0x1E, false, KeyAction::Release});
    injector->Inject({0xA3, 0x1D, true, KeyAction::Release});
    EXPECT_TRUE(KeyIs(XStringToKeysym("a"), false));
    EXPECT_TRUE(KeyIs(XStringToKeysym("Control_R"), false));
}

// The server's default keymap is a US keyboard, so the display's layout must
// agree with the built-in one wherever the display has the key.
TEST_F(XTestInjectionTest, DisplayLayoutAgreesWithTheBuiltInUsLayout)
{
    const auto display = CreateKeyboardLayout();
    const auto builtIn = CreateUsKeyboardLayout();
    int compared = 0;
    for (const auto& row : UsKeyboardTable()) {
        const uint8_t scanCode = display->ScanCodeForVirtualKey(row.virtualKey);
        if (scanCode == 0) continue;
        ++compared;
        EXPECT_EQ(scanCode, builtIn->ScanCodeForVirtualKey(row.virtualKey)) << "vk " << int(row.virtualKey);
    }
    EXPECT_GT(compared, 90);
    EXPECT_EQ(display->VirtualKeyForScanCode(0xE01D), 0xA3);
    EXPECT_EQ(display->VirtualKeyForScanCode(0x1E), 0x41);
}

}  // namespace
}  // namespace q72::platform
