#pragma once
// A thread waiting for the answer to a message it sent. While it waits it
// handles the messages sent to its own windows, so two threads (or processes)
// that send to each other at the same moment both get their answers.

#include "platform/ThreadQueue.h"

#include <memory>
#include <optional>

namespace q72::platform {

class SendWait {
public:
    SendWait();

    // To be called once with the answer, from any thread.
    std::function<void(LResult)> Completion();
    // The answer, or nothing when the deadline passed first.
    std::optional<LResult> Until(std::optional<Tick> deadline);

private:
    struct Answer;
    std::shared_ptr<ThreadQueue> queue_;
    std::shared_ptr<Answer> answer_;
};

// Handles every message sent to the calling thread's windows that waits in its queue.
void HandlePendingSends(ThreadQueue& queue);

}  // namespace q72::platform
