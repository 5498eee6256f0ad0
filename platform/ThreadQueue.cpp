#include "platform/ThreadQueue.h"

#include "platform/MessageTransport.h"
#include "platform/WindowTable.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>

namespace q72::platform {

namespace {

std::atomic<ThreadId> lastThreadId{0};

struct Registry {
    std::mutex Mutex;
    std::unordered_map<ThreadId, std::weak_ptr<ThreadQueue>> Queues;
};

Registry& Queues()
{
    // Never destroyed: threads may still end while the process exits.
    static auto* registry = new Registry;
    return *registry;
}

// Closes the thread's queue and forgets its windows when the thread ends.
struct CurrentThread {
    ThreadId Id = 0;
    std::shared_ptr<ThreadQueue> Queue;
    ~CurrentThread()
    {
        if (Queue) {
            WindowTable::Instance().ForgetThread(Id);
            Queue->Close();
        }
    }
};

thread_local CurrentThread currentThread;

// The queue whose thread is inside its wait, reading its connections.
thread_local const ThreadQueue* waitingQueue = nullptr;

std::shared_ptr<ThreadQueue> MakeQueue(ThreadId id)
{
    auto queue = std::make_shared<ThreadQueue>(id);
    Registry& registry = Queues();
    std::lock_guard lock(registry.Mutex);
    registry.Queues[id] = queue;
    return queue;
}

}  // namespace

ThreadId CurrentThreadId()
{
    if (currentThread.Id == 0) {
        currentThread.Id = ++lastThreadId;
    }
    return currentThread.Id;
}

ThreadQueue::ThreadQueue(ThreadId thread) : thread_(thread) {}

ThreadQueue::~ThreadQueue()
{
    Close();
    Registry& registry = Queues();
    std::lock_guard lock(registry.Mutex);
    auto found = registry.Queues.find(thread_);
    if (found != registry.Queues.end() && found->second.expired()) {
        registry.Queues.erase(found);
    }
}

std::shared_ptr<ThreadQueue> ThreadQueue::Current()
{
    if (!currentThread.Queue) {
        currentThread.Queue = MakeQueue(CurrentThreadId());
    }
    return currentThread.Queue;
}

std::shared_ptr<ThreadQueue> ThreadQueue::Find(ThreadId thread)
{
    Registry& registry = Queues();
    std::lock_guard lock(registry.Mutex);
    auto found = registry.Queues.find(thread);
    return found != registry.Queues.end() ? found->second.lock() : nullptr;
}

std::shared_ptr<ThreadQueue> ThreadQueue::Prepare()
{
    return MakeQueue(++lastThreadId);
}

void ThreadQueue::Adopt(std::shared_ptr<ThreadQueue> queue)
{
    currentThread.Id = queue->Thread();
    currentThread.Queue = std::move(queue);
}

void ThreadQueue::Close()
{
    std::deque<SentMessage> waiting;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        waiting.swap(sent_);
        posted_.clear();
        waitingFrom_.clear();
        timers_.clear();
    }
    for (auto& message : waiting) {
        message.Reply(0);
    }
}

bool ThreadQueue::Post(const Message& message)
{
    std::lock_guard lock(mutex_);
    return Append(message, 0);
}

bool ThreadQueue::PostFrom(std::uint64_t source, std::size_t limit, const Message& message)
{
    std::lock_guard lock(mutex_);
    if (auto found = waitingFrom_.find(source); found != waitingFrom_.end() && found->second >= limit) {
        return false;
    }
    return Append(message, source);
}

bool ThreadQueue::Append(const Message& message, std::uint64_t source)
{
    // Caller holds mutex_.
    if (closed_) {
        return false;
    }
    posted_.push_back({message, source});
    if (source != 0) {
        ++waitingFrom_[source];
    }
    // The owner looks at the whole queue before it waits, so only the first
    // message of a burst needs to wake it.
    if (posted_.size() == 1) {
        Wake();
    }
    return true;
}

void ThreadQueue::Send(SentMessage message)
{
    {
        std::lock_guard lock(mutex_);
        if (!closed_) {
            sent_.push_back(std::move(message));
            Wake();
            return;
        }
    }
    message.Reply(0);
}

void ThreadQueue::Quit(int exitCode)
{
    std::lock_guard lock(mutex_);
    quitCode_ = exitCode;
    Signal().Raise();
}

void ThreadQueue::SetTimer(WindowHandle window, TimerId id, Tick period)
{
    std::lock_guard lock(mutex_);
    if (closed_) {
        return;
    }
    const Tick deadline = Clock::Current().Now() + period;
    auto found =
        std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.Window == window && t.Id == id; });
    if (found != timers_.end()) {
        found->Period = period;
        found->Deadline = deadline;
    } else {
        timers_.push_back({window, id, period, deadline});
    }
    Signal().Raise();
}

