#include "platform/posix/SocketDriverDevice.h"

#include "platform/EventSemaphore.h"

namespace q72::platform {

using namespace driverwire;

std::unique_ptr<DriverDevice> OpenDriverDevice(std::string_view path)
{
    const auto socketPath = SocketPathFor(path);
    if (!socketPath) return nullptr;
    // No endpoint listening means the driver is not installed.
    auto socket = LocalSocket::Connect(*socketPath);
    if (!socket || !SendFrame(*socket, FrameKind::Hello, static_cast<uint32_t>(Role::Device))) return nullptr;
    return std::make_unique<SocketDriverDevice>(std::move(socket));
}

SocketDriverDevice::SocketDriverDevice(std::unique_ptr<LocalSocket> socket)
    : socket_(std::move(socket)), reader_([this] { ReadFrames(); })
{}

SocketDriverDevice::~SocketDriverDevice()
{
    stop_->Raise();
    reader_.join();
}

void SocketDriverDevice::ReadFrames()
{
    Frame frame;
    for (;;) {
        WatchedDescriptor socket{socket_->Descriptor()};
        if (stop_->Wait(std::nullopt, std::span(&socket, 1)) == WakeReason::Raised) return;
        const Received received = ReceiveFrame(*socket_, frame, std::chrono::milliseconds(0));
        if (received == Received::Timeout) continue;
        if (received == Received::Closed) {
            std::lock_guard lock(mutex_);
            closed_ = true;
            changed_.notify_all();
            return;
        }
        if (frame.kind == FrameKind::Signal) {
            EventSemaphore::ReleaseByHandle(frame.a);
        } else if (frame.kind == FrameKind::Reply) {
            std::lock_guard lock(mutex_);
            reply_ = std::move(frame);
            changed_.notify_all();
        }
        // Frames of other kinds do not belong on a device handle and are ignored.
    }
}

std::optional<std::vector<uint8_t>> SocketDriverDevice::Control(uint32_t code, std::span<const uint8_t> input,
                                                                size_t outputSize)
{
    std::lock_guard request(requestMutex_);
    {
        std::lock_guard lock(mutex_);
        if (closed_) return std::nullopt;
        reply_.reset();
    }
    if (outputSize > MaximumPayload ||
        !SendFrame(*socket_, FrameKind::Request, code, static_cast<uint32_t>(outputSize), input))
        return std::nullopt;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return reply_.has_value() || closed_; });
    if (!reply_ || reply_->a != 1) return std::nullopt;
    std::vector<uint8_t> output = std::move(reply_->payload);
    output.resize(outputSize, 0);
    reply_.reset();
    return output;
}

}  // namespace q72::platform
