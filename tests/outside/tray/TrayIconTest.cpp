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
#include <map>
#include <memory>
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

// The geometry xdotool reports for a window: X, Y, WIDTH and HEIGHT.
std::map<std::string, int> Geometry(const std::string& window)
{
    std::map<std::string, int> values;
    auto process = platform::ChildProcess::Start(Xdotool, {"getwindowgeometry", "--shell", window},
                                                 platform::ChildProcess::Output::Capture);
    if (!process) return values;
    while (auto line = process->ReadLine(5s)) {
        const auto equals = line->find('=');
        if (equals != std::string::npos) values[line->substr(0, equals)] = std::atoi(line->c_str() + equals + 1);
    }
    process->Wait(5s);
    return values;
}

// VelmTra on a private X server beside a real system tray (trayer).
class TrayIconTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(Trayer) || !std::filesystem::exists(Xdotool))
            GTEST_SKIP() << "trayer or xdotool is not installed (scripts/packages.txt)";
        ASSERT_FALSE(server_.Name().empty());
        setenv("DISPLAY", server_.Name().c_str(), 1);
        setenv("VELMORA_REGISTRY", registry_.Path().c_str(), 1);
        tray_ = platform::ChildProcess::Start(VELMTRA_PROGRAM, {}, platform::ChildProcess::Output::Capture);
        ASSERT_TRUE(tray_);
        ASSERT_EQ(tray_->ReadLine(10s), "no system tray on the display; the icon waits for one");
    }
    void TearDown() override
    {
        unsetenv("DISPLAY");
        unsetenv("VELMORA_REGISTRY");
    }

    void StartTrayAndWaitForTheIcon()
    {
        trayer_ = platform::ChildProcess::Start(Trayer, {"--widthtype", "request"});
        ASSERT_TRUE(trayer_);
        EXPECT_EQ(tray_->ReadLine(10s), "icon in the system tray");
        // The tray maps the icon once it has laid it out.
        ASSERT_TRUE(test::Eventually([] { return Visible("VelmTra icon"); }));
    }

    // Opens the menu with a click on the icon; the menu window's geometry.
    std::map<std::string, int> OpenMenu()
    {
        const std::string icon = RunXdotool({"search", "--onlyvisible", "--name", "VelmTra icon"});
        RunXdotool({"mousemove", "--sync", "--window", icon, "8", "8", "click", "1"});
        if (!test::Eventually([] { return Visible("VelmTra menu"); })) return {};
        return Geometry(RunXdotool({"search", "--onlyvisible", "--name", "VelmTra menu"}));
    }

    void ClickAt(int x, int y)
    {
        RunXdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"});
    }

    testing::XvfbServer server_;
    test::TemporaryFolder registry_{"q72-tray-registry"};
    std::unique_ptr<platform::ChildProcess> tray_;
    std::unique_ptr<platform::ChildProcess> trayer_;
};

TEST_F(TrayIconTest, WaitsForATrayAndDocksIntoIt)
{
    StartTrayAndWaitForTheIcon();
    EXPECT_TRUE(platform::PostMessage(platform::FindWindowByName(TrayWindowName), platform::WM_CLOSE));
    EXPECT_EQ(tray_->Wait(10s), 0);
}

// The menu has four rows of 20 pixels: open settings, on-screen display,
// hardware playback, quit. A click outside closes it and chooses nothing.
TEST_F(TrayIconTest, MenuClosesOnAClickOutsideAndItsQuitEndsTheProgram)
{
    StartTrayAndWaitForTheIcon();
    auto menu = OpenMenu();
    ASSERT_EQ(menu["HEIGHT"], 80);
    ClickAt(menu["X"] + menu["WIDTH"] + 50, menu["Y"] + menu["HEIGHT"] + 50);
    EXPECT_TRUE(test::Eventually([] { return !Visible("VelmTra menu"); }));
    EXPECT_FALSE(tray_->Wait(200ms)) << "a click outside the menu chose an entry";

    menu = OpenMenu();
    ASSERT_EQ(menu["HEIGHT"], 80);
    ClickAt(menu["X"] + 10, menu["Y"] + 3 * 20 + 10);
    EXPECT_EQ(tray_->Wait(10s), 0);
}

}  // namespace
}  // namespace q72
