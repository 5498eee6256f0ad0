#pragma once
// A driver device handle onto a driver endpoint in another process. A reader
// thread takes the endpoint's frames: replies go to the waiting request,
// signals release the registered semaphore at once, even while no request runs.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/Clock.h"
#include "platform/DriverDevice.h"
#include "platform/LocalSocket.h"
#include "platform/posix/DriverWire.h"

namespace q72::platform {

class SocketDriverDevice final : public DriverDevice {
public:
    explicit SocketDriverDevice(std::unique_ptr<LocalSocket> socket);
    ~SocketDriverDevice() override;

    std::optional<std::vector<uint8_t>> Control(uint32_t code, std::span<const uint8_t> input,
                                                size_t outputSize) override;

private:
    void ReadFrames();

    std::unique_ptr<LocalSocket> socket_;
    // Wakes the reader to stop; otherwise it sleeps until the endpoint writes.
    std::unique_ptr<WakeSignal> stop_ = Clock::System().CreateWakeSignal();
    std::mutex requestMutex_;  // one request at a time, as on a synchronous handle
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<driverwire::Frame> reply_;
    bool closed_ = false;
    std::thread reader_;
};

}  // namespace q72::platform
