#pragma once
// What the machine itself manages, measured in the same run as a benchmark so
// that its figures can be read as a ratio on a shared, noisy machine: a bare
// round trip between two processes over a Unix socket pair, and a bare loop
// that sleeps to absolute deadlines.

#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

namespace q72::bench {

// The build the figures come from, in every benchmark's context line.
inline const bool buildTypeReported = [] {
    benchmark::AddCustomContext("q72_build_type", Q72_BUILD_TYPE);
    return true;
}();

// The value below which `fraction` of the values lie.
inline double Quantile(std::vector<double> values, double fraction)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size())));
    return values[std::min(index == 0 ? 0 : index - 1, values.size() - 1)];
}

// A child process that echoes eight bytes at a time over a socket pair.
class BarePingPong {
public:
    BarePingPong()
    {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
        child_ = fork();
        if (child_ == 0) {
            close(ends[0]);
            std::uint64_t word = 0;
            while (read(ends[1], &word, sizeof word) == sizeof word &&
                   write(ends[1], &word, sizeof word) == sizeof word) {
            }
            _exit(0);
        }
        close(ends[1]);
        socket_ = child_ > 0 ? ends[0] : -1;
    }
    ~BarePingPong()
    {
        if (socket_ >= 0) close(socket_);
        if (child_ > 0) waitpid(child_, nullptr, 0);
    }
    BarePingPong(const BarePingPong&) = delete;
    BarePingPong& operator=(const BarePingPong&) = delete;

    // One round trip in microseconds; a negative value when the child is gone.
    double RoundTrip()
    {
        std::uint64_t word = 42;
        const auto start = std::chrono::steady_clock::now();
        if (write(socket_, &word, sizeof word) != sizeof word || read(socket_, &word, sizeof word) != sizeof word)
            return -1;
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    }

private:
    pid_t child_ = -1;
    int socket_ = -1;
};

// Sleeps to each absolute deadline of a schedule of delays (milliseconds) and
// answers how late each wake-up was, in milliseconds.
inline std::vector<double> BareDeadlineLateness(const std::vector<std::uint16_t>& delays)
{
    std::vector<double> lateness;
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    for (const std::uint16_t delay : delays) {
        deadline.tv_nsec += static_cast<long>(delay) * 1000000;
        deadline.tv_sec += deadline.tv_nsec / 1000000000;
        deadline.tv_nsec %= 1000000000;
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) != 0) {
        }
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        lateness.push_back(static_cast<double>(now.tv_sec - deadline.tv_sec) * 1000.0 +
                           static_cast<double>(now.tv_nsec - deadline.tv_nsec) / 1e6);
    }
    return lateness;
}

}  // namespace q72::bench
