#pragma once
// CLOCK_MONOTONIC in milliseconds, for the backends' own time limits (socket
// and child-process waits are real time, whatever clock the services follow).

#include <cstdint>
#include <ctime>

namespace q72::platform {

inline std::int64_t MonotonicMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace q72::platform
