// Benchmarks of the device host. Each reports its figures as counters:
//   EventToFirstKey: a G-key event queued by the simulator (served from this
//     process) until the first injected key appears in Q72Hid's trace file.
//   MacroTiming: a 200-event macro with delays of 20 to 100 ms on the real
//     clock, played by the action engine and by a plain sleep-per-delay loop.
//   IdleHost: Q72Hid's resident memory, CPU time and wake-ups over 60 s idle.

#include "common/MessageCatalogue.h"
#include "common/RecordBytes.h"
#include "common/RegistryNames.h"
#include "host/ActionEngine.h"
#include "host/HostPeers.h"
#include "host/KeyOutput.h"
#include "outside/kbdsim/Simulator.h"
#include "outside/kbdsim/SimulatorEndpoint.h"
#include "platform/ChildProcess.h"
#include "platform/DriverEndpoint.h"
#include "platform/KeyboardLayout.h"
#include "platform/Messaging.h"
#include "platform/Registry.h"
#include "tests/support/TemporaryFolder.h"

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace q72 {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size()))) - 1;
    return values[std::min(index, values.size() - 1)];
}

double MillisecondsBetween(SteadyClock::time_point from, SteadyClock::time_point to)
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

// Reads what another process appends to a file.
class FileFollower {
public:
    explicit FileFollower(const std::string& path) : path_(path) {}
    // Waits until a line with `text` has been appended, looking every 20 µs: a
    // busy loop would take one of the two cores from the processes it measures.
    bool WaitFor(std::string_view text, std::chrono::milliseconds limit)
    {
        const auto end = SteadyClock::now() + limit;
        while (SteadyClock::now() < end) {
            std::ifstream in(path_);
            in.seekg(static_cast<std::streamoff>(offset_));
            std::string line;
            while (std::getline(in, line)) {
                if (in.eof()) break;  // a line still being written
                offset_ += line.size() + 1;
                if (line.find(text) != std::string::npos) return true;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
        return false;
    }

private:
    std::string path_;
    std::size_t offset_ = 0;
};

void EventToFirstKey(benchmark::State& state)
{
    HostUnderTest host;
    if (!host.Ready()) {
        state.SkipWithError("Q72Hid did not see the keyboard");
        return;
    }
    FileFollower trace(host.TracePath());
    // The first presses meet caches, page faults and the end of the arrival sequence.
    for (int warmUp = 0; warmUp < 20; ++warmUp) {
        host.Keyboard().PressGKey(0);
        trace.WaitFor(" down", 2s);
        host.Keyboard().ReleaseGKey(0);
        trace.WaitFor(" up", 2s);
    }
    std::vector<double> latencies;
    for (auto _ : state) {
        const auto pressed = SteadyClock::now();
        host.Keyboard().PressGKey(0);
        if (!trace.WaitFor(" down", 2s)) {
            state.SkipWithError("no key was injected");
            return;
        }
        const double latency = MillisecondsBetween(pressed, SteadyClock::now());
        latencies.push_back(latency);
        state.SetIterationTime(latency / 1000.0);
        host.Keyboard().ReleaseGKey(0);
        trace.WaitFor(" up", 2s);
        std::this_thread::sleep_for(5ms);
    }
    state.counters["p50_ms"] = Percentile(latencies, 0.50);
    state.counters["p99_ms"] = Percentile(latencies, 0.99);
    state.counters["max_ms"] = Percentile(latencies, 1.0);
}
BENCHMARK(EventToFirstKey)->UseManualTime()->Iterations(500)->Unit(benchmark::kMicrosecond);

class TimedInjector final : public platform::KeyInjector {
public:
    void Inject(const platform::KeyInput&) override { times.push_back(SteadyClock::now()); }
    std::vector<SteadyClock::time_point> times;
};

class SilentPeers final : public HostPeers {
public:
    void TellHostApp(platform::MessageId, platform::WParam, platform::LParam) override {}
    void PostToTray(platform::MessageId, platform::WParam, platform::LParam) override {}
    void CloseDisplay() override {}
};

class NoDesktop final : public Desktop {
public:
    void LockWorkstation() override {}
    void Launch(const std::u16string&) override {}
};

constexpr int MacroKeys = 200;

std::vector<std::uint16_t> MacroDelays()
{
    std::mt19937 random(72);
    std::uniform_int_distribution<int> delay(20, 100);
    std::vector<std::uint16_t> delays(MacroKeys);
    for (auto& d : delays) d = static_cast<std::uint16_t>(delay(random));
    return delays;
}

// Error of each key against the schedule that starts at the first key.
std::vector<double> Errors(const std::vector<SteadyClock::time_point>& times, const std::vector<std::uint16_t>& delays)
{
    std::vector<double> errors;
    double scheduled = 0;
    for (std::size_t i = 0; i < times.size(); ++i) {
        errors.push_back(MillisecondsBetween(times.front(), times[i]) - scheduled);
        if (i < delays.size()) scheduled += delays[i];
    }
    return errors;
}

void Report(benchmark::State& state, const std::string& prefix, const std::vector<double>& errors)
{
    std::vector<double> absolute;
    for (double e : errors) absolute.push_back(std::fabs(e));
    state.counters[prefix + "_p50_ms"] = Percentile(absolute, 0.50);
    state.counters[prefix + "_p99_ms"] = Percentile(absolute, 0.99);
    state.counters[prefix + "_drift_ms"] = errors.empty() ? 0 : errors.back();
}

void MacroTiming(benchmark::State& state)
{
    const auto delays = MacroDelays();
    auto hostState = std::make_unique<HostState>();
    KeyRecord& record = hostState->Image.Records[0][0];
    record = DefaultKeyRecord(0);
    record.ButtonFunction = static_cast<std::uint8_t>(ButtonFunction::Macro);
    record.FixMacroDelay = 0;
    for (int i = 0; i < MacroKeys; ++i) {
        record.MacroInfo[2 * i] = {0x41, 0, static_cast<std::uint16_t>(i % 2 == 0 ? 1 : 0)};
        record.MacroInfo[2 * i + 1] = {0xFF, 0, delays[i]};
    }
    const auto layout = platform::CreateUsKeyboardLayout();
    for (auto _ : state) {
        TimedInjector engineKeys;
        KeyOutput output(engineKeys, *layout);
        SilentPeers peers;
        NoDesktop desktop;
        ActionEngine engine(*hostState, {output, platform::Clock::System(), peers, desktop});
        Timeline timeline(platform::Clock::System());
        engine.PlayMacro(0, 0, timeline);

        // The same macro the way a naive player does it: a relative sleep per delay.
        TimedInjector loopKeys;
        for (int i = 0; i < MacroKeys; ++i) {
            loopKeys.Inject({});
            std::this_thread::sleep_for(std::chrono::milliseconds(delays[i]));
        }
        Report(state, "engine", Errors(engineKeys.times, delays));
        Report(state, "sleep_loop", Errors(loopKeys.times, delays));
        double total = 0;
        for (auto d : delays) total += d;
        state.counters["macro_s"] = total / 1000.0;
    }
}
BENCHMARK(MacroTiming)->Iterations(1)->Unit(benchmark::kSecond);

struct ProcessFigures {
    double residentKiB = 0;
    double cpuSeconds = 0;
    double contextSwitches = 0;  // voluntary and involuntary, all threads
};

ProcessFigures ReadFigures(platform::ProcessId process)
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
    return figures;
}

void IdleHost(benchmark::State& state)
{
    HostUnderTest host;
    if (!host.Ready()) {
        state.SkipWithError("Q72Hid did not see the keyboard");
        return;
    }
    for (auto _ : state) {
        const ProcessFigures before = ReadFigures(host.HostProcess());
        std::this_thread::sleep_for(60s);
        const ProcessFigures after = ReadFigures(host.HostProcess());
        state.counters["rss_MiB"] = after.residentKiB / 1024.0;
        state.counters["cpu_ms_per_60s"] = (after.cpuSeconds - before.cpuSeconds) * 1000.0;
        state.counters["wakeups_per_60s"] = after.contextSwitches - before.contextSwitches;
    }
}
BENCHMARK(IdleHost)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace q72

BENCHMARK_MAIN();
