// Q72Hid and q72-sim as real processes: a G-key bound to a macro through the
// registry store comes out of the trace injector when the simulator taps it.

#include "HostTestSupport.h"
#include "tests/support/ProcessSession.h"

#include "common/MessageCatalogue.h"
#include "common/ProfileDirectory.h"
#include "common/ProfileImage.h"
#include "common/RecordBytes.h"
#include "common/RegistryNames.h"
#include "platform/Messaging.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace q72 {
namespace {

using namespace std::chrono_literals;
using test::Eventually;

int RunSimulator(const std::vector<std::string>& arguments)
{
    return test::RunToEnd(Q72_SIM_PATH, arguments);
}

class DeviceHostProcessTest : public test::ProcessSession {
protected:
    static void SetUpTestSuite() { StartSession("q72-host-e2e"); }
    void SetUp() override { ASSERT_EQ(RunSimulator({"start"}), 0); }
    void TearDown() override
    {
        CloseWindowNamed(TrayWindowName);
        RunSimulator({"stop"});
    }
};

TEST_F(DeviceHostProcessTest, TappedGKeyPlaysItsMacroAndASecondStartEndsAtOnce)
{
    {
        // The settings the plug-in would have saved: one profile whose G1 types "a".
        auto key = platform::CreateKey(SettingsKey);
        ASSERT_TRUE(key);
        auto directory = std::make_unique<ProfileDirectory>();
        directory->ProfileCount = 1;
        WriteTextField(directory->Entries[0].ProfileName, u"Profile 1");
        WriteTextField(directory->Entries[0].ValueName, u"1");
        auto image = std::make_unique<ProfileImage>();
        CreateDefaultImage(*image);
        image->Records[0][0] =
            test::MacroRecord(0, LoopType::PlayOnce, {test::Down(0x41), test::Delay(30), test::Up(0x41)});
        key->SetBinary(RegistryValues::Config, BytesOf(*directory));
        key->SetDword(RegistryValues::CurrentProfile, 0);
        key->SetDword(RegistryValues::CurrentMode, 0);
        key->SetBinary(RegistryValues::FirstProfileImage, BytesOf(*image));
    }
    auto host = platform::ChildProcess::Start(Q72HID_PATH, {});
    ASSERT_TRUE(host);
    ASSERT_TRUE(Eventually([] { return static_cast<bool>(platform::FindWindowByName(DeviceHostWindowName)); }));
    const auto window = platform::FindWindowByName(DeviceHostWindowName);
    // The keyboard's arrival settles for 2 s before the host carries out keys.
    ASSERT_TRUE(Eventually([] {
        std::uint32_t present = 0;
        auto key = platform::OpenKey(SettingsKey);
        return key && key->ReadDword(RegistryValues::DevicePlug, present) && present == 1;
    }));

    auto second = platform::ChildProcess::Start(Q72HID_PATH, {});
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Wait(2s), 0);
    EXPECT_EQ(platform::FindWindowByName(DeviceHostWindowName), window);

    ASSERT_EQ(RunSimulator({"tap", "G1"}), 0);
    ASSERT_TRUE(Eventually([] { return test::ReadWholeFile(TracePath()).find(" up\n") != std::string::npos; }))
        << test::ReadWholeFile(TracePath());
    std::istringstream lines(test::ReadWholeFile(TracePath()));
    double downAt = -1, upAt = -1;
    std::string rest;
    ASSERT_TRUE(lines >> downAt && std::getline(lines, rest));
    EXPECT_EQ(rest, " vk=0x41 sc=0x1e ext=0 down");
    ASSERT_TRUE(lines >> upAt && std::getline(lines, rest));
    EXPECT_EQ(rest, " vk=0x41 sc=0x1e ext=0 up");
    EXPECT_EQ(downAt, 0.0);
    // The delay counts from after the press went out, in whole milliseconds of
    // the tick count: however late the host's threads run, the release never
    // comes sooner than 29 ms after the press.
    EXPECT_GE(upAt, 29.0);

    // WM_CLOSE ends the host through its destruction sequence.
    ASSERT_TRUE(platform::PostMessage(window, platform::WM_CLOSE));
    EXPECT_EQ(host->Wait(5s), 0);
}

TEST_F(DeviceHostProcessTest, TerminationRequestEndsTheHostCleanly)
{
    auto host = platform::ChildProcess::Start(Q72HID_PATH, {});
    ASSERT_TRUE(host);
    ASSERT_TRUE(Eventually([] { return static_cast<bool>(platform::FindWindowByName(DeviceHostWindowName)); }));
    ASSERT_EQ(std::system(("kill -TERM " + std::to_string(host->Id())).c_str()), 0);
    EXPECT_EQ(host->Wait(5s), 0);
    EXPECT_FALSE(platform::FindWindowByName(DeviceHostWindowName));
}

}  // namespace
}  // namespace q72
