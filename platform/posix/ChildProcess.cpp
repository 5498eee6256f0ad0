/*
 * Starts a program with posix_spawn, optionally with its standard output captured in a pipe, and
 * lets the owner read that output line by line, kill the program and wait for its status, each
 * with a time limit. ReadLine keeps the bytes after the last newline in pending_ between calls.
 * Wait stores the status in status_ once the child is reaped, and Kill and the destructor check it
 * so that a reaped pid is never signalled again.
 */
#include "platform/ChildProcess.h"

#include "platform/posix/ArgumentVector.h"
#include "platform/posix/MonotonicTime.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace q72::platform {

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::filesystem::path& program,
                                                  const std::vector<std::string>& arguments, Output output)
{
    // Both ends stay -1 without capture, so output_ becomes -1 and ReadLine returns nothing at
    // once.
    int pipe[2] = {-1, -1};
    if (output == Output::Capture && pipe2(pipe, O_CLOEXEC) != 0) {
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output == Output::Capture) {
        // Both pipe ends are O_CLOEXEC, so the child closes them at exec and keeps only the
        // duplicate on its standard output.
        posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    }
    const ArgumentVector argv(program.string(), arguments);
    pid_t process = 0;
    // posix_spawn reports failure through its return value, not errno. The path is used as given,
    // with no PATH search.
    const int failed = posix_spawn(&process, argv.Program(), &actions, nullptr, argv.Get(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (output == Output::Capture) {
        // The parent must drop its write end, or reads would never see end of file after the child
        // exits.
        close(pipe[1]);
    }
    if (failed != 0) {
        if (pipe[0] >= 0) {
            close(pipe[0]);
        }
        return nullptr;
    }
    return std::unique_ptr<ChildProcess>(new ChildProcess(static_cast<ProcessId>(process), pipe[0]));
}

ChildProcess::ChildProcess(ProcessId process, int output) : process_(process), output_(output) {}

ChildProcess::~ChildProcess()
{
    if (!status_) {
        Kill();
        // Reaps the killed child, with the wait bounded so the destructor cannot hang for long.
        Wait(std::chrono::seconds(10));
    }
    if (output_ >= 0) {
        close(output_);
    }
}

std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds limit)
{
    const std::int64_t end = MonotonicMilliseconds() + limit.count();
    for (;;) {
        // A line already buffered is returned before any poll, so several lines that arrived in
        // one read come out one per call without waiting.
        if (const auto newline = pending_.find('\n'); newline != std::string::npos) {
            std::string line = pending_.substr(0, newline);
            pending_.erase(0, newline + 1);
            return line;
        }
        if (output_ < 0) {
            return std::nullopt;
        }
        // Recomputed on each pass, so the whole call stays within limit; with 100 ms and half a
        // line after 60 ms, the next poll waits at most 40 ms.
        const std::int64_t left = end - MonotonicMilliseconds();
        pollfd polled{output_, POLLIN, 0};
        if (left <= 0 || poll(&polled, 1, static_cast<int>(left)) <= 0) {
            return std::nullopt;
        }
        char buffer[512];
        const ssize_t got = read(output_, buffer, sizeof buffer);
        if (got <= 0) {
            if (got < 0 && errno == EINTR) {
                continue;
            }
            // At end of file, bytes after the last newline stay in pending_ and never come back as
            // a line.
            return std::nullopt;
        }
        pending_.append(buffer, static_cast<std::size_t>(got));
    }
}

void ChildProcess::Kill()
{
    if (!status_) {
        kill(static_cast<pid_t>(process_), SIGKILL);
    }
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds limit)
{
    const std::int64_t end = MonotonicMilliseconds() + limit.count();
    while (!status_) {
        int status = 0;
        const pid_t done = waitpid(static_cast<pid_t>(process_), &status, WNOHANG);
        if (done == static_cast<pid_t>(process_)) {
            // A normal exit gives 0 to 255; death by a signal gives its negated number, so SIGKILL
            // gives -9.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        } else if (done < 0 && errno != EINTR) {
            // Any waitpid error except EINTR ends the loop with -1 rather than polling until the
            // limit.
            status_ = -1;
        } else if (MonotonicMilliseconds() >= end) {
            return std::nullopt;
        } else {
            // WNOHANG never blocks, so the loop polls every 2 ms until the child is reaped or the
            // limit passes.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    return status_;
}

}  // namespace q72::platform
