#pragma once
// Shared pieces of the device host's tests: records built in a line, peers and
// desktop that remember what they were asked, and a thread that stands in for
// the window thread.

#include "common/KeyRecord.h"
#include "host/Desktop.h"
#include "host/HostPeers.h"
#include "platform/Clock.h"
#include "platform/Thread.h"
#include "platform/test/TestClock.h"
#include "tests/support/MacroEvents.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace q72::test {

KeyRecord MacroRecord(std::uint8_t key, LoopType loop, std::initializer_list<MacroEvent> events,
                      std::uint16_t fixDelay = 0, std::uint16_t loopNumber = 1);
KeyRecord SingleKeyRecord(std::uint8_t key, std::uint8_t virtualKey);

struct PeerMessage {
    std::chrono::milliseconds at;
    std::string to;
    std::uint32_t message;
    std::uint64_t w;
    std::int64_t l;
    friend bool operator==(const PeerMessage&, const PeerMessage&) = default;
};

class RecordingPeers final : public HostPeers {
public:
    explicit RecordingPeers(platform::Clock& clock) : clock_(clock) {}
    void TellHostApp(platform::MessageId message, platform::WParam w, platform::LParam l) override
    {
        Add("host", message, w, l);
    }
    void PostToTray(platform::MessageId message, platform::WParam w, platform::LParam l) override
    {
        Add("tray", message, w, l);
    }
    void CloseDisplay() override { Add("display", 0x0010, 0, 0); }
    std::vector<PeerMessage> Messages() const
    {
        std::lock_guard lock(mutex_);
        return messages_;
    }
    void Clear()
    {
        std::lock_guard lock(mutex_);
        messages_.clear();
    }

private:
    void Add(std::string to, std::uint32_t message, std::uint64_t w, std::int64_t l)
    {
        std::lock_guard lock(mutex_);
        messages_.push_back({std::chrono::milliseconds(clock_.Now()), std::move(to), message, w, l});
    }
    platform::Clock& clock_;
    mutable std::mutex mutex_;
    std::vector<PeerMessage> messages_;
};

class RecordingDesktop final : public Desktop {
public:
    void LockWorkstation() override
    {
        std::lock_guard lock(mutex_);
        actions_.push_back("lock");
    }
    void Launch(const std::u16string& path) override
    {
        std::lock_guard lock(mutex_);
        actions_.push_back("launch " + std::string(path.begin(), path.end()));
    }
    std::vector<std::string> Actions() const
    {
        std::lock_guard lock(mutex_);
        return actions_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> actions_;
};

// Waits (in real time, at most 5 s) until `count` threads wait on the clock, so
// that the clock knows them before a test moves it.
bool WaitForWaitingThreads(platform::TestClock& clock, std::size_t count);

// Runs jobs one after another on a thread with a message queue, and
// dispatches the messages of the windows it creates, as a window thread does.
class JobThread {
public:
    JobThread();
    ~JobThread();
    void Run(std::function<void()> job);

private:
    std::mutex mutex_;
    std::deque<std::function<void()>> jobs_;
    std::atomic<bool> stopping_{false};
    platform::Thread thread_;
};

}  // namespace q72::test