bool ThreadQueue::KillTimer(WindowHandle window, TimerId id)
{
    std::lock_guard lock(mutex_);
    auto found =
        std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.Window == window && t.Id == id; });
    if (found == timers_.end()) {
        return false;
    }
    timers_.erase(found);
    return true;
}

void ThreadQueue::KillTimers(WindowHandle window)
{
    std::lock_guard lock(mutex_);
    std::erase_if(timers_, [&](const Timer& t) { return t.Window == window; });
}

std::optional<SentMessage> ThreadQueue::TakeSent()
{
    std::lock_guard lock(mutex_);
    if (sent_.empty()) {
        return std::nullopt;
    }
    SentMessage message = std::move(sent_.front());
    sent_.pop_front();
    return message;
}

ThreadQueue::Take ThreadQueue::TakePosted(Message& message, RemoveMessage remove)
{
    std::lock_guard lock(mutex_);
    if (!posted_.empty()) {
        message = posted_.front().Posted;
        if (remove == RemoveMessage::Yes) {
            if (const std::uint64_t source = posted_.front().Source; source != 0) {
                auto found = waitingFrom_.find(source);
                if (--found->second == 0) {
                    waitingFrom_.erase(found);
                }
            }
            posted_.pop_front();
        }
        return Take::Message;
    }
    if (quitCode_) {
        message = Message{WindowHandle{}, WM_QUIT, static_cast<WParam>(*quitCode_), 0, Clock::Current().Now()};
        if (remove == RemoveMessage::Yes) {
            quitCode_.reset();
        }
        return Take::Quit;
    }
    if (timers_.empty()) {
        return Take::Nothing;
    }
    const Tick now = Clock::Current().Now();
    auto due = std::min_element(timers_.begin(), timers_.end(),
                                [](const Timer& a, const Timer& b) { return a.Deadline < b.Deadline; });
    if (due->Deadline > now) {
        return Take::Nothing;
    }
    message = Message{due->Window, WM_TIMER, due->Id, 0, now};
    if (remove == RemoveMessage::Yes) {
        // The next deadline follows the last one, not the delivery, so the timer
        // does not drift; periods missed while the thread was busy are skipped.
        due->Deadline += due->Period;
        if (due->Deadline <= now) {
            due->Deadline += ((now - due->Deadline) / due->Period + 1) * due->Period;
        }
    }
    return Take::Message;
}

bool ThreadQueue::HasPosted()
{
    std::lock_guard lock(mutex_);
    return !posted_.empty() || quitCode_.has_value();
}

std::optional<Tick> ThreadQueue::NextTimerDeadline()
{
    std::lock_guard lock(mutex_);
    std::optional<Tick> next;
    for (const Timer& timer : timers_) {
        next = next ? std::min(*next, timer.Deadline) : timer.Deadline;
    }
    return next;
}

WakeReason ThreadQueue::Wait(std::optional<Tick> deadline, std::span<WatchedDescriptor> descriptors)
{
    const auto signal = SignalToWaitOn();
    // A test clock wakes its waiters in steps of its own; only on the real one
    // does the thread read its connections while it waits.
    if (&Clock::Current() != &Clock::System()) {
        return signal->Wait(deadline, descriptors);
    }
    waitingQueue = this;
    const WakeReason reason = MessageTransport::Instance().Wait(*signal, deadline, descriptors);
    waitingQueue = nullptr;
    return reason;
}

void ThreadQueue::Raise()
{
    std::lock_guard lock(mutex_);
    Wake();
}

void ThreadQueue::Wake()
{
    // Caller holds mutex_. What the thread adds to its own queue while it
    // waits is seen as soon as the wait returns, without a wake-up.
    if (waitingQueue != this) {
        Signal().Raise();
    }
}

std::shared_ptr<WakeSignal> ThreadQueue::SignalToWaitOn()
{
    std::lock_guard lock(mutex_);
    Signal();
    return signal_;
}

WakeSignal& ThreadQueue::Signal()
{
    // A test may replace the clock after this thread first waited; the signal
    // follows the clock so that the thread wakes on the clock the test drives.
    Clock& clock = Clock::Current();
    if (signalClock_ != clock.Serial() || !signal_) {
        if (signal_) {
            // Frees a wait on the old signal so that it comes back to the new one.
            signal_->Raise();
        }
        signal_ = clock.CreateWakeSignal();
        signalClock_ = clock.Serial();
        // Whatever is queued must still wake the thread on the new signal.
        signal_->Raise();
    }
    return *signal_;
}

}  // namespace q72::platform
