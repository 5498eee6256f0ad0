// Q72Hid, q72-sim, OSD and VelmTra as real processes: a mode key shows its
// notice through the display program the host starts, and the keyboard's
// arrival and removal reach the tray program.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "common/MessageCatalogue.h"
#include "common/ProfileDirectory.h"
#include "common/ProfileImage.h"
#include "common/RecordBytes.h"
#include "common/RegistryNames.h"
#include "platform/ChildProcess.h"
#include "platform/Messaging.h"
#include "platform/Registry.h"
#include "tests/support/ProcessSession.h"

namespace q72 {
namespace {

using namespace std::chrono_literals;
using test::Eventually;
using test::WindowExists;

int RunSimulator(const std::vector<std::string>& arguments)
{
    return test::RunToEnd(Q72_SIM_PATH, arguments);
}

class DesktopProcessTest : public test::ProcessSession {
protected:
    static void SetUpTestSuite()
    {
        StartSession("q72-desktop-e2e");
        unsetenv("DISPLAY");  // the display program draws off-screen
    }
    void SetUp() override { ASSERT_EQ(RunSimulator({"start"}), 0); }
    void TearDown() override { RunSimulator({"stop"}); }
};

TEST_F(DesktopProcessTest, ModeKeyShowsNoticeAndUnplugReachesTray)
{
    {
        auto key = platform::CreateKey(SettingsKey);
        ASSERT_TRUE(key);
        auto directory = std::make_unique<ProfileDirectory>();
        directory->ProfileCount = 1;
        directory->OsdEnabled = 1;
        WriteTextField(directory->Entries[0].ProfileName, u"Racing");
        WriteTextField(directory->Entries[0].ValueName, u"1");
        auto image = std::make_unique<ProfileImage>();
        CreateDefaultImage(*image);
        key->SetBinary(RegistryValues::Config, BytesOf(*directory));
        key->SetDword(RegistryValues::CurrentProfile, 0);
        key->SetDword(RegistryValues::CurrentMode, 0);
        key->SetBinary(RegistryValues::FirstProfileImage, BytesOf(*image));
    }
    // The tray program runs before the host, so that the host's own start of it ends at once.
    auto tray = platform::ChildProcess::Start(VELMTRA_PATH, {}, platform::ChildProcess::Output::Capture);
    ASSERT_TRUE(tray);
    ASSERT_TRUE(Eventually([] { return WindowExists(TrayWindowName); }));

    auto host = platform::ChildProcess::Start(Q72HID_PATH, {});
    ASSERT_TRUE(host);
    ASSERT_TRUE(Eventually([] { return WindowExists(DeviceHostWindowName); }));
    EXPECT_EQ(tray->ReadLine(10s), "keyboard present");

    EXPECT_FALSE(WindowExists(DisplayWindowName));
    ASSERT_EQ(RunSimulator({"mode", "M2"}), 0);
    // The host starts the display program from its own folder for the notice.
    EXPECT_TRUE(Eventually([] { return WindowExists(DisplayWindowName); }));
    EXPECT_TRUE(Eventually([] {
        std::uint32_t mode = 0;
        auto key = platform::OpenKey(SettingsKey);
        return key && key->ReadDword(RegistryValues::CurrentMode, mode) && mode == 1;
    }));

    ASSERT_EQ(RunSimulator({"unplug"}), 0);
    EXPECT_EQ(tray->ReadLine(10s), "keyboard absent");

    // The host closes the display program when it ends; the tray program stays.
    ASSERT_TRUE(platform::PostMessage(platform::FindWindowByName(DeviceHostWindowName), platform::WM_CLOSE));
    EXPECT_EQ(host->Wait(10s), 0);
    EXPECT_TRUE(Eventually([] { return !WindowExists(DisplayWindowName); }));
    ASSERT_TRUE(platform::PostMessage(platform::FindWindowByName(TrayWindowName), platform::WM_CLOSE));
    EXPECT_EQ(tray->Wait(5s), 0);
}

}  // namespace
}  // namespace q72
