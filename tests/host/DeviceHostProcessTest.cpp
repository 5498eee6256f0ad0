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
#include <filesystem>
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

    // The settings the plug-in would have saved: one profile whose G1 plays the events once.
    static void StoreProfileWhoseG1Plays(std::initializer_list<MacroEvent> events)
    {
        auto key = platform::CreateKey(SettingsKey);
        ASSERT_TRUE(key);
        auto directory = std::make_unique<ProfileDirectory>();
        directory->ProfileCount = 1;
        WriteTextField(directory->Entries[0].ProfileName, u"Profile 1");
        WriteTextField(directory->Entries[0].ValueName, u"1");
        auto image = std::make_unique<ProfileImage>();
        CreateDefaultImage(*image);
        image->Records[0][0] = test::MacroRecord(0, LoopType::PlayOnce, events);
        key->SetBinary(RegistryValues::Config, BytesOf(*directory));
        key->SetDword(RegistryValues::CurrentProfile, 0);
        key->SetDword(RegistryValues::CurrentMode, 0);
        key->SetBinary(RegistryValues::FirstProfileImage, BytesOf(*image));
    }

    // Starts the device host and waits until it has handled the keyboard's
    // arrival: it waits 2 s for the keyboard to settle, then stores the
    // brightness the keyboard reports.
    static std::unique_ptr<platform::ChildProcess> StartHostWithKeyboard()
    {
        if (auto key = platform::OpenKey(SettingsKey))
            platform::Registry().DeleteValue(key->Path(), RegistryValues::Light);
        auto host = platform::ChildProcess::Start(Q72HID_PATH, {});
        EXPECT_TRUE(host);
        EXPECT_TRUE(Eventually([] { return static_cast<bool>(platform::FindWindowByName(DeviceHostWindowName)); }));
        EXPECT_TRUE(Eventually([] {
            std::uint32_t light = 0;
            auto key = platform::OpenKey(SettingsKey);
            return key && key->ReadDword(RegistryValues::Light, light);
        }));
        return host;
    }

    static std::size_t Count(const std::string& text, std::string_view part)
    {
        std::size_t count = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
        return count;
    }
};

TEST_F(DeviceHostProcessTest, TappedGKeyPlaysItsMacroAndASecondStartEndsAtOnce)
{
    StoreProfileWhoseG1Plays({test::Down(0x41), test::Delay(30), test::Up(0x41)});
    auto host = StartHostWithKeyboard();
    ASSERT_TRUE(host);
    const auto window = platform::FindWindowByName(DeviceHostWindowName);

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

TEST_F(DeviceHostProcessTest, QuickTapsPlayAtOnceWhileTheHostApplicationHangs)
{
    StoreProfileWhoseG1Plays({test::Down(0x41), test::Up(0x41)});
    std::filesystem::remove(TracePath());
    auto host = StartHostWithKeyboard();
    ASSERT_TRUE(host);
    auto hung = platform::ChildProcess::Start(HUNG_HOST_APPLICATION_PATH, {}, platform::ChildProcess::Output::Capture);
    ASSERT_TRUE(hung);
    ASSERT_EQ(hung->ReadLine(10s), "ready");

    const auto tapped = std::chrono::steady_clock::now();
    for (int tap = 0; tap < 4; ++tap) ASSERT_EQ(RunSimulator({"tap", "G1"}), 0);
    ASSERT_TRUE(Eventually([] { return Count(test::ReadWholeFile(TracePath()), " up\n") == 4; }))
        << test::ReadWholeFile(TracePath());
    // Each tap is told to the host application, which never answers; a tap that
    // waited for it would play only once the whole send limit had passed.
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - tapped);
    EXPECT_LT(took.count(), platform::CrossProcessSendLimit.count()) << "ms from the first tap to the last key";

    hung->Kill();
    ASSERT_TRUE(platform::PostMessage(platform::FindWindowByName(DeviceHostWindowName), platform::WM_CLOSE));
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
