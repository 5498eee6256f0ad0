// The desktop queries against a private X server; skipped where Xvfb or the
// X tools are missing.
#include "platform/Desktop.h"
#include "platform/ChildProcess.h"
#include "platform/Environment.h"

#include <gtest/gtest.h>

#include <thread>

namespace q72::platform {
namespace {

using namespace std::chrono_literals;

std::unique_ptr<ChildProcess> StartX(const std::string& program, const std::vector<std::string>& arguments,
                                     ChildProcess::Output output = ChildProcess::Output::Capture)
{
    return ChildProcess::Start("/usr/bin/" + program, arguments, output);
}

// Runs an X tool to its end and returns its first line of output.
std::optional<std::string> Tool(const std::string& program, const std::vector<std::string>& arguments)
{
    auto tool = StartX(program, arguments);
    if (!tool) {
        return std::nullopt;
    }
    auto line = tool->ReadLine(10s);
    if (tool->Wait(10s) != 0) {
        return std::nullopt;
    }
    return line.value_or("");
}

TEST(Desktop, WithoutADisplayNothingCanBeTold)
{
    const auto display = GetEnvironmentVariable("DISPLAY");
    UnsetEnvironmentVariable("DISPLAY");
    EXPECT_FALSE(ForegroundProcess());
    EXPECT_FALSE(ScreenSaverRunning());
    if (display) {
        SetEnvironmentVariable("DISPLAY", *display);
    }
}

TEST(Desktop, ForegroundProcessFromTheFocusAndFromTheWindowManager)
{
    auto server = StartX("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x480x24"});
    auto number = server ? server->ReadLine(20s) : std::nullopt;
    if (!number) {
        GTEST_SKIP() << "Xvfb is not available";
    }
    SetEnvironmentVariable("DISPLAY", ":" + *number);

    EXPECT_EQ(ScreenSaverRunning(), false);
    // A bare server gives the focus to nobody.
    EXPECT_FALSE(ForegroundProcess());

    auto client = StartX("xev", {"-name", "q72-desktop-test"});
    ASSERT_TRUE(client);
    auto window = Tool("xdotool", {"search", "--sync", "--name", "q72-desktop-test"});
    ASSERT_TRUE(window && !window->empty());
    // xev never names its process on its window (xprop would show
    // "_NET_WM_PID(CARDINAL) = N"): the server tells which client made it.
    const std::string pid = Tool("xprop", {"-id", *window, "_NET_WM_PID"}).value_or("CARDINAL");
    ASSERT_EQ(pid.find("CARDINAL"), std::string::npos) << pid;
    ASSERT_TRUE(Tool("xdotool", {"windowfocus", "--sync", *window}));
    EXPECT_EQ(ForegroundProcess(), client->Id());
    // A program that names its process on its window agrees with the server.
    ASSERT_TRUE(Tool(
        "xprop", {"-id", *window, "-f", "_NET_WM_PID", "32c", "-set", "_NET_WM_PID", std::to_string(client->Id())}));
    ASSERT_TRUE(Tool("xdotool", {"windowfocus", "--sync", *window}));
    EXPECT_EQ(ForegroundProcess(), client->Id());

    // Under a window manager the client sits inside its frame.
    auto manager = StartX("evilwm", {}, ChildProcess::Output::Inherit);
    ASSERT_TRUE(manager);
    std::this_thread::sleep_for(300ms);
    auto second = StartX("xev", {"-name", "q72-desktop-second"});
    ASSERT_TRUE(second);
    const std::string other = Tool("xdotool", {"search", "--sync", "--name", "q72-desktop-second"}).value_or("");
    ASSERT_FALSE(other.empty());
    ASSERT_TRUE(Tool("xdotool", {"windowactivate", "--sync", other}) ||
                Tool("xdotool", {"windowfocus", "--sync", other}));
    // Under the manager the client's window sits in a frame that is the manager's own.
    EXPECT_EQ(ForegroundProcess(), second->Id());
}

}  // namespace
}  // namespace q72::platform
