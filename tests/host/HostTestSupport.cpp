/*
 * Builds key records for the host tests and runs a job thread that stands in for a window thread.
 * Run queues a job under the mutex and posts RunJobs. On that message the thread drains the queue,
 * running each job outside the lock, and it dispatches every other message to windows that earlier
 * jobs created. The destructor sets stopping_ before its last post, so the loop ends after that
 * final drain.
 */
#include "HostTestSupport.h"

#include "platform/MessageLoop.h"
#include "platform/Messaging.h"

#include <thread>

namespace q72::test {
namespace {

constexpr platform::MessageId RunJobs = platform::WM_APP + 1;

}  // namespace

bool WaitForWaitingThreads(platform::TestClock& clock, std::size_t count)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Polls with yield rather than sleeping, so the test can move the clock soon after the last
    // thread starts waiting.
    while (clock.WaitingThreads() < count) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::yield();
    }
    return true;
}

KeyRecord MacroRecord(std::uint8_t key, LoopType loop, std::initializer_list<MacroEvent> events, std::uint16_t fixDelay,
                      std::uint16_t loopNumber)
{
    KeyRecord record = DefaultKeyRecord(key);
    record.ButtonFunction = static_cast<std::uint8_t>(ButtonFunction::Macro);
    record.LoopType = static_cast<std::uint8_t>(loop);
    record.FixMacroDelay = fixDelay;
    record.LoopNumber = loopNumber;
    std::size_t i = 0;
    // Events fill MacroInfo from slot 0 in order, and later slots keep DefaultKeyRecord's values.
    for (const auto& event : events) record.MacroInfo[i++] = event;
    return record;
}

KeyRecord SingleKeyRecord(std::uint8_t key, std::uint8_t virtualKey)
{
    KeyRecord record = DefaultKeyRecord(key);
    record.ButtonFunction = static_cast<std::uint8_t>(ButtonFunction::SingleKey);
    record.MacroInfo[0] = {virtualKey, 0, 0};
    return record;
}

JobThread::JobThread()
    : thread_([this] {
          // A window that ends the loop on its destruction does not end this
          // thread: later jobs may create another window.
          platform::Message message;
          while (!stopping_) {
              if (!platform::GetMessage(message) || message.Id == platform::WM_QUIT) continue;
              if (message.Id != RunJobs) {
                  platform::DispatchMessage(message);
                  continue;
              }
              // One message drains every queued job, so the messages posted by earlier Run calls
              // may find the queue empty and break at once. A job may call Run itself, because the
              // lock is released before the job runs.
              for (;;) {
                  std::function<void()> job;
                  {
                      std::lock_guard lock(mutex_);
                      if (jobs_.empty()) break;
                      job = std::move(jobs_.front());
                      jobs_.pop_front();
                  }
                  job();
              }
          }
      })
{}

JobThread::~JobThread()
{
    stopping_ = true;
    platform::PostThreadMessage(thread_.Id(), RunJobs);
    thread_.Join();
}

void JobThread::Run(std::function<void()> job)
{
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    platform::PostThreadMessage(thread_.Id(), RunJobs);
}

}  // namespace q72::test
