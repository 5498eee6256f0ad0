// q72-sim, Q72Hid and the host application as real processes on a private X
// server: the device host's notifications reach the plug-in through the host
// application, the probe is answered for the plug-in, a second start gives way
// to the first, and closing the window ends the program with nothing left.

#include <signal.h>

#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "common/MessageCatalogue.h"
#include "common/RegistryNames.h"
#include "common/Utf16.h"
#include "platform/ChildProcess.h"
#include "platform/Messaging.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "tests/outside/XvfbServer.h"
#include "tests/support/ProcessSession.h"

namespace q72 {
namespace {

using namespace std::chrono_literals;
using test::Eventually;

// Reads the program's output until a line equals `wanted`; false at its end or after 10 s.
bool ReadUntil(platform::ChildProcess& program, const std::string& wanted)
{
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < end) {
        const auto line = program.ReadLine(1s);
        if (line == wanted) return true;
    }
    return false;
}

bool HostAppRuns(platform::ProcessId id)
{
    const auto processes = platform::ListProcesses();
    return std::ranges::any_of(processes, [id](const auto& process) { return process.Id == id; });
}

class HostAppProcessTest : public test::ProcessSession {
protected:
    static void SetUpTestSuite() { StartSession("q72-hostapp-e2e"); }
    void SetUp() override
    {
        if (xvfb.Name().empty()) GTEST_SKIP() << "Xvfb is not available";
        setenv("DISPLAY", xvfb.Name().c_str(), 1);
        platform::CreateKey(MachineSettingsKey)->SetString(RegistryValues::Path, Utf8ToUtf16(Q72_INSTALL_FOLDER));
        ASSERT_EQ(test::RunToEnd(Q72_SIM_PATH, {"start"}), 0);
    }
    void TearDown() override
    {
        CloseWindowNamed(DeviceHostWindowName);
        CloseWindowNamed(TrayWindowName);
        test::RunToEnd(Q72_SIM_PATH, {"stop"});
        unsetenv("DISPLAY");
    }

    testing::XvfbServer xvfb;
};

TEST_F(HostAppProcessTest, KeyTapReachesThePlugInAndClosingLeavesNothingBehind)
{
    auto host = platform::ChildProcess::Start(Q72HID_PATH, {});
    ASSERT_TRUE(host);
    ASSERT_TRUE(Eventually([] { return test::WindowExists(DeviceHostWindowName); }));
    auto hostApp = platform::ChildProcess::Start(HOSTAPP_PATH, {"--report"}, platform::ChildProcess::Output::Capture);
    ASSERT_TRUE(hostApp);
    ASSERT_TRUE(Eventually([] { return static_cast<bool>(platform::FindWindowByClass(HostApplicationClassName)); }));
    EXPECT_TRUE(Eventually([] { return test::WindowExists(PageHostWindowName); }))
        << "the plug-in runs inside the host application";

    // The device host takes the keyboard over 2 s after it starts; a tap before
    // that is the keyboard's own, so tap until the host has passed one on.
    bool forwarded = false;
    for (int attempt = 0; attempt < 5 && !forwarded; ++attempt) {
        ASSERT_EQ(test::RunToEnd(Q72_SIM_PATH, {"tap", "G1"}), 0);
        forwarded = ReadUntil(*hostApp, "2052 208 0 -> 1");
    }
    EXPECT_TRUE(forwarded) << "the G1 key event reached ProcessFunction as 2052";

    auto probe =
        platform::ChildProcess::Start(Q72_MSG_PATH, {"--class", std::string(HostApplicationClassName), "send", "1801"},
                                      platform::ChildProcess::Output::Capture);
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->ReadLine(10s), "7");
    EXPECT_EQ(probe->Wait(10s), 0);

    // A second start leaves the first alone and ends.
    EXPECT_EQ(test::RunToEnd(HOSTAPP_PATH, {}), 0);
    EXPECT_TRUE(platform::FindWindowByClass(HostApplicationClassName));

    const platform::ProcessId id = hostApp->Id();
    ASSERT_TRUE(platform::PostMessage(platform::FindWindowByClass(HostApplicationClassName), platform::WM_CLOSE));
    EXPECT_EQ(hostApp->Wait(10s), 0);
    EXPECT_FALSE(HostAppRuns(id));
    EXPECT_FALSE(test::WindowExists(PageHostWindowName));
    EXPECT_FALSE(platform::FindWindowByClass(HostApplicationClassName));

    ASSERT_TRUE(platform::PostMessage(platform::FindWindowByName(DeviceHostWindowName), platform::WM_CLOSE));
    EXPECT_EQ(host->Wait(10s), 0);
}

TEST_F(HostAppProcessTest, TerminationRequestClosesTheWindowAsItsCloseButtonWould)
{
    auto hostApp = platform::ChildProcess::Start(HOSTAPP_PATH, {});
    ASSERT_TRUE(hostApp);
    ASSERT_TRUE(Eventually([] { return test::WindowExists(PageHostWindowName); }));
    ASSERT_EQ(kill(static_cast<pid_t>(hostApp->Id()), SIGTERM), 0);
    EXPECT_EQ(hostApp->Wait(10s), 0) << "ended through its window, not by the signal";
    EXPECT_FALSE(platform::FindWindowByClass(HostApplicationClassName));
}

TEST_F(HostAppProcessTest, MissingInstallGivesAClearMessage)
{
    platform::Registry().DeleteValue(platform::RegistryKeyPath::Parse(MachineSettingsKey).value(),
                                     RegistryValues::Path);
    unsetenv("DISPLAY");  // no message box to answer
    auto hostApp = platform::ChildProcess::Start(HOSTAPP_PATH, {}, platform::ChildProcess::Output::Capture);
    ASSERT_TRUE(hostApp);
    EXPECT_EQ(hostApp->Wait(10s), 1);
    EXPECT_FALSE(platform::FindWindowByClass(HostApplicationClassName));
}

}  // namespace
}  // namespace q72
