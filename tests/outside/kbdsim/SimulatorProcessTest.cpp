// The simulator as its own process: q72-sim is started, this test opens the
// driver device through the platform layer as the device host does, and the
// command line shows what happened.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include "FakeHost.h"
#include "MemoryBlocks.h"
#include "platform/DeviceNotifications.h"
#include "platform/DriverDevice.h"
#include "platform/HidDevices.h"
#include "tests/support/TemporaryFolder.h"

namespace q72::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

// Exit status of one q72-sim run, or -1 when it could not be started or did not exit normally,
// with stdout and stderr in one string.
struct CommandResult {
    int status;
    std::string output;
};

// Runs q72-sim through the shell and reads all output before pclose, so the call blocks until the
// command exits; this is why "trace --follow" is opened separately.
CommandResult Sim(const std::string& arguments)
{
    const std::string line = std::string(Q72_SIM_PROGRAM) + " " + arguments + " 2>&1";
    FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr) return {-1, {}};
    std::string output;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Gathers device notices sent on the notification thread; Next hands them out oldest first and
// gives nullopt after 5 s without one.
class NoticeCollector {
public:
    void Add(const platform::DeviceNotice& notice)
    {
        std::lock_guard lock(mutex_);
        notices_.push_back(notice);
        added_.notify_all();
    }
    std::optional<platform::DeviceNotice> Next()
    {
        std::unique_lock lock(mutex_);
        if (!added_.wait_for(lock, 5s, [this] { return !notices_.empty(); })) return std::nullopt;
        auto notice = notices_.front();
        notices_.pop_front();
        return notice;
    }

private:
    std::mutex mutex_;
    std::condition_variable added_;
    std::deque<platform::DeviceNotice> notices_;
};

class SimulatorProcess : public ::testing::Test {
protected:
    // Each test points the simulator at its own temporary runtime folder, so it never meets a
    // simulator left by another test.
    void SetUp() override { setenv("Q72_RUNTIME_DIR", runtime_.c_str(), 1); }
    void TearDown() override
    {
        // Stopping here ends a simulator that a failed assertion left running; when none runs, the
        // failing result is ignored.
        Sim("stop");
        unsetenv("Q72_RUNTIME_DIR");
    }

    static std::optional<std::vector<uint8_t>> Request(platform::DriverDevice& device, IoControl code,
                                                       std::span<const uint8_t> input = {})
    {
        // The output size comes from SizesOf for the code, because requests of the wrong size are
        // refused.
        return device.Control(static_cast<uint32_t>(code), input, SizesOf(code)->output);
    }

    static bool Write(platform::DriverDevice& device, uint8_t command, uint16_t value, uint16_t index,
                      std::span<const uint8_t> data = {})
    {
        return Request(device, IoControl::DeviceWrite, CommandBytes(command, value, index, data)).has_value();
    }

    // Waits up to 5 s for a signal, then fetches one event with a zero 4-byte input and reads the
    // 32-bit code from the reply; gives nullopt on a timeout or a refused fetch.
    static std::optional<uint32_t> FetchEvent(platform::DriverDevice& device, platform::EventSemaphore& semaphore)
    {
        if (!semaphore.WaitFor(5s)) return std::nullopt;
        const uint32_t unused = 0;
        const auto reply = Request(device, IoControl::GetKeyEvent, BytesOf(unused));
        if (!reply) return std::nullopt;
        uint32_t code = 0;
        CopyFromBytes(std::span<const uint8_t>(*reply), code);
        return code;
    }

    // folder_ is declared before runtime_ so it is built before runtime_ copies its path.
    test::TemporaryFolder folder_{"q72-kbdsim"};
    const std::filesystem::path runtime_ = folder_.Path();
};

TEST_F(SimulatorProcess, WithoutASimulatorTheDriverIsNotInstalled)
{
    EXPECT_EQ(platform::OpenDriverDevice(DriverDevicePath), nullptr);
    const CommandResult state = Sim("state");
    EXPECT_EQ(state.status, 1);
    EXPECT_THAT(state.output, HasSubstr("not running"));
    // Exit code 2 marks a command refused while parsing, so G19 fails even with no simulator,
    // while 1 above means none is running.
    EXPECT_EQ(Sim("press G19").status, 2);  // refused before anything is asked
}

