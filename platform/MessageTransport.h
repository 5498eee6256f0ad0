#pragma once
// Carries window messages to the windows of other processes of this user and
// publishes this process's top-level windows so that others find them. The
// window system calls it only for handles that are not its own; the backend
// hands incoming messages to WindowTable.

#include "platform/Clock.h"
#include "platform/Messages.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace q72::platform {

// Whether a message may come in from another process. Inside a process some
// standard messages hand over memory (WM_SETTEXT's text, WM_PAINT's canvas,
// WM_NOTIFY's header...); from outside such a parameter is only a number that a
// receiver would follow into its own memory, so those messages are dropped at
// the boundary. WM_COPYDATA crosses with its bytes, which the transport carries.
bool MayCrossProcesses(MessageId id);

// What the transport refused from other processes since it started.
struct TransportCounters {
    std::uint64_t DroppedMessages = 0;    // pointer-carrying messages from outside
    std::uint64_t DroppedPosts = 0;       // posts over a peer's share of a queue
    std::uint64_t DroppedSends = 0;       // sends over a peer's share, answered 0 at once
    std::uint64_t ClosedConnections = 0;  // malformed, unread, over budget or over the count
};

struct PublishedWindow {
    WindowHandle Handle;
    std::string ClassName;
    std::string Name;
};

class MessageTransport {
public:
    using Completion = std::function<void(LResult)>;
    enum class FindBy { Name, ClassName };

    static MessageTransport& Instance();
    virtual ~MessageTransport() = default;

    // Replaces the list of this process's top-level windows that others see.
    virtual void Publish(std::vector<PublishedWindow> windows) = 0;
    // A top-level window of another living process, null when there is none.
    virtual WindowHandle Find(FindBy by, std::string_view text) = 0;
    virtual bool Exists(WindowHandle window) = 0;

    virtual bool Post(WindowHandle window, MessageId id, WParam w, LParam l) = 0;
    // Starts a send; `done` is called once, from any thread, with the answer, or
    // with 0 when the peer goes away first. Answers an id for Abandon, or 0 when
    // the message could not leave or the window is hung (then `done` is never
    // called).
    virtual std::uint64_t StartSend(WindowHandle window, MessageId id, WParam w, LParam l, const CopyData* copyData,
                                    Completion done) = 0;
    // The sender stopped waiting: the window counts as hung, and later sends to
    // it answer 0 at once, until the late answer shows that it runs again.
    virtual void Abandon(std::uint64_t send) = 0;

    virtual MessageId Register(std::string_view name) = 0;

    // Waits on the calling thread's signal as WakeSignal::Wait does, and
    // meanwhile reads on this thread the connections that carry what it waits
    // for (answers to its sends, messages to its windows), so that they need no
    // hand-over from the transport's own thread. What it read is in the queues
    // when it returns; Readable then may mean that none of `descriptors` is.
    virtual WakeReason Wait(WakeSignal& signal, std::optional<Tick> deadline,
                            std::span<WatchedDescriptor> descriptors) = 0;

    virtual TransportCounters Counters() = 0;
};

}  // namespace q72::platform
