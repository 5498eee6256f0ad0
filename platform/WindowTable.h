#pragma once
// Every window of this process by handle: its object, names, parent and
// children and the queue of its thread. Handles are looked up at every
// delivery, so a message to a window that is gone is dropped, never
// dereferenced.

#include "platform/ThreadQueue.h"
#include "platform/Window.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace q72::platform {

class WindowTable {
public:
    struct Entry {
        Window* Object = nullptr;
        std::shared_ptr<ThreadQueue> Queue;
    };

    static WindowTable& Instance();

    bool IsLocal(WindowHandle window) const { return window.Process() == process_; }

    // Creation and destruction on the calling thread (Window::Create, Window::Destroy).
    bool Create(Window& window, const CreateParameters& parameters);
    void Destroy(Window& window);
    // The thread ended; its windows go without messages.
    void ForgetThread(ThreadId thread);

    std::optional<Entry> Find(WindowHandle window);
    WindowHandle FindTopLevel(bool byName, std::string_view text);
    WindowHandle Parent(WindowHandle window);
    std::vector<WindowHandle> Children(WindowHandle window);
    std::string Name(WindowHandle window);
    std::string ClassName(WindowHandle window);
    bool SetName(WindowHandle window, std::string_view name);
    ThreadId Thread(WindowHandle window);

    // Hands a message from another process or thread to the window's thread.
    bool DeliverPosted(const Message& message);
    // The thread the message went to; 0 when the window is gone (it is then answered 0).
    ThreadId DeliverSent(SentMessage message);

private:
    struct Record {
        Window* Object = nullptr;
        std::string ClassName;
        std::string Name;
        WindowHandle Parent;
        std::vector<WindowHandle> Children;
        std::shared_ptr<ThreadQueue> Queue;
        bool Destroying = false;
    };

    WindowTable();
    Record* Lookup(WindowHandle window);
    void Remove(WindowHandle window);
    // Tells other processes about the top-level windows; called without the lock.
    void Publish();

    const std::uint32_t process_;
    std::mutex mutex_;
    std::mutex publishMutex_;
    std::uint32_t lastSerial_;
    std::unordered_map<WindowHandle, Record> records_;
};

}  // namespace q72::platform
