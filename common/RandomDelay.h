#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace q72 {

// A 32-bit draw from the system's cryptographic random source; empty when the
// source fails.
using CryptoRandom = std::function<std::optional<std::uint32_t>()>;

// The position of a draw in 0..1, as the random rules of the recorder and the
// backlight transitions scale it.
double RandomFraction(std::uint32_t draw);

// The random delay of both recorders (the device host's and the settings page's)
// for the bound R: 2..R + 1 milliseconds, 0 when the random source fails.
std::uint32_t DrawRandomDelay(std::uint32_t bound, const CryptoRandom& random);

}  // namespace q72
