/*
 * Converts frame headers to and from their wire bytes by a plain copy, checks each header before
 * use, and rebuilds frames from reads split at any point. Feed hands on frames lying whole in the
 * input straight from it and buffers only the one left unfinished, decoding its header once all 56
 * bytes of it are held.
 */
#include "platform/posix/MessageFrame.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace q72::platform {

// The wire format is the struct's own memory, so only a little-endian host reads it correctly.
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
    // WM_COPYDATA may only be sent, never posted.
    if (kind == FrameKind::Post && header.Message == WM_COPYDATA) {
        return std::nullopt;
    }
    // A reply alone may leave the window 0.
    if (kind != FrameKind::Reply && header.Window == 0) {
        return std::nullopt;
    }
    return header;
}

bool FrameAssembler::Feed(std::span<const std::byte> bytes, const FrameHandler& handle)
{
    while (!bytes.empty()) {
        if (partial_.empty() && bytes.size() >= FrameHeaderSize) {
            // The common case: whole frames straight from the read, without a copy.
            auto header = DecodeFrameHeader(bytes.first<FrameHeaderSize>());
            if (!header) {
                return false;
            }
            const std::size_t frameSize = FrameHeaderSize + header->PayloadSize;
            if (bytes.size() >= frameSize) {
                // The payload span points into the caller's bytes or into partial_, so it is valid
                // only during the handler call.
                handle(*header, bytes.subspan(FrameHeaderSize, header->PayloadSize));
                bytes = bytes.subspan(frameSize);
                continue;
            }
        }
        // An unfinished frame: take its header first, then exactly the rest of it.
        std::size_t wanted = FrameHeaderSize;
        std::optional<FrameHeader> header;
        if (partial_.size() >= FrameHeaderSize) {
            header = DecodeFrameHeader(std::span(partial_).first<FrameHeaderSize>());
            // This header was checked when partial_ first reached 56 bytes, so decoding it again
            // succeeds.
            wanted = FrameHeaderSize + header->PayloadSize;
        }
        // Example: a 156-byte frame read as 30 then 126 bytes takes 30 here, then 26 to finish the
        // header, then the remaining 100 on the next pass of the loop.
        const std::size_t taken = std::min(wanted - partial_.size(), bytes.size());
        partial_.insert(partial_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(taken));
        bytes = bytes.subspan(taken);
        if (!header && partial_.size() == FrameHeaderSize) {
            header = DecodeFrameHeader(std::span(partial_).first<FrameHeaderSize>());
            if (!header) {
                return false;
            }
            wanted = FrameHeaderSize + header->PayloadSize;
            // Reserving the full frame at once keeps the payload from reallocating as later reads
            // arrive.
            partial_.reserve(wanted);
        }
        if (header && partial_.size() == wanted) {
            handle(*header, std::span(partial_).subspan(FrameHeaderSize));
            // A large frame's buffer is not kept for the next small one.
            std::vector<std::byte>().swap(partial_);
        }
    }
    return true;
}

}  // namespace q72::platform
