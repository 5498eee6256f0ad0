#pragma once
// A driver device handle onto a driver endpoint in another process. A request
// reads its own reply from the socket, and with it any signal that comes
// first; while no request runs, a reader thread takes the endpoint's signals
// and releases the registered semaphore at once.

#include <memory>
#include <mutex>
#include <optional>
#include <thread>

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
    // Takes the frames that are there (or, with a wait, the next one); a reply
    // is kept for the request. False once the endpoint has gone.
    bool Take(std::chrono::milliseconds wait);
    // Lets the reader thread watch the socket again, unless a request reads it.
    void Arm();

    std::unique_ptr<LocalSocket> socket_;
    int stop_ = -1;            // eventfd that ends the reader thread
    int epoll_ = -1;           // the reader's wait: the socket, one event at a time, and stop_
    std::mutex requestMutex_;  // one request at a time, as on a synchronous handle
    std::mutex readMutex_;     // whoever reads the socket holds it
    std::mutex mutex_;
    bool requesting_ = false;  // guarded by mutex_: the request reads the socket
    bool closed_ = false;      // guarded by readMutex_, as is reply_
    std::optional<driverwire::Frame> reply_;
    std::thread reader_;
};

}  // namespace q72::platform
