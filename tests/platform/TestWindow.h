/*
 * WindowThread builds a TestWindow on its own thread, waits for the handle to exist before its
 * constructor returns, and runs the message loop until the window is destroyed. Each message is
 * recorded under the window's mutex with its thread and time, then offered to the handler. If the
 * handler gives no answer, the message goes to default processing. Tests read the record from any
 * thread through copies.
 */
#pragma once
// A window for tests: records every message it handles (on which thread) and
// answers through a replaceable handler.

#include "platform/MessageLoop.h"
#include "platform/Messaging.h"
#include "platform/Thread.h"
#include "platform/Window.h"

#include <functional>
#include <future>
#include <mutex>
#include <vector>

namespace q72::platform::testing {

struct HandledMessage {
    MessageId Id = 0;
    WParam W = 0;
    LParam L = 0;
    ThreadId Thread = 0;
    Tick Time = 0;
};

class TestWindow : public Window {
public:
    using Handler = std::function<std::optional<LResult>(MessageId, WParam, LParam)>;

    ~TestWindow() override { Destroy(); }

    bool CreateTopLevel(std::string className, std::string name = {})
    {
        return Create(CreateParameters{std::move(className), std::move(name), {}, nullptr});
    }

    void SetHandler(Handler handler)
    {
        std::lock_guard lock(mutex_);
        handler_ = std::move(handler);
    }

    std::vector<HandledMessage> Handled()
    {
        std::lock_guard lock(mutex_);
        return handled_;
    }

    // The default cut at WM_USER leaves out system messages, keeping only ids from WM_USER up.
    std::vector<MessageId> HandledIds(MessageId atLeast = WM_USER)
    {
        std::vector<MessageId> ids;
        for (const auto& message : Handled()) {
            if (message.Id >= atLeast) {
                ids.push_back(message.Id);
            }
        }
        return ids;
    }

protected:
    LResult WindowProc(MessageId id, WParam w, LParam l) override
    {
        // The handler is copied under the lock and called outside it. A handler can therefore call
        // SetHandler or Handled without deadlocking on the non-recursive mutex.
        Handler handler;
        {
            std::lock_guard lock(mutex_);
            handled_.push_back({id, w, l, CurrentThreadId(), Clock::Current().Now()});
            handler = handler_;
        }
        if (handler) {
            if (auto answer = handler(id, w, l)) {
                return *answer;
            }
        }
        return DefaultWindowProc(id, w, l);
    }

private:
    std::mutex mutex_;
    Handler handler_;
    std::vector<HandledMessage> handled_;
};

// A top-level window living on a thread of its own, running the message loop
// until the window is destroyed.
class WindowThread {
public:
    explicit WindowThread(std::string name, TestWindow::Handler handler = {})
    {
        std::promise<WindowHandle> created;
        auto handle = created.get_future();
        // Capturing created by reference is sound because the constructor blocks on the future
        // until the thread has called set_value.
        thread_ = Thread([this, name, handler, &created] {
            window_.SetHandler([handler](MessageId id, WParam w, LParam l) -> std::optional<LResult> {
                // Posting quit on WM_DESTROY ends RunMessageLoop, which lets the Join in the
                // destructor return after its WM_CLOSE.
                if (id == WM_DESTROY) {
                    PostQuitMessage(0);
                }
                return handler ? handler(id, w, l) : std::nullopt;
            });
            window_.CreateTopLevel("WindowThread", name);
            created.set_value(window_.Handle());
            RunMessageLoop();
        });
        handle_ = handle.get();
    }
    ~WindowThread()
    {
        PostMessage(handle_, WM_CLOSE);
        thread_.Join();
    }

    WindowHandle Handle() const { return handle_; }
    ThreadId Id() const { return thread_.Id(); }
    TestWindow& Window() { return window_; }

private:
    // window_ is declared before thread_, so it exists before the thread starts and is destroyed
    // only after the thread has been joined.
    TestWindow window_;
    WindowHandle handle_;
    Thread thread_;
};

}  // namespace q72::platform::testing
