/*
 * Turns SIGTERM and SIGINT into a call on the message loop: the signal handler writes one byte to
 * a non-blocking pipe, and the loop watches the pipe's read end.
 */
#include "platform/TerminationRequest.h"

#include "platform/MessageLoop.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace q72::platform {
namespace {

int wakeFds[2] = {-1, -1};
std::atomic<bool> installed{false};

// Only a write is safe inside a signal handler; the loop does the rest.
void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = write(wakeFds[1], &byte, 1);
}

}  // namespace

bool CallOnTerminationRequest(std::function<void()> handler)
{
    // Only the first call installs anything; each later call returns false.
    if (installed.exchange(true)) return false;
    if (pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    WatchDescriptor(wakeFds[0], [handler = std::move(handler)] {
        char buffer[16];
        // Draining every waiting byte first turns signals that arrived together into a single
        // handler call.
        while (read(wakeFds[0], buffer, sizeof buffer) > 0) {
        }
        handler();
    });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    return true;
}

}  // namespace q72::platform
