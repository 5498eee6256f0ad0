#pragma once
// Numbers from the system's cryptographic random source.

#include <cstdint>
#include <optional>

namespace q72::platform {

// A uniformly drawn 32-bit number; nullopt when the source fails.
std::optional<std::uint32_t> CryptographicRandom32();

}  // namespace q72::platform
