// What other processes hand this one: message frame headers from a socket and
// window lists from the runtime folder. Both must be refused or read whole,
// never read out of bounds.
#include "platform/posix/MessageFrame.h"
#include "platform/posix/WindowDirectory.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace q72::platform;
    const std::span bytes(reinterpret_cast<const std::byte*>(data), size);
    if (bytes.size() >= FrameHeaderSize) {
        if (auto header = DecodeFrameHeader(bytes.first<FrameHeaderSize>())) {
            // A header that passed must come back unchanged.
            const FrameBytes again = EncodeFrameHeader(*header);
            if (!std::equal(again.begin(), again.end(), bytes.begin())) {
                __builtin_trap();
            }
        }
    }
    if (auto windows = WindowDirectory::Parse(bytes)) {
        if (WindowDirectory::Serialise(*windows).size() != bytes.size()) {
            __builtin_trap();
        }
    }
    return 0;
}
