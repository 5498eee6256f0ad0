// Benchmarks of the device host. Each reports its figures as counters:
//   EventToFirstKey: a G-key event queued by the simulator (served from this
//     process) until the first injected key appears in Q72Hid's trace file,
//     beside a bare round trip between two processes over a socket pair.
//   MacroTiming: a 200-event macro with delays of 20 to 100 ms on the real
//     clock, played by the action engine, by a plain sleep-per-delay loop and
//     by a bare loop sleeping to absolute deadlines.
//   IdleHost: Q72Hid's resident memory, CPU time and wake-ups over 60 s idle.

#include "HostProcess.h"

#include "bench/support/BareBaseline.h"

#include "host/ActionEngine.h"
#include "host/HostPeers.h"
#include "host/KeyOutput.h"
#include "platform/KeyboardLayout.h"
#include "platform/Messaging.h"

#include <benchmark/benchmark.h>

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
using bench::FileFollower;
using bench::HostUnderTest;
using bench::MillisecondsBetween;
using bench::Percentile;
using bench::ProcessFigures;
using bench::ReadFigures;
using SteadyClock = std::chrono::steady_clock;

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
    bench::BarePingPong bare;
    std::vector<double> bareMicroseconds;
    std::vector<double> latencies;
    for (auto _ : state) {
        bareMicroseconds.push_back(bare.RoundTrip());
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
    state.counters["bare_p50_ms"] = Percentile(bareMicroseconds, 0.50) / 1000.0;
    state.counters["bare_p99_ms"] = Percentile(bareMicroseconds, 0.99) / 1000.0;
    state.counters["p50_ratio"] = Percentile(latencies, 0.50) * 1000.0 / Percentile(bareMicroseconds, 0.50);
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
        // What the machine allows: a loop that does nothing but sleep to the same deadlines.
        const auto bare = bench::BareDeadlineLateness(delays);
        state.counters["bare_p50_ms"] = Percentile(bare, 0.50);
        state.counters["bare_p99_ms"] = Percentile(bare, 0.99);
        double total = 0;
        for (auto d : delays) total += d;
        state.counters["macro_s"] = total / 1000.0;
    }
}
BENCHMARK(MacroTiming)->Iterations(1)->Unit(benchmark::kSecond);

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
