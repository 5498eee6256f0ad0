// Q72Hid and q72-sim as real processes: a G-key bound to a macro through the
// registry store comes out of the trace injector when the simulator taps it.

#include "HostTestSupport.h"

#include "common/MessageCatalogue.h"
#include "common/ProfileDirectory.h"
#include "common/ProfileImage.h"
#include "common/RecordBytes.h"
#include "common/RegistryNames.h"
#include "platform/ChildProcess.h"
#include "platform/Messaging.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace q72 {
namespace {

using namespace std::chrono_literals;

// Polls a condition in real time; true once it holds.
template <typename Condition>
bool Eventually(Condition condition, std::chrono::milliseconds limit = 10s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int RunSimulator(const std::vector<std::string>& arguments) {
    auto simulator = platform::ChildProcess::Start(Q72_SIM_PATH, arguments);
    if (!simulator) return -1;
    return simulator->Wait(10s).value_or(-1);
}

// The processes of these tests find each other in a runtime folder and a
// registry of their own, which the platform takes once per process.
class DeviceHostProcessTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char folder[] = "/tmp/q72-host-e2e-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        const std::string runtime = folder_ + "/run";
        ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("Q72_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("VELMORA_REGISTRY", (folder_ + "/registry").c_str(), 1);
        setenv("VELMORA_INJECTOR", ("trace:" + TracePath()).c_str(), 1);
    }
    void SetUp() override { ASSERT_EQ(RunSimulator({"start"}), 0); }
    void TearDown() override { RunSimulator({"stop"}); }

    static std::string TracePath() { return folder_ + "/keys.txt"; }

    static inline std::string folder_;
};

TEST_F(DeviceHostProcessTest, TappedGKeyPlaysItsMacroAndASecondStartEndsAtOnce) {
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
        image->Records[0][0] = test::MacroRecord(0, LoopType::PlayOnce, {test::Down(0x41), test::Delay(30), test::Up(0x41)});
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
    ASSERT_TRUE(Eventually([this] { return ReadFile(TracePath()).find(" up\n") != std::string::npos; }))
        << ReadFile(TracePath());
    std::istringstream lines(ReadFile(TracePath()));
    double downAt = -1, upAt = -1;
    std::string rest;
    ASSERT_TRUE(lines >> downAt && std::getline(lines, rest));
    EXPECT_EQ(rest, " vk=0x41 sc=0x1e ext=0 down");
    ASSERT_TRUE(lines >> upAt && std::getline(lines, rest));
    EXPECT_EQ(rest, " vk=0x41 sc=0x1e ext=0 up");
    EXPECT_EQ(downAt, 0.0);
    // Deadlines are whole milliseconds of the system's tick count from the run's start.
    EXPECT_GE(upAt, 29.0);

    // WM_CLOSE ends the host through its destruction sequence.
    ASSERT_TRUE(platform::PostMessage(window, platform::WM_CLOSE));
    EXPECT_EQ(host->Wait(5s), 0);
}

TEST_F(DeviceHostProcessTest, TerminationRequestEndsTheHostCleanly) {
    auto host = platform::ChildProcess::Start(Q72HID_PATH, {});
    ASSERT_TRUE(host);
    ASSERT_TRUE(Eventually([] { return static_cast<bool>(platform::FindWindowByName(DeviceHostWindowName)); }));
    ASSERT_EQ(std::system(("kill -TERM " + std::to_string(host->Id())).c_str()), 0);
    EXPECT_EQ(host->Wait(5s), 0);
    EXPECT_FALSE(platform::FindWindowByName(DeviceHostWindowName));
}

}  // namespace
}  // namespace q72
