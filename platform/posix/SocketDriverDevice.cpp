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
    : m_socket(std::move(socket)), m_reader([this] { ReadFrames(); })
{}

SocketDriverDevice::~SocketDriverDevice()
{
    m_stop->Raise();
    m_reader.join();
}

void SocketDriverDevice::ReadFrames()
{
    Frame frame;
    for (;;) {
        WatchedDescriptor socket{m_socket->Descriptor()};
        if (m_stop->Wait(std::nullopt, std::span(&socket, 1)) == WakeReason::Raised) return;
        const Received received = ReceiveFrame(*m_socket, frame, std::chrono::milliseconds(0));
        if (received == Received::Timeout) continue;
        if (received == Received::Closed) {
            std::lock_guard lock(m_mutex);
            m_closed = true;
            m_changed.notify_all();
            return;
        }
        if (frame.kind == FrameKind::Signal) {
            EventSemaphore::ReleaseByHandle(frame.a);
        } else if (frame.kind == FrameKind::Reply) {
            std::lock_guard lock(m_mutex);
            m_reply = std::move(frame);
            m_changed.notify_all();
        }
        // Frames of other kinds do not belong on a device handle and are ignored.
    }
}

std::optional<std::vector<uint8_t>> SocketDriverDevice::Control(uint32_t code, std::span<const uint8_t> input,
                                                                size_t outputSize)
{
    std::lock_guard request(m_requestMutex);
    {
        std::lock_guard lock(m_mutex);
        if (m_closed) return std::nullopt;
        m_reply.reset();
    }
    if (outputSize > MaximumPayload ||
        !SendFrame(*m_socket, FrameKind::Request, code, static_cast<uint32_t>(outputSize), input))
        return std::nullopt;
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_reply.has_value() || m_closed; });
    if (!m_reply || m_reply->a != 1) return std::nullopt;
    std::vector<uint8_t> output = std::move(m_reply->payload);
    output.resize(outputSize, 0);
    m_reply.reset();
    return output;
}

}  // namespace q72::platform
