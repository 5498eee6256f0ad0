#include "platform/MessageLoop.h"

#include "platform/SendWait.h"
#include "platform/ThreadQueue.h"
#include "platform/WindowTable.h"

#include <vector>

namespace q72::platform {

namespace {

struct DescriptorWatch {
    WatchId Id = 0;
    int Descriptor = -1;
    std::function<void()> OnReadable;
};

struct IdleHandler {
    WatchId Id = 0;
    std::function<bool()> Work;
};

// The backend hooks of this thread's loop; only its own thread touches them.
struct LoopHooks {
    WatchId LastId = 0;
    std::vector<DescriptorWatch> Watches;
    std::vector<IdleHandler> IdleHandlers;
};

thread_local LoopHooks hooks;

// Runs the idle work once; true while some of it wants to run again.
bool RunIdleWork()
{
    bool more = false;
    // A handler may add or remove handlers while it runs.
    const auto handlers = hooks.IdleHandlers;
    for (const auto& handler : handlers) {
        more = handler.Work() || more;
    }
    return more;
}

void WaitAndServeDescriptors(ThreadQueue& queue, std::optional<Tick> deadline)
{
    std::vector<WatchedDescriptor> descriptors;
    for (const auto& watch : hooks.Watches) {
        descriptors.push_back({watch.Descriptor, false});
    }
    if (queue.Wait(deadline, descriptors) != WakeReason::Readable) {
        return;
    }
    const auto watches = hooks.Watches;
    for (std::size_t i = 0; i < watches.size(); ++i) {
        if (descriptors[i].Readable) {
            watches[i].OnReadable();
        }
    }
}

// One pass of taking a message; nullopt when nothing is there yet.
std::optional<bool> TryTake(ThreadQueue& queue, Message& message, RemoveMessage remove)
{
    HandlePendingSends(queue);
    switch (queue.TakePosted(message, remove)) {
    case ThreadQueue::Take::Message: return true;
    case ThreadQueue::Take::Quit: return false;
    case ThreadQueue::Take::Nothing: break;
    }
    return std::nullopt;
}

}  // namespace

bool GetMessage(Message& message)
{
    auto queue = ThreadQueue::Current();
    for (;;) {
        if (auto taken = TryTake(*queue, message, RemoveMessage::Yes)) {
            return *taken;
        }
        if (RunIdleWork()) {
            // More idle work waits: only look for new messages, do not sleep.
            WaitAndServeDescriptors(*queue, Clock::Current().Now());
            continue;
        }
        WaitAndServeDescriptors(*queue, queue->NextTimerDeadline());
    }
}

bool PeekMessage(Message& message, RemoveMessage remove)
{
    auto queue = ThreadQueue::Current();
    if (auto taken = TryTake(*queue, message, remove)) {
        // WM_QUIT is a message too when peeking.
        return true;
    }
    return false;
}

void WaitMessage(std::optional<Tick> deadline)
{
    auto queue = ThreadQueue::Current();
    HandlePendingSends(*queue);
    // Messages already queued (perhaps only peeked at) need no waiting.
    if (queue->HasPosted()) {
        return;
    }
    std::optional<Tick> next = queue->NextTimerDeadline();
    if (deadline && (!next || *deadline < *next)) {
        next = deadline;
    }
    WaitAndServeDescriptors(*queue, next);
}

LResult DispatchMessage(const Message& message)
{
    if (!message.Window) {
        return 0;
    }
    auto entry = WindowTable::Instance().Find(message.Window);
    if (!entry || entry->Queue->Thread() != CurrentThreadId()) {
        return 0;
    }
    return entry->Object->HandleMessage(message.Id, message.W, message.L);
}

void PostQuitMessage(int exitCode)
{
    ThreadQueue::Current()->Quit(exitCode);
}

int RunMessageLoop()
{
    Message message;
    while (GetMessage(message)) {
        DispatchMessage(message);
    }
    return static_cast<int>(message.W);
}

WatchId WatchDescriptor(int descriptor, std::function<void()> onReadable)
{
    const WatchId id = ++hooks.LastId;
    hooks.Watches.push_back({id, descriptor, std::move(onReadable)});
    return id;
}

void UnwatchDescriptor(WatchId watch)
{
    std::erase_if(hooks.Watches, [&](const DescriptorWatch& w) { return w.Id == watch; });
}

WatchId AddIdleHandler(std::function<bool()> work)
{
    const WatchId id = ++hooks.LastId;
    hooks.IdleHandlers.push_back({id, std::move(work)});
    return id;
}

void RemoveIdleHandler(WatchId handler)
{
    std::erase_if(hooks.IdleHandlers, [&](const IdleHandler& h) { return h.Id == handler; });
}

}  // namespace q72::platform