TEST_F(SimulatorProcess, AHostOpensRegistersReceivesKeysAndCommandsTheKeyboard)
{
    NoticeCollector notices;
    // Notifications start before the simulator so its arrival notice is not missed.
    auto notifications = platform::DeviceNotifications::Start([&](const auto& notice) { notices.Add(notice); });
    ASSERT_NE(notifications, nullptr);

    // What hardware playback types also goes to the desktop, here to a trace file.
    const std::string typedPath = (runtime_ / "typed.txt").string();
    // The injector setting is in the environment only while start runs, so the started simulator
    // inherits it and later commands do not.
    setenv("VELMORA_INJECTOR", ("trace:" + typedPath).c_str(), 1);
    ASSERT_EQ(Sim("start --version 0x0107 --busy 0 --type").status, 0);
    unsetenv("VELMORA_INJECTOR");
    // A second start fails with 1 while the first simulator runs.
    EXPECT_EQ(Sim("start").status, 1);  // one simulator at a time
    auto arrival = notices.Next();
    ASSERT_TRUE(arrival);
    EXPECT_EQ(arrival->kind, platform::DeviceNotice::Kind::DeviceChange);

    auto device = platform::OpenDriverDevice(DriverDevicePath);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(platform::OpenDriverDevice("\\\\.\\OTHERDEVICE"), nullptr);
    auto presence = Request(*device, IoControl::QueryPresence);
    ASSERT_TRUE(presence);
    EXPECT_EQ((*presence)[0], 1);
    platform::EventSemaphore semaphore(0, 100);
    const uint32_t handle = semaphore.HandleValue();
    ASSERT_TRUE(Request(*device, IoControl::RegisterEventSemaphore, BytesOf(handle)));
    // Presses are reported only after a key table is set, so both are registered before any key is
    // pressed.
    ASSERT_TRUE(Request(*device, IoControl::SetKeyTable, BuildKeyTable()));

    ASSERT_EQ(Sim("press G5").status, 0);
    // G5 reports 0xD4 (G1 is 0xD0), and the M3 key reports 0xF3.
    EXPECT_EQ(FetchEvent(*device, semaphore), 0xD4u);
    ASSERT_EQ(Sim("mode M3").status, 0);
    EXPECT_EQ(FetchEvent(*device, semaphore), 0xF3u);

    // Colour, mode and a stored macro for G1 in mode 2, then hardware playback.
    EXPECT_TRUE(Write(*device, 51, 0xAB6C, 0x0059));
    EXPECT_TRUE(Write(*device, 20, 2, 0));
    const ModeBlocks blocks =
        BuildModeBlocks({{0, MemoryBlocks::KindMacro, Join({KeyOp(0x04, 1), DelayOp(5), KeyOp(0x04, 0), EndOp(1)})}});
    EXPECT_TRUE(Write(*device, 16, 0, 2, blocks.directory));
    EXPECT_TRUE(Write(*device, 18, 0, 2, blocks.macros));
    EXPECT_TRUE(Write(*device, 22, 0, 2, blocks.loops));
    EXPECT_TRUE(Write(*device, 2, 0x01, 0));
    // Read command 5 with a 2-byte answer; byte 1 is 1 once the keyboard is ready, right away here
    // because start was given --busy 0.
    const auto status = Request(*device, IoControl::DeviceRead, CommandBytes(5, 0, 0, {}, 2));
    ASSERT_TRUE(status);
    EXPECT_EQ((*status)[1], 1);
    // A 100-byte DeviceWrite input has the wrong size and is refused.
    EXPECT_FALSE(device->Control(static_cast<uint32_t>(IoControl::DeviceWrite), std::vector<uint8_t>(100), 0));

    ASSERT_EQ(Sim("tap G1 --hold 20").status, 0);
    EXPECT_EQ(FetchEvent(*device, semaphore), 0xD0u);
    // G1's release reports its press code with the top bit set.
    EXPECT_EQ(FetchEvent(*device, semaphore), 0x800000D0u);

    const CommandResult state = Sim("state");
    EXPECT_EQ(state.status, 0);
    EXPECT_THAT(state.output, HasSubstr("\"mode\": 2,"));
    EXPECT_THAT(state.output, HasSubstr("\"deviceState\": \"0x01\""));
    // The colour 0x6C, 0xAB, 0x59 printed as decimals.
    EXPECT_THAT(state.output, HasSubstr("\"colour\": [108, 171, 89]"));
    EXPECT_THAT(state.output, HasSubstr("{\"key\": \"G1\", \"kind\": \"macro\", \"loop\": 1, \"playable\": true, "
                                        "\"operations\": [\"down 0x04\", \"delay 5\", \"up 0x04\", \"end 1\"]}"));

    const auto hid = platform::ListHidDevices();
    const auto keyboard = std::find_if(
        hid.begin(), hid.end(), [](const auto& d) { return d.path.find(KeyboardHidPathMarker) != std::string::npos; });
    ASSERT_NE(keyboard, hid.end());
    EXPECT_EQ(keyboard->vendorId, KeyboardVendorId);
    EXPECT_EQ(keyboard->productId, KeyboardProductId);
    // The HID version number matches the --version given at start.
    EXPECT_EQ(keyboard->versionNumber, 0x0107);

    ASSERT_EQ(Sim("lock").status, 0);
    auto lock = notices.Next();
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->kind, platform::DeviceNotice::Kind::SessionChange);
    EXPECT_EQ(lock->sessionCode, 7u);
    ASSERT_EQ(Sim("unplug").status, 0);
    // Unplugging reports 0xFFFD to the host and sends a device notice; a press afterwards fails
    // with exit code 1.
    EXPECT_EQ(FetchEvent(*device, semaphore), 0xFFFDu);
    ASSERT_TRUE(notices.Next());
    EXPECT_EQ(Sim("press G1").status, 1);
    const auto unplugged = platform::ListHidDevices();
    EXPECT_TRUE(std::none_of(unplugged.begin(), unplugged.end(),
                             [](const auto& d) { return d.path.find(KeyboardHidPathMarker) != std::string::npos; }));

    // Wait until the playback has typed everything, then read the trace.
    CommandResult trace;
    // Playback runs inside the simulator after the tap command has returned, so the trace is
    // polled, up to 50 times 20 ms, until the last key-up appears.
    for (int attempt = 0; attempt < 50; ++attempt) {
        trace = Sim("trace");
        if (trace.output.find("typed usage=0x04 up") != std::string::npos) break;
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_THAT(trace.output, HasSubstr(" ioctl=0x222428\n"));
    EXPECT_THAT(trace.output, HasSubstr(" ioctl=0x222414 cmd=51 value=0xab6c index=0x0059 len=0 data=\n"));
    // The 12 data bytes are the joined macro: down 0x04, delay 5, up 0x04, end 1.
    EXPECT_THAT(trace.output, HasSubstr(" ioctl=0x222414 cmd=18 value=0x0000 index=0x0002 len=12 "
                                        "data=840401870005840400860001\n"));
    EXPECT_THAT(trace.output, HasSubstr(" event=0xd4\n"));
    EXPECT_THAT(trace.output, HasSubstr(" typed usage=0x04 down\n"));
    EXPECT_THAT(trace.output, HasSubstr(" event=0xfffd\n"));
    std::string typed;
    // The typed file is written by the injector apart from the trace, so it is polled on its own.
    for (int attempt = 0; attempt < 50 && typed.find(" up\n") == std::string::npos; ++attempt) {
        std::this_thread::sleep_for(20ms);
        typed = test::ReadWholeFile(typedPath);
    }
    // Down at time 0.000, then up at a later time after the macro's delay.
    EXPECT_THAT(typed, ::testing::MatchesRegex("0.000 vk=0x41 sc=0x1e ext=0 down\n[0-9.]+ vk=0x41 sc=0x1e ext=0 up\n"));

    ASSERT_EQ(Sim("stop").status, 0);
    // The handle opened earlier still exists, but its requests fail once the simulator has
    // stopped.
    EXPECT_FALSE(Request(*device, IoControl::QueryPresence));  // the driver went away under the handle
    EXPECT_EQ(platform::OpenDriverDevice(DriverDevicePath), nullptr);
}

