#pragma once
// Carries window messages to the windows of other processes of this user and
// publishes this process's top-level windows so that others find them. The
// window system calls it only for handles that are not its own; the backend
// hands incoming messages to WindowTable.

#include "platform/Messages.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace q72::platform {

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
    // the message could not leave (then `done` is never called).
    virtual std::uint64_t StartSend(WindowHandle window, MessageId id, WParam w, LParam l, const CopyData* copyData,
                                    Completion done) = 0;
    // The sender stopped waiting; a late answer is dropped.
    virtual void Abandon(std::uint64_t send) = 0;

    virtual MessageId Register(std::string_view name) = 0;
};

}  // namespace q72::platform
