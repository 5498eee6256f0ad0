// The tray icon on a real X server with a real system tray (trayer): it waits
// for the tray, says so once, and docks into it when it comes.
#include "common/MessageCatalogue.h"
#include "platform/ChildProcess.h"
#include "platform/Messaging.h"
#include "tests/outside/XvfbServer.h"
#include "tests/support/ProcessSession.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace q72 {
namespace {

using namespace std::chrono_literals;

constexpr const char* Trayer = "/usr/bin/trayer";
constexpr const char* Xdotool = "/usr/bin/xdotool";

// Runs xdotool to its end; its first line of output.
std::string RunXdotool(const std::vector<std::string>& arguments)
{
    auto process = platform::ChildProcess::Start(Xdotool, arguments, platform::ChildProcess::Output::Capture);
    if (!process) return {};
    auto line = process->ReadLine(5s);
    process->Wait(5s);
    return line.value_or("");
}

bool Visible(const char* name)
{
    return !RunXdotool({"search", "--onlyvisible", "--name", name}).empty();
}

TEST(TrayIconTest, WaitsForATrayAndDocksIntoIt)
{
    if (!std::filesystem::exists(Trayer) || !std::filesystem::exists(Xdotool))
        GTEST_SKIP() << "trayer or xdotool is not installed (scripts/packages.txt)";
    testing::XvfbServer server;
    ASSERT_FALSE(server.Name().empty());
    test::TemporaryFolder registry("q72-tray-registry");
    setenv("DISPLAY", server.Name().c_str(), 1);
    setenv("VELMORA_REGISTRY", registry.Path().c_str(), 1);

    auto tray = platform::ChildProcess::Start(VELMTRA_PROGRAM, {}, platform::ChildProcess::Output::Capture);
    ASSERT_TRUE(tray);
    EXPECT_EQ(tray->ReadLine(10s), "no system tray on the display; the icon waits for one");
    auto trayer = platform::ChildProcess::Start(Trayer, {"--widthtype", "request"});
    ASSERT_TRUE(trayer);
    EXPECT_EQ(tray->ReadLine(10s), "icon in the system tray");

    // The tray maps the icon once it has laid it out.
    ASSERT_TRUE(test::Eventually([] { return Visible("VelmTra icon"); }));
    EXPECT_TRUE(platform::PostMessage(platform::FindWindowByName(TrayWindowName), platform::WM_CLOSE));
    EXPECT_EQ(tray->Wait(10s), 0);

    unsetenv("DISPLAY");
    unsetenv("VELMORA_REGISTRY");
}

}  // namespace
}  // namespace q72
