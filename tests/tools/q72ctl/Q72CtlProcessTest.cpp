// q72ctl as a program: it finds the running device host by its window and
// tells it to reload, and keeps the exit statuses of its command line.
#include "common/MessageCatalogue.h"
#include "platform/ChildProcess.h"
#include "tests/platform/TestWindow.h"
#include "tests/support/ProcessSession.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace q72 {
namespace {

using platform::testing::WindowThread;

class Q72CtlProcessTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("VELMORA_REGISTRY", registry.Path().c_str(), 1); }

    test::TemporaryFolder registry{"q72ctl-registry"};
};

TEST_F(Q72CtlProcessTest, AChangePostsAReloadToTheRunningDeviceHost)
{
    EXPECT_EQ(test::RunToEnd(Q72CTL, {"key", "assign", "M1", "G1", "--text", "hello"}), 0);  // no device host: fine

    WindowThread host{std::string(DeviceHostWindowName)};
    EXPECT_EQ(test::RunToEnd(Q72CTL, {"key", "assign", "M1", "G1", "--text", "again"}), 0);
    EXPECT_EQ(test::RunToEnd(Q72CTL, {"profile", "select", "1"}), 0);
    ASSERT_TRUE(test::Eventually([&] { return host.Window().HandledIds().size() >= 2; }));
    const auto handled = host.Window().Handled();
    std::vector<std::pair<platform::WParam, platform::LParam>> reloads;
    for (const auto& message : handled) {
        if (message.Id == message::ReloadSettings) reloads.emplace_back(message.W, message.L);
    }
    EXPECT_EQ(reloads, (std::vector<std::pair<platform::WParam, platform::LParam>>{{0, 0}, {1, 0}}));
}

TEST_F(Q72CtlProcessTest, ExitStatusSaysWhetherTheCommandLineOrTheRequestWasWrong)
{
    EXPECT_EQ(test::RunToEnd(Q72CTL, {"--help"}), 0);
    EXPECT_EQ(test::RunToEnd(Q72CTL, {}), 2);
    EXPECT_EQ(test::RunToEnd(Q72CTL, {"mode", "M9"}), 2);
    EXPECT_EQ(test::RunToEnd(Q72CTL, {"profile", "delete", "1"}), 1);  // the only profile
    EXPECT_EQ(test::RunToEnd(Q72CTL, {"mode", "M2"}), 0);
}

}  // namespace
}  // namespace q72
