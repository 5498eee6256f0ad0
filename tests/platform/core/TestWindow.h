/*
 * Records every message WindowProc receives, together with the receiving thread and the clock's
 * current tick, and answers through a handler that can be replaced at any time. When no handler is
 * set or it returns nullopt, DefaultWindowProc answers. One mutex guards both the record and the
 * handler, so a test thread can read Handled() while the window's thread dispatches.
 */
#pragma once
// A window for tests: records every message it handles (on which thread) and
// answers through a replaceable handler.

#include "platform/Messaging.h"
#include "platform/Window.h"

#include <functional>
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

    // Destroys the window before the members the handler may use go away.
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

    // The default floor of WM_USER skips system messages such as WM_CREATE.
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
        Handler handler;
        {
            std::lock_guard lock(mutex_);
            handled_.push_back({id, w, l, CurrentThreadId(), Clock::Current().Now()});
            // The handler is copied under the lock and called after it is released. A handler can
            // therefore call SetHandler or Handled, or send messages that re-enter WindowProc,
            // without blocking on the non-recursive mutex.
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

}  // namespace q72::platform::testing
