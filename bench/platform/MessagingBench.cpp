// Targets: a send to a window of another process answers within 4 times a bare
// round trip between two processes over a socket pair at the median and within
// twice its 99th percentile, both measured in the same run; one process posts
// and handles at least 500 000 messages a second.
#include "bench/support/BareBaseline.h"
#include "platform/ChildProcess.h"
#include "platform/MessageLoop.h"
#include "platform/Messaging.h"
#include "platform/Thread.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <future>
#include <sstream>
#include <thread>
#include <vector>

using namespace q72::platform;

namespace {

class CountingWindow : public Window {
public:
    ~CountingWindow() override { Destroy(); }
    std::atomic<std::uint64_t> Count{0};

protected:
    LResult WindowProc(MessageId id, WParam w, LParam l) override
    {
        if (id == WM_USER) {
            Count.fetch_add(1, std::memory_order_relaxed);
            return 0;
        }
        if (id == WM_DESTROY) {
            PostQuitMessage(0);
        }
        return DefaultWindowProc(id, w, l);
    }
};

void CrossProcessSendRoundTrip(benchmark::State& state)
{
    auto peer = ChildProcess::Start(MESSAGE_PEER, {"window", "bench peer", "BenchPeer", "collector"},
                                    ChildProcess::Output::Capture);
    auto line = peer ? peer->ReadLine(std::chrono::seconds(10)) : std::nullopt;
    if (!line) {
        state.SkipWithError("the peer program did not start");
        return;
    }
    std::istringstream words(*line);
    std::string ready;
    std::uint64_t value = 0;
    words >> ready >> value;
    const WindowHandle window(value);
    // The first send opens the connection; it is not part of the round trip.
    SendMessage(window, WM_USER + 1, 1, 1);

    // The bare round trip takes turns with ours, so that both meet the same noise.
    q72::bench::BarePingPong bare;
    std::vector<double> microseconds;
    std::vector<double> bareMicroseconds;
    for (auto _ : state) {
        bareMicroseconds.push_back(bare.RoundTrip());
        const auto start = std::chrono::steady_clock::now();
        const LResult answer = SendMessage(window, WM_USER + 1, 4, 2);
        const auto end = std::chrono::steady_clock::now();
        if (answer != 4002) {
            state.SkipWithError("wrong answer");
            break;
        }
        microseconds.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    using q72::bench::Quantile;
    state.counters["p50_us"] = Quantile(microseconds, 0.50);
    state.counters["p99_us"] = Quantile(microseconds, 0.99);
    state.counters["bare_p50_us"] = Quantile(bareMicroseconds, 0.50);
    state.counters["bare_p99_us"] = Quantile(bareMicroseconds, 0.99);
    state.counters["p50_ratio"] = Quantile(microseconds, 0.50) / Quantile(bareMicroseconds, 0.50);
    state.counters["p99_ratio"] = Quantile(microseconds, 0.99) / Quantile(bareMicroseconds, 0.99);
    PostMessage(window, WM_CLOSE);
    peer->Wait(std::chrono::seconds(5));
}
BENCHMARK(CrossProcessSendRoundTrip)->Iterations(20000)->UseRealTime();

// Posts a batch to a window of the same thread, then takes and dispatches it.
void PostAndDispatchOnOneThread(benchmark::State& state)
{
    CountingWindow window;
    window.Create(CreateParameters{"BenchCounter", "", {}, nullptr});
    const auto batch = static_cast<std::uint64_t>(state.range(0));
    Message message;
    for (auto _ : state) {
        for (std::uint64_t i = 0; i < batch; ++i) {
            PostMessage(window.Handle(), WM_USER, i, 0);
        }
        while (PeekMessage(message)) {
            DispatchMessage(message);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * batch));
}
BENCHMARK(PostAndDispatchOnOneThread)->Arg(1000);

// One thread posts, the window's own thread takes and dispatches.
void PostToAnotherThread(benchmark::State& state)
{
    CountingWindow* window = nullptr;
    std::promise<WindowHandle> created;
    auto handle = created.get_future();
    Thread receiver([&] {
        CountingWindow own;
        own.Create(CreateParameters{"BenchReceiver", "", {}, nullptr});
        window = &own;
        created.set_value(own.Handle());
        RunMessageLoop();
    });
    const WindowHandle target = handle.get();
    const auto batch = static_cast<std::uint64_t>(state.range(0));
    std::uint64_t posted = 0;
    for (auto _ : state) {
        for (std::uint64_t i = 0; i < batch; ++i) {
            PostMessage(target, WM_USER, i, 0);
        }
        posted += batch;
        while (window->Count.load(std::memory_order_relaxed) < posted) {
            std::this_thread::yield();
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(posted));
    PostMessage(target, WM_CLOSE);
    receiver.Join();
}
BENCHMARK(PostToAnotherThread)->Arg(1000)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
