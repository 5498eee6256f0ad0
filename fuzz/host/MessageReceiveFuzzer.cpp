// The whole way in for a message from another process: bytes from a socket,
// split however the reads fall, cut into frames, checked at the process
// boundary and dispatched, posted or sent, to a device host window built on the
// test backends, with every message number and any two parameters.
#include "host/DeviceHostWindow.h"
#include "platform/KeyboardLayout.h"
#include "platform/MessageLoop.h"
#include "platform/MessageTransport.h"
#include "platform/Messaging.h"
#include "platform/ThreadQueue.h"
#include "platform/WindowTable.h"
#include "platform/posix/MessageFrame.h"
#include "platform/test/MemoryRegistry.h"
#include "platform/test/RecordingKeyInjector.h"
#include "tests/host/HostTestSupport.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace {

using namespace q72;
using namespace q72::platform;

// Time that jumps to every deadline at once, so that the host's pauses (the
// 2-second arrival wait, command pauses) cost the fuzzer nothing.
class SkippingClock final : public Clock {
public:
    Tick Now() override { return now_; }
    void SleepUntil(Tick deadline) override { MoveTo(deadline); }
    std::unique_ptr<WakeSignal> CreateWakeSignal() override { return std::make_unique<Signal>(*this); }

private:
    class Signal final : public WakeSignal {
    public:
        explicit Signal(SkippingClock& clock) : clock_(clock), real_(Clock::System().CreateWakeSignal()) {}
        void Raise() override { real_->Raise(); }
        WakeReason Wait(std::optional<Tick> deadline, std::span<WatchedDescriptor> descriptors) override
        {
            if (!deadline) {
                return real_->Wait(std::nullopt, descriptors);
            }
            const WakeReason reason = real_->Wait(Clock::System().Now(), descriptors);
            if (reason == WakeReason::Deadline) {
                clock_.MoveTo(*deadline);
            }
            return reason;
        }

    private:
        SkippingClock& clock_;
        std::unique_ptr<WakeSignal> real_;
    };

    void MoveTo(Tick deadline)
    {
        Tick now = now_;
        while (now < deadline && !now_.compare_exchange_weak(now, deadline)) {
        }
    }

    std::atomic<Tick> now_{1000};
};

struct Host {
    SkippingClock clock;
    ScopedClock use{clock};
    MemoryRegistry registry;
    RecordingKeyInjector injector;
    std::unique_ptr<KeyboardLayout> layout = CreateUsKeyboardLayout();
    test::RecordingPeers peers{clock};
    test::RecordingDesktop desktop;
    std::unique_ptr<DeviceHostWindow> window;

    // A message may destroy the window (WM_CLOSE); the next input gets a new one.
    WindowHandle Window()
    {
        if (!window || !IsWindow(window->Handle())) {
            window.reset();
            window = std::make_unique<DeviceHostWindow>(HostServices{clock, injector, *layout,
                                                                     [](std::string_view) { return nullptr; }, peers,
                                                                     desktop, registry, "/nonexistent"});
            window->Create();
        }
        return window->Handle();
    }
};

Host& TheHost()
{
    static auto* host = new Host;
    return *host;
}

// What the window's own loop does with what is queued, without waiting.
void DrainQueue()
{
    Message message;
    for (int i = 0; i < 1000 && PeekMessage(message); ++i) {
        if (message.Id != WM_QUIT) {
            DispatchMessage(message);
        }
    }
}

void Deliver(WindowHandle window, const FrameHeader& header, std::span<const std::byte> payload)
{
    if (!MayCrossProcesses(header.Message)) {
        return;
    }
    switch (static_cast<FrameKind>(header.Kind)) {
    case FrameKind::Post:
        if (auto entry = WindowTable::Instance().Find(window)) {
            entry->Queue->PostFrom(1, 10000,
                                   Message{window, header.Message, header.W, header.L, Clock::Current().Now()});
        }
        break;
    case FrameKind::Send:
        if (header.Message == WM_COPYDATA) {
            SendCopyData(window, {}, header.CopyIdentifier, payload);
        } else {
            SendMessage(window, header.Message, header.W, header.L);
        }
        break;
    case FrameKind::Reply: break;
    }
    DrainQueue();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) {
        return 0;
    }
    Host& host = TheHost();
    // What the host told its peers is not looked at; it must not pile up over a run.
    host.peers.Clear();
    // The first byte sets how the stream is split into reads.
    const std::size_t chunk = std::max<std::size_t>(1, data[0] * 7);
    std::span<const std::byte> stream(reinterpret_cast<const std::byte*>(data + 1), size - 1);
    FrameAssembler frames;
    while (!stream.empty()) {
        const auto read = stream.first(std::min(chunk, stream.size()));
        stream = stream.subspan(read.size());
        const bool wellFormed = frames.Feed(read, [&](const FrameHeader& header, std::span<const std::byte> payload) {
            // The frame's own window field names a window of this process in the
            // real transport; here every frame goes to the host window.
            Deliver(host.Window(), header, payload);
        });
        if (!wellFormed) {
            break;
        }
    }
    return 0;
}
