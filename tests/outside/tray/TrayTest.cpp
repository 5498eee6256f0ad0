/*
 * Tests the tray window in two ways. First it runs inside this process, where presence messages
 * are sent straight to it and its report callback is collected. Then it runs as the real program
 * in a child process, where the same messages are posted across processes and its standard output
 * is read line by line. Each test ends with WM_CLOSE and expects the loop or the process to end
 * with status 0.
 */
#include "outside/tray/TrayWindow.h"

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/MessageCatalogue.h"
#include "platform/ChildProcess.h"
#include "platform/MessageLoop.h"
#include "platform/Messaging.h"
#include "tests/support/PrivateRuntime.h"

namespace q72 {
namespace {

using ::testing::ElementsAre;

const auto* const runtime = ::testing::AddGlobalTestEnvironment(new test::PrivateRuntime);

TEST(TrayWindowTest, FollowsPresenceAndEndsOnClose)
{
    std::vector<std::string> reports;
    // The callback gets each presence change as text, and reports keeps the lines in the order
    // they came.
    TrayWindow window([&](std::string_view state) { reports.emplace_back(state); });
    ASSERT_TRUE(window.Create());
    EXPECT_FALSE(window.KeyboardPresent());
    // The first message carries PresenceTag as L and the second carries 0. Across both, only one
    // "keyboard present" line is reported.
    platform::SendMessage(window.Handle(), message::DevicePresence, 1, PresenceTag);
    platform::SendMessage(window.Handle(), message::DevicePresence, 1, 0);
    EXPECT_EQ(window.KeyboardPresent(), true);
    platform::SendMessage(window.Handle(), message::DevicePresence, 0, 0);
    EXPECT_EQ(window.KeyboardPresent(), false);
    EXPECT_THAT(reports, ElementsAre("keyboard present", "keyboard absent"));

    const platform::WindowHandle handle = window.Handle();
    platform::SendMessage(handle, platform::WM_CLOSE);
    EXPECT_FALSE(platform::IsWindow(handle));
    platform::Message message;
    // GetMessage returns false because closing the window ended the message loop.
    EXPECT_FALSE(platform::GetMessage(message));
}

// Polls up to 500 times, 10 ms apart, which is about five seconds. An empty handle means no window
// with that name appeared.
platform::WindowHandle WaitForWindow(std::string_view name)
{
    for (int i = 0; i < 500; ++i) {
        if (const auto window = platform::FindWindowByName(name)) return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

TEST(TrayProgramTest, PresenceFromAnotherProcessAndClose)
{
    unsetenv("DISPLAY");  // no tray icon: its lines would come first
    auto tray = platform::ChildProcess::Start(VELMTRA_PROGRAM, {}, platform::ChildProcess::Output::Capture);
    ASSERT_TRUE(tray);
    const platform::WindowHandle window = WaitForWindow(TrayWindowName);
    ASSERT_TRUE(window);

    // A second start finds the first and ends at once.
    auto second = platform::ChildProcess::Start(VELMTRA_PROGRAM, {});
    ASSERT_TRUE(second);
    // The duplicate exits on its own with status 0 while the first keeps running.
    EXPECT_EQ(second->Wait(std::chrono::seconds(5)), 0);

    // A post from this process reaches the child's window, and each change prints exactly one line
    // on its captured output.
    EXPECT_TRUE(platform::PostMessage(window, message::DevicePresence, 1, 0));
    EXPECT_EQ(tray->ReadLine(std::chrono::seconds(5)), "keyboard present");
    EXPECT_TRUE(platform::PostMessage(window, message::DevicePresence, 0, 0));
    EXPECT_EQ(tray->ReadLine(std::chrono::seconds(5)), "keyboard absent");
    EXPECT_TRUE(platform::PostMessage(window, platform::WM_CLOSE));
    EXPECT_EQ(tray->Wait(std::chrono::seconds(5)), 0);
}

}  // namespace
}  // namespace q72
