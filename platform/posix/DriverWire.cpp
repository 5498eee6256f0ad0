/*
 * Maps driver device paths to socket files in the runtime folder, lists the endpoint sockets
 * there, and writes and reads frames as a fixed header of four 32-bit words followed by the
 * payload.
 */
#include "platform/posix/DriverWire.h"

#include <poll.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/Paths.h"

namespace q72::platform::driverwire {

namespace {

constexpr char SocketPrefix[] = "driver-";
constexpr char SocketSuffix[] = ".sock";
constexpr std::chrono::milliseconds FrameLimit{5000};

}  // namespace

std::optional<std::filesystem::path> SocketPathFor(std::string_view devicePath)
{
    // Only the last backslash-separated part names the socket, so "\\.\Pad_1" gives
    // driver-Pad_1.sock.
    const size_t slash = devicePath.find_last_of('\\');
    const std::string_view name = slash == std::string_view::npos ? devicePath : devicePath.substr(slash + 1);
    // Letters, digits and underscores only, at most 64 of them, so the name cannot hold a slash or
    // dots that would reach outside the runtime folder.
    if (name.empty() || name.size() > 64) return std::nullopt;
    for (char c : name) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!plain) return std::nullopt;
    }
    const auto folder = RuntimeFolder();
    if (!folder) return std::nullopt;
    return *folder / (std::string(SocketPrefix) + std::string(name) + SocketSuffix);
}

std::vector<std::filesystem::path> EndpointSockets()
{
    std::vector<std::filesystem::path> sockets;
    const auto folder = RuntimeFolder();
    if (!folder) return sockets;
    std::error_code error;
    // Built with an error code: an unreadable folder gives an empty list. The order is whatever
    // the directory yields.
    for (const auto& entry : std::filesystem::directory_iterator(*folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(SocketPrefix) && name.ends_with(SocketSuffix)) sockets.push_back(entry.path());
    }
    return sockets;
}

bool SendFrame(LocalSocket& socket, FrameKind kind, uint32_t a, uint32_t b, std::span<const uint8_t> payload)
{
    if (payload.size() > MaximumPayload) return false;
    // The words are copied in host byte order, so both ends must share it.
    const std::array<uint32_t, 4> header{static_cast<uint32_t>(kind), a, b, static_cast<uint32_t>(payload.size())};
    std::vector<std::byte> bytes(sizeof header + payload.size());
    std::memcpy(bytes.data(), header.data(), sizeof header);
    if (!payload.empty()) std::memcpy(bytes.data() + sizeof header, payload.data(), payload.size());
    // Header and payload go out in one buffer, through a single SendAll call.
    return socket.SendAll(bytes, SendLimit);
}

Received ReceiveFrame(LocalSocket& socket, Frame& frame, std::chrono::milliseconds wait)
{
    pollfd polled{socket.Descriptor(), POLLIN, 0};
    const int ready = poll(&polled, 1, static_cast<int>(wait.count()));
    // A timeout and an interrupted poll both come back as Timeout, and the caller may simply wait
    // again.
    if (ready == 0 || (ready < 0 && errno == EINTR)) return Received::Timeout;
    if (ready < 0) return Received::Closed;
    std::array<uint32_t, 4> header{};
    // wait bounds only the start of a frame; once it begins, the header and then the payload each
    // get up to FrameLimit.
    if (!socket.ReceiveAll(std::as_writable_bytes(std::span(header)), FrameLimit)) return Received::Closed;
    // A peer that sends an oversized frame is out of step; the stream is given up.
    if (header[3] > MaximumPayload) return Received::Closed;
    // The kind is kept as sent, even a value outside FrameKind, so callers must handle unknown
    // kinds.
    frame.kind = static_cast<FrameKind>(header[0]);
    frame.a = header[1];
    frame.b = header[2];
    // A zero-length payload skips the second read entirely.
    frame.payload.assign(header[3], 0);
    if (!frame.payload.empty() && !socket.ReceiveAll(std::as_writable_bytes(std::span(frame.payload)), FrameLimit))
        return Received::Closed;
    return Received::Frame;
}

}  // namespace q72::platform::driverwire
