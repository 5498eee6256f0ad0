// How the device host holds up under long use and under abuse from other
// processes. Q72Hid runs as a real process; its resident memory and open
// descriptors are reported idle, after 20,000 G-key taps, after a flood of
// 2,000,000 posted messages, while 1,000 connections are held open and after
// they close. Flat figures mean that nothing grows with use or with a peer.

#include "HostProcess.h"

#include "platform/LocalSocket.h"
#include "platform/Paths.h"
#include "platform/posix/MessageFrame.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace q72 {
namespace {

using namespace std::chrono_literals;
using bench::FileFollower;
using bench::HostUnderTest;
using bench::ProcessFigures;
using bench::ReadFigures;
using SteadyClock = std::chrono::steady_clock;

constexpr int Taps = 20000;
constexpr int Posts = 2000000;
constexpr int Connections = 1000;

void Record(benchmark::State& state, const std::string& prefix, platform::ProcessId host)
{
    // Let the host finish what is queued before it is measured.
    std::this_thread::sleep_for(2s);
    const ProcessFigures figures = ReadFigures(host);
    state.counters[prefix + "_rss_MiB"] = figures.residentKiB / 1024.0;
    state.counters[prefix + "_fds"] = figures.descriptors;
}

std::filesystem::path HostSocket(platform::ProcessId host)
{
    return *platform::RuntimeFolder() / "windows" / (std::to_string(host) + ".sock");
}

bool Flood(platform::ProcessId host, platform::WindowHandle window)
{
    auto socket = platform::LocalSocket::Connect(HostSocket(host));
    if (!socket) return false;
    using namespace platform;
    const FrameHeader header{
        FrameMagic, FrameVersion, static_cast<std::uint16_t>(FrameKind::Post), 0, window.Value(), WM_NULL, 0, 0, 0, 0};
    const FrameBytes frame = EncodeFrameHeader(header);
    std::vector<std::byte> burst;
    for (int i = 0; i < 10000; ++i) burst.insert(burst.end(), frame.begin(), frame.end());
    for (int sent = 0; sent < Posts; sent += 10000) {
        if (!socket->SendAll(burst, 30s)) return false;
    }
    return true;
}

void Soak(benchmark::State& state)
{
    // This side holds a thousand connections at once.
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);

    HostUnderTest host;
    if (!host.Ready()) {
        state.SkipWithError("Q72Hid did not see the keyboard");
        return;
    }
    const platform::ProcessId process = host.HostProcess();
    for (auto _ : state) {
        Record(state, "idle", process);

        FileFollower trace(host.TracePath());
        for (int tap = 0; tap < Taps; ++tap) {
            host.Keyboard().PressGKey(0);
            trace.WaitFor(" down", 2s);
            host.Keyboard().ReleaseGKey(0);
            trace.WaitFor(" up", 2s);
        }
        Record(state, "taps", process);

        const auto window = platform::FindWindowByName(DeviceHostWindowName);
        if (!Flood(process, window)) {
            state.SkipWithError("the flood could not be sent");
            return;
        }
        Record(state, "posts", process);

        std::vector<std::unique_ptr<platform::LocalSocket>> held;
        for (int i = 0; i < Connections; ++i) {
            if (auto socket = platform::LocalSocket::Connect(HostSocket(process))) held.push_back(std::move(socket));
        }
        state.counters["connections_opened"] = static_cast<double>(held.size());
        Record(state, "connections", process);
        held.clear();
        Record(state, "after_connections", process);
        // Still answering at once: the time one send to the device host takes now.
        const auto sent = SteadyClock::now();
        platform::SendMessage(window, platform::WM_NULL);
        state.counters["send_after_ms"] = bench::MillisecondsBetween(sent, SteadyClock::now());
    }
}
BENCHMARK(Soak)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace q72

BENCHMARK_MAIN();
