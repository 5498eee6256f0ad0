#pragma once
// A window: a handle that messages are addressed to and an object that
// handles them on the thread that created it. Top-level windows (no parent)
// can be found and messaged by every process of this user; child windows share
// the same handles and queues. A derived class handles its messages with one
// switch in WindowProc and passes the rest to DefaultWindowProc.

#include "platform/Messages.h"

#include <chrono>
#include <optional>
#include <string>

namespace q72::platform {

using TimerId = std::uint64_t;

struct CreateParameters {
    std::string ClassName;
    std::string Name;
    WindowHandle Parent;   // null for a top-level window
    void* Data = nullptr;  // for the creator's own use while WM_CREATE is handled
};

class Window {
public:
    Window();
    // Destroys a window that is still alive. A derived class whose handlers must
    // see WM_DESTROY destroys the window in its own destructor or before.
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Creates the window on the calling thread and sends it WM_CREATE with the
    // second parameter pointing at `parameters`. An answer of -1 fails the
    // creation: the window is gone again (WM_DESTROY included) and this returns false.
    bool Create(const CreateParameters& parameters);
    // Sends WM_DESTROY to the window, then destroys its children the same way;
    // afterwards the handle finds nothing. Only on the window's own thread.
    void Destroy();

    WindowHandle Handle() const { return handle_; }
    bool IsCreated() const { return static_cast<bool>(handle_); }

    // Timers deliver WM_TIMER (first parameter the id) on the window's thread,
    // periodically against fixed deadlines; setting an id again restarts it.
    bool SetTimer(TimerId id, std::chrono::milliseconds period);
    bool KillTimer(TimerId id);

    // Runs one message through PreviewMessage and WindowProc; used by dispatch.
    LResult HandleMessage(MessageId id, WParam w, LParam l);

protected:
    // Looks at a message before the ordinary dispatch; an answer ends its
    // handling there, no answer lets it go on to WindowProc.
    virtual std::optional<LResult> PreviewMessage(MessageId id, WParam w, LParam l);
    virtual LResult WindowProc(MessageId id, WParam w, LParam l);
    // Default processing: WM_CLOSE destroys the window; everything else answers 0.
    LResult DefaultWindowProc(MessageId id, WParam w, LParam l);
    // Called once the window is gone and its handle finds nothing any more;
    // the last call on the object, so an object that owns itself may delete
    // itself here (and nowhere earlier in its destruction).
    virtual void OnFinalDestroy() {}

private:
    friend class WindowTable;
    WindowHandle handle_;
};

}  // namespace q72::platform
