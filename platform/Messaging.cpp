/*
 * Routes each message call by where its window lives. A null window becomes a thread message for
 * the caller's own queue, a window found local by the WindowTable is served through its thread's
 * queue, and any other window goes through the MessageTransport singleton to another process. A
 * send to a window of the calling thread calls its handler directly. A send to another thread or
 * process queues the message with a SendWait completion and blocks in SendWait::Until, which keeps
 * handling sends to the caller's own windows. Name, class, parent, thread and timer calls read
 * only the local table, while the find calls and IsWindow fall back to the transport.
 */
#include "platform/Messaging.h"

#include "platform/MessageTransport.h"
#include "platform/SendWait.h"
#include "platform/WindowTable.h"

namespace q72::platform {

namespace {

WindowTable& Table()
{
    return WindowTable::Instance();
}

MessageTransport& Transport()
{
    return MessageTransport::Instance();
}

// The CopyData pointer is handed to StartSend next to the raw LParam; a WM_COPYDATA whose LParam
// is null answers 0 without sending anything.
LResult SendToOtherProcess(WindowHandle window, MessageId id, WParam w, LParam l)
{
    const CopyData* copyData = id == WM_COPYDATA ? reinterpret_cast<const CopyData*>(l) : nullptr;
    if (id == WM_COPYDATA && copyData == nullptr) {
        return 0;
    }
    SendWait wait;
    const std::uint64_t send = Transport().StartSend(window, id, w, l, copyData, wait.Completion());
    // A send id of 0 is treated as a send that never started.
    if (send == 0) {
        return 0;
    }
    // The deadline is the current tick plus CrossProcessSendLimit's count, 5000.
    auto answer = wait.Until(Clock::Current().Now() + static_cast<Tick>(CrossProcessSendLimit.count()));
    if (!answer) {
        // On timeout the pending send is abandoned with the transport and the caller gets 0, the
        // same as for a missing window, so 0 cannot tell a timeout from a real answer of 0.
        Transport().Abandon(send);
        return 0;
    }
    return *answer;
}

}  // namespace

bool PostMessage(WindowHandle window, MessageId id, WParam w, LParam l)
{
    // The data of WM_COPYDATA lives only as long as the call that sends it.
    if (id == WM_COPYDATA) {
        return false;
    }
    // A null window turns into a thread message for the caller, so it fails when the calling
    // thread has no queue.
    if (!window) {
        return PostThreadMessage(CurrentThreadId(), id, w, l);
    }
    if (Table().IsLocal(window)) {
        return Table().DeliverPosted(Message{window, id, w, l, Clock::Current().Now()});
    }
    return Transport().Post(window, id, w, l);
}

LResult SendMessage(WindowHandle window, MessageId id, WParam w, LParam l)
{
    if (!window) {
        return 0;
    }
    if (!Table().IsLocal(window)) {
        return SendToOtherProcess(window, id, w, l);
    }
    auto entry = Table().Find(window);
    if (!entry) {
        return 0;
    }
    // On the window's own thread the handler runs at once, without a queue, so it may be entered
    // again from inside another handler.
    if (entry->Queue->Thread() == CurrentThreadId()) {
        return entry->Object->HandleMessage(id, w, l);
    }
    SendWait wait;
    entry->Queue->Send(SentMessage{window, id, w, l, wait.Completion()});
    // With no deadline the wait lasts until the receiving thread replies.
    return wait.Until(std::nullopt).value_or(0);
}

LResult SendCopyData(WindowHandle window, WindowHandle from, std::uint64_t identifier, std::span<const std::byte> bytes)
{
    // CopyData carries a 32-bit length, so larger data answers 0 without sending.
    if (bytes.size() > UINT32_MAX) {
        return 0;
    }
    const CopyData data{identifier, static_cast<std::uint32_t>(bytes.size()), bytes.data()};
    // The CopyData lives on this stack frame and SendMessage does not return before the answer or
    // the cross-process timeout; this is why PostMessage refuses WM_COPYDATA.
    return SendMessage(window, WM_COPYDATA, from.Value(), reinterpret_cast<LParam>(&data));
}

bool PostThreadMessage(ThreadId thread, MessageId id, WParam w, LParam l)
{
    // The caller's own queue comes from ThreadQueue::Current, any other from a lookup by id; a
    // null queue gives false.
    auto queue = thread == CurrentThreadId() ? ThreadQueue::Current() : ThreadQueue::Find(thread);
    return queue && queue->Post(Message{WindowHandle{}, id, w, l, Clock::Current().Now()});
}

WindowHandle FindWindowByName(std::string_view name)
{
    // The first argument picks the field: true matches window names here, false matches class
    // names in FindWindowByClass.
    if (WindowHandle local = Table().FindTopLevel(true, name)) {
        return local;
    }
    return Transport().Find(MessageTransport::FindBy::Name, name);
}

WindowHandle FindWindowByClass(std::string_view className)
{
    if (WindowHandle local = Table().FindTopLevel(false, className)) {
        return local;
    }
    return Transport().Find(MessageTransport::FindBy::ClassName, className);
}

bool IsWindow(WindowHandle window)
{
    if (!window) {
        return false;
    }
    // A local handle is checked against the table, any other handle is asked of the transport.
    return Table().IsLocal(window) ? Table().Find(window).has_value() : Transport().Exists(window);
}

bool DestroyWindow(WindowHandle window)
{
    auto entry = Table().Find(window);
    // Only the thread that owns the window's queue may destroy it.
    if (!entry || entry->Queue->Thread() != CurrentThreadId()) {
        return false;
    }
    entry->Object->Destroy();
    return true;
}

Window* WindowFromHandle(WindowHandle window)
{
    auto entry = Table().Find(window);
    return entry ? entry->Object : nullptr;
}

WindowHandle GetParent(WindowHandle window)
{
    return Table().Parent(window);
}

std::vector<WindowHandle> GetChildren(WindowHandle window)
{
    return Table().Children(window);
}

std::string GetWindowName(WindowHandle window)
{
    return Table().Name(window);
}

std::string GetClassName(WindowHandle window)
{
    return Table().ClassName(window);
}

bool SetWindowName(WindowHandle window, std::string_view name)
{
    return Table().SetName(window, name);
}

ThreadId GetWindowThreadId(WindowHandle window)
{
    return Table().Thread(window);
}

// A period of 0 ms or a negative one is set as 1 tick.
bool SetTimer(WindowHandle window, TimerId id, std::chrono::milliseconds period)
{
    auto entry = Table().Find(window);
    if (!entry) {
        return false;
    }
    // A zero period would make the timer due all the time and starve the loop.
    entry->Queue->SetTimer(window, id, static_cast<Tick>(std::max<std::int64_t>(period.count(), 1)));
    return true;
}

bool KillTimer(WindowHandle window, TimerId id)
{
    auto entry = Table().Find(window);
    return entry && entry->Queue->KillTimer(window, id);
}

MessageId RegisterWindowMessage(std::string_view name)
{
    // An empty name answers 0 without asking the transport.
    if (name.empty()) {
        return 0;
    }
    return Transport().Register(name);
}

}  // namespace q72::platform
