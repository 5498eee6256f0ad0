/*
 * Starts a thread whose message queue and id exist before the constructor returns. The queue is
 * made on the creating thread and handed to the new thread, which adopts it before it runs its
 * body. Join, Detach, the destructor and move assignment each act only on a joinable thread.
 */
#include "platform/Thread.h"

#include "platform/ThreadQueue.h"

namespace q72::platform {

Thread::Thread(std::function<void()> body)
{
    // Prepared here rather than in the new thread, so id_ is valid at once and posts made right
    // after construction are kept.
    auto queue = ThreadQueue::Prepare();
    id_ = queue->Thread();
    thread_ = std::thread([queue = std::move(queue), body = std::move(body)]() mutable {
        // Adopt must come before body so the body's CurrentThreadId and ThreadQueue::Current
        // return the prepared id and queue.
        ThreadQueue::Adopt(std::move(queue));
        body();
    });
}

Thread::~Thread()
{
    if (thread_.joinable()) {
        thread_.join();
    }
}

Thread& Thread::operator=(Thread&& other) noexcept
{
    if (this != &other) {
        // Joins the thread this object still owns before taking over another one.
        if (thread_.joinable()) {
            thread_.join();
        }
        id_ = other.id_;
        thread_ = std::move(other.thread_);
    }
    return *this;
}

void Thread::Join()
{
    if (thread_.joinable()) {
        thread_.join();
    }
}

void Thread::Detach()
{
    if (thread_.joinable()) {
        thread_.detach();
    }
}

}  // namespace q72::platform
