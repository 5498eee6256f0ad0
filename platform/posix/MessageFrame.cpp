#include "platform/posix/MessageFrame.h"

#include <bit>
#include <cstring>

namespace q72::platform {

static_assert(std::endian::native == std::endian::little, "frames are copied as little-endian memory");

FrameBytes EncodeFrameHeader(const FrameHeader& header)
{
    FrameBytes bytes{};
    std::memcpy(bytes.data(), &header, sizeof header);
    return bytes;
}

std::optional<FrameHeader> DecodeFrameHeader(std::span<const std::byte, FrameHeaderSize> bytes)
{
    FrameHeader header{};
    std::memcpy(&header, bytes.data(), sizeof header);
    if (header.Magic != FrameMagic || header.Version != FrameVersion) {
        return std::nullopt;
    }
    const auto kind = static_cast<FrameKind>(header.Kind);
    if (kind != FrameKind::Post && kind != FrameKind::Send && kind != FrameKind::Reply) {
        return std::nullopt;
    }
    if (header.PayloadSize > MaxFramePayload) {
        return std::nullopt;
    }
    const bool copiesData = kind == FrameKind::Send && header.Message == WM_COPYDATA;
    if (header.PayloadSize != 0 && !copiesData) {
        return std::nullopt;
    }
    if (kind == FrameKind::Post && header.Message == WM_COPYDATA) {
        return std::nullopt;
    }
    if (kind != FrameKind::Reply && header.Window == 0) {
        return std::nullopt;
    }
    return header;
}

}  // namespace q72::platform
