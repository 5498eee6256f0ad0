#pragma once
// The frames between a driver device's clients and its endpoint (the
// simulator), over a local socket in the runtime folder. Each frame is a
// header of four 32-bit words (kind, two numbers, payload length) and the
// payload. Private to the POSIX backend.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/LocalSocket.h"

namespace q72::platform::driverwire {

enum class FrameKind : uint32_t {
    Hello = 1,  // first frame of a client: A = the role
    Request,    // A = I/O control code, B = output size, payload = input
    Reply,      // A = 1 when completed, payload = output
    Signal,     // A = the registered semaphore handle
    Command,    // payload = the arguments, each ended by a zero byte
    Output,     // payload = text
    Exit,       // A = exit status
    Identity,   // A = 1 when present, B = vendor << 16 | product, payload = version (2 bytes)
    Notice,     // A = 1 session change (B = its code), 0 device change
};

enum class Role : uint32_t { Device = 1, Command = 2, Identity = 3 };

struct Frame {
    FrameKind kind{};
    uint32_t a = 0;
    uint32_t b = 0;
    std::vector<uint8_t> payload;
};

inline constexpr uint32_t MaximumPayload = 1u << 20;
inline constexpr std::chrono::milliseconds SendLimit{2000};

// The socket of a device path ("\\.\NAME" -> <runtime folder>/driver-NAME.sock).
std::optional<std::filesystem::path> SocketPathFor(std::string_view devicePath);
// Every endpoint socket in the runtime folder.
std::vector<std::filesystem::path> EndpointSockets();

bool SendFrame(LocalSocket& socket, FrameKind kind, uint32_t a, uint32_t b = 0, std::span<const uint8_t> payload = {});

enum class Received { Frame, Timeout, Closed };
// Waits at most `wait` for a frame to begin, then reads it whole.
Received ReceiveFrame(LocalSocket& socket, Frame& frame, std::chrono::milliseconds wait);

}  // namespace q72::platform::driverwire
