/*
 * The waiter and the completion share one Answer. The completion stores the result under the
 * Answer's mutex and raises the waiter's queue. Until loops: it handles pending sends, checks for
 * the answer, checks the deadline, then waits on the queue. HandlePendingSends replies to each
 * message sent to the queue.
 */
#include "platform/SendWait.h"

#include "platform/WindowTable.h"

namespace q72::platform {

struct SendWait::Answer {
    std::mutex Mutex;
    std::optional<LResult> Result;
};

// The queue of the constructing thread is captured, so the SendWait must be made on the thread
// that will wait.
SendWait::SendWait() : queue_(ThreadQueue::Current()), answer_(std::make_shared<Answer>()) {}

std::function<void(LResult)> SendWait::Completion()
{
    // The lambda holds its own shared pointers, so the Answer and the queue stay alive for a
    // completion that comes after the waiter has timed out.
    return [answer = answer_, queue = queue_](LResult result) {
        {
            std::lock_guard lock(answer->Mutex);
            answer->Result = result;
        }
        queue->Raise();
    };
}

std::optional<LResult> SendWait::Until(std::optional<Tick> deadline)
{
    bool woken = false;
    for (;;) {
        HandlePendingSends(*queue_);
        {
            std::lock_guard lock(answer_->Mutex);
            if (answer_->Result) {
                // A wake-up taken here may have been meant for a posted message.
                if (woken) {
                    queue_->Raise();
                }
                return answer_->Result;
            }
        }
        if (deadline && Clock::Current().Now() >= *deadline) {
            return std::nullopt;
        }
        // woken stays true once any wait ended by Raised, so that wake-up can be passed on later.
        woken = queue_->Wait(deadline) == WakeReason::Raised || woken;
    }
}

void HandlePendingSends(ThreadQueue& queue)
{
    while (auto message = queue.TakeSent()) {
        auto entry = WindowTable::Instance().Find(message->Window);
        LResult result = 0;
        // A message whose window is gone or now belongs to another queue is still replied to with
        // 0, so its sender is not left waiting.
        if (entry && entry->Queue.get() == &queue) {
            result = entry->Object->HandleMessage(message->Id, message->W, message->L);
        }
        message->Reply(result);
    }
}

}  // namespace q72::platform
