#pragma once
// Threads with a message queue of their own. A thread started here has its
// queue before the constructor returns, so messages posted to it at once are
// kept; any other thread gets its queue when it first takes, posts or sends a
// message or creates a window.

#include <cstdint>
#include <functional>
#include <thread>

namespace q72::platform {

// Numbers the threads of this process from 1; never reused while it lives.
using ThreadId = std::uint32_t;

ThreadId CurrentThreadId();

class Thread {
public:
    Thread() = default;
    explicit Thread(std::function<void()> body);
    // Joins a thread that was neither joined nor detached.
    ~Thread();
    Thread(Thread&&) noexcept = default;
    Thread& operator=(Thread&&) noexcept;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    ThreadId Id() const { return id_; }
    bool Joinable() const { return thread_.joinable(); }
    void Join();
    // Lets the thread run on alone; it ends with its body or with the process.
    void Detach();

private:
    ThreadId id_ = 0;
    std::thread thread_;
};

}  // namespace q72::platform
