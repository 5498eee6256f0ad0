#pragma once
// One window message on the wire between two processes: a fixed header,
// little-endian, followed by the bytes of WM_COPYDATA when it carries some.
// Every field is checked before anything is delivered.

#include "platform/Messages.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace q72::platform {

enum class FrameKind : std::uint16_t { Post = 1, Send = 2, Reply = 3 };

struct FrameHeader {
    std::uint32_t Magic;
    std::uint16_t Version;
    std::uint16_t Kind;
    std::uint64_t Sequence;  // pairs a reply with its send
    std::uint64_t Window;
    std::uint32_t Message;
    std::uint32_t PayloadSize;
    std::uint64_t W;
    std::int64_t L;  // the answer in a reply
    std::uint64_t CopyIdentifier;
};
static_assert(sizeof(FrameHeader) == 56);
static_assert(offsetof(FrameHeader, Magic) == 0);
static_assert(offsetof(FrameHeader, Version) == 4);
static_assert(offsetof(FrameHeader, Kind) == 6);
static_assert(offsetof(FrameHeader, Sequence) == 8);
static_assert(offsetof(FrameHeader, Window) == 16);
static_assert(offsetof(FrameHeader, Message) == 24);
static_assert(offsetof(FrameHeader, PayloadSize) == 28);
static_assert(offsetof(FrameHeader, W) == 32);
static_assert(offsetof(FrameHeader, L) == 40);
static_assert(offsetof(FrameHeader, CopyIdentifier) == 48);

inline constexpr std::uint32_t FrameMagic = 0x4D323751;  // "Q72M"
inline constexpr std::uint16_t FrameVersion = 1;
// Far above the largest record that travels (a 350784-byte profile image).
inline constexpr std::uint32_t MaxFramePayload = 4u << 20;
inline constexpr std::size_t FrameHeaderSize = sizeof(FrameHeader);

using FrameBytes = std::array<std::byte, FrameHeaderSize>;

FrameBytes EncodeFrameHeader(const FrameHeader& header);
// The header if every field is acceptable: magic, version, kind, payload size
// (only a sent WM_COPYDATA carries bytes, no reply or post does), a window for
// posts and sends.
std::optional<FrameHeader> DecodeFrameHeader(std::span<const std::byte, FrameHeaderSize> bytes);

// Cuts a byte stream into whole frames, however the reads split it. Only an
// unfinished frame is kept between reads, in a buffer of exactly its size.
class FrameAssembler {
public:
    using FrameHandler = std::function<void(const FrameHeader&, std::span<const std::byte> payload)>;

    // Hands every frame completed by `bytes` to `handle`; false when a header is
    // malformed (the stream is then out of step and nothing more may be fed).
    bool Feed(std::span<const std::byte> bytes, const FrameHandler& handle);
    // The bytes held for the unfinished frame.
    std::size_t Held() const { return partial_.size(); }

private:
    std::vector<std::byte> partial_;
};

}  // namespace q72::platform
