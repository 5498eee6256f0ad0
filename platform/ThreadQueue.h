#pragma once
// The message queue of one thread: sent messages waiting for an answer,
// posted messages, the quit request and the thread's timers, with the wake-up
// signal that its loop waits on. Any thread may add to it; only its own
// thread takes from it.

#include "platform/Clock.h"
#include "platform/MessageLoop.h"
#include "platform/Messages.h"
#include "platform/Thread.h"
#include "platform/Window.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace q72::platform {

// A message that a sender waits on; Reply is called exactly once, with 0 when
// the message could not be handled.
struct SentMessage {
    WindowHandle Window;
    MessageId Id = 0;
    WParam W = 0;
    LParam L = 0;
    std::function<void(LResult)> Reply;
};

class ThreadQueue {
public:
    explicit ThreadQueue(ThreadId thread);
    // Answers every sent message still waiting with 0, so no sender waits for
    // a thread that has ended.
    ~ThreadQueue();
    ThreadQueue(const ThreadQueue&) = delete;
    ThreadQueue& operator=(const ThreadQueue&) = delete;

    // The calling thread's queue, made on first use.
    static std::shared_ptr<ThreadQueue> Current();
    // The queue of a living thread of this process.
    static std::shared_ptr<ThreadQueue> Find(ThreadId thread);
    // Gives a new thread the identity and queue its creator prepared for it.
    static std::shared_ptr<ThreadQueue> Prepare();
    static void Adopt(std::shared_ptr<ThreadQueue> queue);

    ThreadId Thread() const { return thread_; }

    // False (and for a send an answer of 0) once the thread has ended.
    bool Post(const Message& message);
    // A post from another process, tagged with its connection; false also when
    // that connection already has `limit` posts waiting here, so that one flooding
    // peer cannot grow the queue without end or crowd out the others.
    bool PostFrom(std::uint64_t source, std::size_t limit, const Message& message);
    void Send(SentMessage message);
    // The thread has ended: answers what waits and refuses what comes.
    void Close();
    void Quit(int exitCode);
    void SetTimer(WindowHandle window, TimerId id, Tick period);
    bool KillTimer(WindowHandle window, TimerId id);
    void KillTimers(WindowHandle window);

    // Owner thread only.
    std::optional<SentMessage> TakeSent();
    enum class Take { Message, Quit, Nothing };
    Take TakePosted(Message& message, RemoveMessage remove);
    // A posted message or a quit request waits.
    bool HasPosted();
    // The deadline of the next timer, if any.
    std::optional<Tick> NextTimerDeadline();
    WakeReason Wait(std::optional<Tick> deadline, std::span<WatchedDescriptor> descriptors = {});
    void Raise();

private:
    struct Timer {
        WindowHandle Window;
        TimerId Id = 0;
        Tick Period = 0;
        Tick Deadline = 0;
    };

    struct Posted {
        Message Posted;
        std::uint64_t Source = 0;  // 0 for this process
    };

    bool Append(const Message& message, std::uint64_t source);
    void Wake();
    WakeSignal& Signal();
    std::shared_ptr<WakeSignal> SignalToWaitOn();

    const ThreadId thread_;
    std::mutex mutex_;
    std::deque<SentMessage> sent_;
    std::deque<Posted> posted_;
    std::unordered_map<std::uint64_t, std::size_t> waitingFrom_;
    std::vector<Timer> timers_;
    std::optional<int> quitCode_;
    bool closed_ = false;
    std::uint64_t signalClock_ = 0;
    std::shared_ptr<WakeSignal> signal_;
};

}  // namespace q72::platform
