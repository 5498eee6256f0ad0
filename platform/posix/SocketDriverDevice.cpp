#include "platform/posix/SocketDriverDevice.h"

#include "platform/EventSemaphore.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace q72::platform {

using namespace driverwire;

namespace {

// How long a request waits in one go before it looks again; it waits as long
// as the endpoint lives, as on a synchronous handle.
constexpr std::chrono::milliseconds ReplySlice{1000};

}  // namespace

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
    : socket_(std::move(socket)), stop_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), epoll_(epoll_create1(EPOLL_CLOEXEC))
{
    epoll_event stop{EPOLLIN, {.fd = stop_}};
    epoll_event readable{EPOLLIN | EPOLLONESHOT, {.fd = socket_->Descriptor()}};
    if (stop_ < 0 || epoll_ < 0 || epoll_ctl(epoll_, EPOLL_CTL_ADD, stop_, &stop) != 0 ||
        epoll_ctl(epoll_, EPOLL_CTL_ADD, socket_->Descriptor(), &readable) != 0) {
        // Without its wait the handle cannot hear the driver's signals; it counts as gone.
        closed_ = true;
        return;
    }
    reader_ = std::thread([this] { ReadFrames(); });
}

SocketDriverDevice::~SocketDriverDevice()
{
    if (reader_.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = write(stop_, &one, sizeof one);
        reader_.join();
    }
    if (epoll_ >= 0) close(epoll_);
    if (stop_ >= 0) close(stop_);
}

bool SocketDriverDevice::Take(std::chrono::milliseconds wait)
{
    // Caller holds readMutex_.
    Frame frame;
    for (;;) {
        const Received received = ReceiveFrame(*socket_, frame, wait);
        if (received == Received::Timeout) return true;
        if (received == Received::Closed) {
            closed_ = true;
            return false;
        }
        if (frame.kind == FrameKind::Signal) {
            EventSemaphore::ReleaseByHandle(frame.a);
        } else if (frame.kind == FrameKind::Reply) {
            reply_ = std::move(frame);
            return true;
        }
        // Frames of other kinds do not belong on a device handle and are ignored.
        wait = std::chrono::milliseconds(0);
    }
}

void SocketDriverDevice::Arm()
{
    // Caller holds mutex_.
    if (requesting_) return;
    epoll_event readable{EPOLLIN | EPOLLONESHOT, {.fd = socket_->Descriptor()}};
    epoll_ctl(epoll_, EPOLL_CTL_MOD, socket_->Descriptor(), &readable);
}

void SocketDriverDevice::ReadFrames()
{
    for (;;) {
        epoll_event event{};
        if (epoll_wait(epoll_, &event, 1, -1) <= 0) continue;
        if (event.data.fd == stop_) return;
        {
            std::lock_guard lock(mutex_);
            // The request reads the socket itself, and watches it again when it ends.
            if (requesting_) continue;
        }
        std::lock_guard reading(readMutex_);
        // Taken now, a reply is one that no request waits for any more.
        if (!Take(std::chrono::milliseconds(0))) return;
        reply_.reset();
        std::lock_guard lock(mutex_);
        Arm();
    }
}

std::optional<std::vector<uint8_t>> SocketDriverDevice::Control(uint32_t code, std::span<const uint8_t> input,
                                                                size_t outputSize)
{
    std::lock_guard request(requestMutex_);
    {
        std::lock_guard lock(mutex_);
        requesting_ = true;
        // The reader thread sleeps through the reply instead of waking for it.
        epoll_event nothing{EPOLLONESHOT, {.fd = socket_->Descriptor()}};
        epoll_ctl(epoll_, EPOLL_CTL_MOD, socket_->Descriptor(), &nothing);
    }
    std::optional<Frame> reply;
    {
        std::lock_guard reading(readMutex_);
        reply_.reset();
        if (!closed_ && outputSize <= MaximumPayload &&
            SendFrame(*socket_, FrameKind::Request, code, static_cast<uint32_t>(outputSize), input)) {
            while (!reply_ && Take(ReplySlice)) {
            }
        }
        reply.swap(reply_);
    }
    {
        std::lock_guard lock(mutex_);
        requesting_ = false;
        Arm();
    }
    if (!reply || reply->a != 1) return std::nullopt;
    std::vector<uint8_t> output = std::move(reply->payload);
    output.resize(outputSize, 0);
    return output;
}

}  // namespace q72::platform
