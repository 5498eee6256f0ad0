// What the device host tells the host application: in order, and without the
// teller ever waiting on the host application.

#include "HostTestSupport.h"

#include "common/MessageCatalogue.h"
#include "host/WindowPeers.h"
#include "platform/Window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>

namespace q72 {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

// Stands in for the host application with the plug-in loaded; its answer to
// the first probe can be held back until the test lets it go.
class HostApplicationStandIn final : public platform::Window {
public:
    struct Heard {
        platform::MessageId Message;
        platform::WParam W;
        platform::LParam L;
        friend bool operator==(const Heard&, const Heard&) = default;
    };

    void HoldFirstProbe()
    {
        std::lock_guard lock(mutex_);
        holding_ = true;
    }
    void LetGo()
    {
        {
            std::lock_guard lock(mutex_);
            holding_ = false;
        }
        changed_.notify_all();
    }
    // Waits (at most 10 s) until `count` messages were heard.
    std::vector<Heard> WaitFor(std::size_t count)
    {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, 10s, [&] { return heard_.size() >= count; });
        return heard_;
    }
    bool HeldTooLong() const { return heldTooLong_; }

protected:
    platform::LResult WindowProc(platform::MessageId id, platform::WParam w, platform::LParam l) override
    {
        std::unique_lock lock(mutex_);
        if (id == message::ProbePlugIn) {
            // A teller that waited for this answer would never let it go: give up
            // after a while and say so, rather than hang the test.
            heldTooLong_ |= !changed_.wait_for(lock, 10s, [this] { return !holding_; });
            holding_ = false;
            return ProbeAnswer;
        }
        if (id < platform::WM_USER) return DefaultWindowProc(id, w, l);
        heard_.push_back({id, w, l});
        changed_.notify_all();
        return 0;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool holding_ = false;
    bool heldTooLong_ = false;
    std::vector<Heard> heard_;
};

class WindowPeersTest : public ::testing::Test {
protected:
    WindowPeersTest()
    {
        std::promise<bool> created;
        window.Run([&] {
            created.set_value(hostApplication.Create({std::string(HostApplicationClassName), "", {}, nullptr}));
        });
        EXPECT_TRUE(created.get_future().get());
    }
    ~WindowPeersTest() override
    {
        std::promise<void> destroyed;
        window.Run([&] {
            hostApplication.Destroy();
            destroyed.set_value();
        });
        destroyed.get_future().wait();
    }

    test::JobThread window;
    HostApplicationStandIn hostApplication;
};

TEST_F(WindowPeersTest, TheHostApplicationHearsEverythingInOrderWithoutTheTellerWaitingOnIt)
{
    hostApplication.HoldFirstProbe();
    {
        WindowPeers peers;
        // Posted messages all: a receiver takes what is sent to it before what
        // was posted, so only posts keep their order there.
        peers.TellHostApp(message::KeyEvent, 0xD0, 0);
        peers.TellHostApp(message::KeyPlaying, 0, 1);
        peers.TellHostApp(message::KeyPlaying, 0, 0);
        peers.TellHostApp(message::ProfileSwitched, 2, 0);
        hostApplication.LetGo();
        EXPECT_THAT(hostApplication.WaitFor(4),
                    ElementsAre(HostApplicationStandIn::Heard{message::KeyEvent, 0xD0, 0},
                                HostApplicationStandIn::Heard{message::KeyPlaying, 0, 1},
                                HostApplicationStandIn::Heard{message::KeyPlaying, 0, 0},
                                HostApplicationStandIn::Heard{message::ProfileSwitched, 2, 0}));
    }
    EXPECT_FALSE(hostApplication.HeldTooLong());
}

}  // namespace
}  // namespace q72
