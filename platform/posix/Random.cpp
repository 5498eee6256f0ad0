/*
 * Draws four bytes from the kernel with getrandom; a signal causes a retry, and any other failure
 * or a short read gives nothing.
 */
#include "platform/Random.h"

#include <sys/random.h>

#include <cerrno>

namespace q72::platform {

std::optional<std::uint32_t> CryptographicRandom32()
{
    std::uint32_t value = 0;
    for (;;) {
        const ssize_t got = getrandom(&value, sizeof value, 0);
        if (got == static_cast<ssize_t>(sizeof value)) {
            return value;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        return std::nullopt;
    }
}

}  // namespace q72::platform