TEST_F(SimulatorProcess, TraceFollowShowsLinesAsTheyCome)
{
    // Started with --absent and with no host registered, so the later plug event 0xFFFE is traced
    // as unreported.
    ASSERT_EQ(Sim("start --absent").status, 0);
    const std::string line = std::string(Q72_SIM_PROGRAM) + " trace --follow";
    FILE* follow = popen(line.c_str(), "r");
    ASSERT_NE(follow, nullptr);
    ASSERT_EQ(Sim("plug").status, 0);
    // Should the line never come, stopping the simulator ends the follower and the wait.
    std::atomic<bool> seenAll{false};
    // If the line has not come after about 10 s, stopping the simulator ends the follower, so
    // fgets returns null and the read loop below ends.
    std::thread watchdog([&] {
        for (int i = 0; i < 100 && !seenAll; ++i) std::this_thread::sleep_for(100ms);
        if (!seenAll) Sim("stop");
    });
    char buffer[256] = {};
    std::string seen;
    while (seen.find("event=0xfffe") == std::string::npos && std::fgets(buffer, sizeof buffer, follow)) seen += buffer;
    seenAll = true;
    watchdog.join();
    EXPECT_THAT(seen, HasSubstr(" plug\n"));
    EXPECT_THAT(seen, HasSubstr(" event=0xfffe unreported"));
    ASSERT_EQ(Sim("stop").status, 0);
    // pclose gives the follower's exit status, 0 when it ended because the simulator stopped.
    EXPECT_EQ(pclose(follow), 0);  // the follower ends with the simulator
}

}  // namespace
}  // namespace q72::testing
