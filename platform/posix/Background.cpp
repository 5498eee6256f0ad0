#include "platform/Background.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace q72::platform {

namespace {

void RedirectToNull()
{
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0) return;
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    if (null > STDERR_FILENO) close(null);
}

// The service outlives its starter; descriptors it inherited (a test runner's
// output pipe, say) would keep their readers waiting for its end.
void CloseInheritedExcept(int kept)
{
    if (kept > STDERR_FILENO + 1) close_range(STDERR_FILENO + 1, static_cast<unsigned>(kept - 1), 0);
    close_range(static_cast<unsigned>(kept + 1), ~0u, 0);
}

}  // namespace

bool RunInBackground(const std::function<int(const ReadyFunction& ready)>& body)
{
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0) return false;
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return false;
    }
    if (child == 0) {
        close(channel[0]);
        // A second fork leaves the service with no parent waiting on it.
        setsid();
        if (fork() != 0) _exit(0);
        RedirectToNull();
        CloseInheritedExcept(channel[1]);
        bool told = false;
        const ReadyFunction ready = [&](bool serving) {
            if (told) return;
            told = true;
            const char answer = serving ? 1 : 0;
            [[maybe_unused]] ssize_t written = write(channel[1], &answer, 1);
            close(channel[1]);
        };
        const int status = body(ready);
        ready(false);
        _exit(status);
    }
    close(channel[1]);
    waitpid(child, nullptr, 0);
    char answer = 0;
    ssize_t got;
    do {
        got = read(channel[0], &answer, 1);
    } while (got < 0 && errno == EINTR);
    close(channel[0]);
    return got == 1 && answer == 1;
}

}  // namespace q72::platform
