#include "common/RandomDelay.h"

namespace q72 {

double RandomFraction(std::uint32_t draw)
{
    return static_cast<double>(draw) / 4294967295.0;
}

std::uint32_t DrawRandomDelay(std::uint32_t bound, const CryptoRandom& random)
{
    const std::optional<std::uint32_t> draw = random ? random() : std::nullopt;
    if (!draw) return 0;
    // A bound of 0 would scale by -1; callers skip it, but it must not wrap.
    const double span = bound > 0 ? static_cast<double>(bound - 1) : 0.0;
    return 2 + static_cast<std::uint32_t>(RandomFraction(*draw) * span);
}

}  // namespace q72
