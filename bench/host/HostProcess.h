#pragma once
// What the device host's benchmarks share: Q72Hid started as a real process
// against the simulator served from the benchmark, following its trace file,
// and reading its figures from the system.

#include "common/MessageCatalogue.h"
#include "common/ProfileDirectory.h"
#include "common/ProfileImage.h"
#include "common/RecordBytes.h"
#include "common/RegistryNames.h"
#include "common/Utf16.h"
#include "outside/kbdsim/Simulator.h"
#include "outside/kbdsim/SimulatorEndpoint.h"
#include "platform/ChildProcess.h"
#include "platform/DriverEndpoint.h"
#include "platform/Messaging.h"
#include "platform/Registry.h"
#include "tests/support/TemporaryFolder.h"

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace q72::bench {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

inline double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size()))) - 1;
    return values[std::min(index, values.size() - 1)];
}

inline double MillisecondsBetween(SteadyClock::time_point from, SteadyClock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A private runtime folder, registry and trace file, the simulator served from
// this process, and Q72Hid started against it once the keyboard is there.
class HostUnderTest {
public:
    HostUnderTest()
    {
        const std::string runtime = folder_ + "/run";
        mkdir(runtime.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("Q72_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("VELMORA_REGISTRY", (folder_ + "/registry").c_str(), 1);
        setenv("VELMORA_INJECTOR", ("trace:" + TracePath()).c_str(), 1);
        WriteSettings();
        endpoint_ = platform::DriverEndpoint::Start(DriverDevicePath, handler_);
        host_ = platform::ChildProcess::Start(Q72HID_PATH, {});
    }

    // The host ends through its destruction sequence; the tray program it
    // started is closed too, so that nothing outlives the benchmark.
    ~HostUnderTest()
    {
        if (const auto window = platform::FindWindowByName(DeviceHostWindowName)) {
            platform::PostMessage(window, platform::WM_CLOSE);
            if (host_) host_->Wait(5s);
        }
        if (const auto tray = platform::FindWindowByName(TrayWindowName))
            platform::PostMessage(tray, platform::WM_CLOSE);
    }

    bool Ready()
    {
        const auto end = SteadyClock::now() + 10s;
        while (SteadyClock::now() < end) {
            std::uint32_t present = 0;
            auto key = platform::OpenKey(SettingsKey);
            if (key && key->ReadDword(RegistryValues::DevicePlug, present) && present == 1 && endpoint_ && host_) {
                // The arrival sequence goes on with the backlight for a moment.
                std::this_thread::sleep_for(500ms);
                return true;
            }
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    Simulator& Keyboard() { return simulator_; }
    platform::ProcessId HostProcess() const { return host_->Id(); }
    std::string TracePath() const { return folder_ + "/keys.txt"; }

private:
    // G1 of M1 presses and releases "a" once.
    static void WriteSettings()
    {
        auto key = platform::CreateKey(SettingsKey);
        if (!key) return;
        auto directory = std::make_unique<ProfileDirectory>();
        directory->ProfileCount = 1;
        WriteTextField(directory->Entries[0].ValueName, u"1");
        auto image = std::make_unique<ProfileImage>();
        CreateDefaultImage(*image);
        KeyRecord& record = image->Records[0][0];
        record.ButtonFunction = static_cast<std::uint8_t>(ButtonFunction::Macro);
        record.FixMacroDelay = 0;
        record.MacroInfo[0] = {0x41, 0, 1};
        record.MacroInfo[1] = {0x41, 0, 0};
        key->SetBinary(RegistryValues::Config, BytesOf(*directory));
        key->SetDword(RegistryValues::CurrentProfile, 0);
        key->SetDword(RegistryValues::CurrentMode, 0);
        key->SetBinary(RegistryValues::FirstProfileImage, BytesOf(*image));
    }

    test::TemporaryFolder session_{"q72-host-bench"};
    const std::string folder_ = session_.Path().string();
    Simulator simulator_{platform::Clock::System(), {}};
    SimulatorEndpoint handler_{simulator_, platform::Clock::System(), [] {}};
    std::unique_ptr<platform::DriverEndpoint> endpoint_;
    std::unique_ptr<platform::ChildProcess> host_;
};

// Reads what another process appends to a file, woken by the system as soon
// as it is written to: looking at intervals would add up to an interval to
// every figure, and a busy loop would take a core from the processes it measures.
class FileFollower {
public:
    explicit FileFollower(const std::string& path) : path_(path), changes_(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {}
    ~FileFollower()
    {
        if (changes_ >= 0) close(changes_);
    }
    FileFollower(const FileFollower&) = delete;
    FileFollower& operator=(const FileFollower&) = delete;

    // Waits until a line with `text` has been appended.
    bool WaitFor(std::string_view text, std::chrono::milliseconds limit)
    {
        const auto end = SteadyClock::now() + limit;
        for (;;) {
            // Watched before it is read, so that nothing written between the two is missed;
            // until the file is there it is looked at every millisecond.
            watching_ = watching_ || (changes_ >= 0 && inotify_add_watch(changes_, path_.c_str(), IN_MODIFY) >= 0);
            std::ifstream in(path_);
            in.seekg(static_cast<std::streamoff>(offset_));
            std::string line;
            while (std::getline(in, line)) {
                if (in.eof()) break;  // a line still being written
                offset_ += line.size() + 1;
                if (line.find(text) != std::string::npos) return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - SteadyClock::now());
            if (left.count() <= 0) return false;
            pollfd changed{changes_, POLLIN, 0};
            if (poll(&changed, 1, watching_ ? static_cast<int>(left.count()) + 1 : 1) > 0) {
                char events[4096];
                while (read(changes_, events, sizeof events) > 0) {
                }
            }
        }
    }

private:
    std::string path_;
    int changes_;
    bool watching_ = false;
    std::size_t offset_ = 0;
};

struct ProcessFigures {
    double residentKiB = 0;
    double cpuSeconds = 0;
    double contextSwitches = 0;  // voluntary and involuntary, all threads
    double descriptors = 0;
};

inline ProcessFigures ReadFigures(platform::ProcessId process)
{
    ProcessFigures figures;
    const std::string base = "/proc/" + std::to_string(process);
    std::ifstream status(base + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) figures.residentKiB = std::stod(line.substr(6));
    }
    std::ifstream stat(base + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14 || i == 15) ticks += std::stod(field);
    }
    figures.cpuSeconds = ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
    for (const auto& task : std::filesystem::directory_iterator(base + "/task")) {
        std::ifstream taskStatus(task.path() / "status");
        while (std::getline(taskStatus, line)) {
            if (line.find("ctxt_switches:") != std::string::npos) {
                figures.contextSwitches += std::stod(line.substr(line.find(':') + 1));
            }
        }
    }
    std::error_code error;
    for ([[maybe_unused]] const auto& descriptor : std::filesystem::directory_iterator(base + "/fd", error))
        ++figures.descriptors;
    return figures;
}

}  // namespace q72::bench
