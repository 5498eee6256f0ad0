#include "tests/platform/TestWindow.h"

#include "platform/MessageLoop.h"
#include "platform/Messaging.h"
#include "platform/Thread.h"
#include "platform/test/TestClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <map>
#include <thread>

namespace q72::platform {
namespace {

using namespace std::chrono_literals;
using testing::TestWindow;

// A window on its own thread whose loop waits on the test clock.
class TimerWindowTest : public ::testing::Test {
protected:
    void StartWindow(TestWindow::Handler extra = {})
    {
        std::promise<WindowHandle> created;
        auto handle = created.get_future();
        thread_ = Thread([this, extra, &created] {
            window_.SetHandler([this, extra](MessageId id, WParam w, LParam l) -> std::optional<LResult> {
                if (id == WM_TIMER) {
                    timers_[w].push_back(clock_.Now());
                }
                if (id == WM_DESTROY) {
                    PostQuitMessage(0);
                }
                return extra ? extra(id, w, l) : std::nullopt;
            });
            window_.CreateTopLevel("Timers");
            created.set_value(window_.Handle());
            RunMessageLoop();
        });
        handle_ = handle.get();
        Settle();
    }

    // Lets the window thread reach its wait before the clock moves.
    void Settle()
    {
        while (clock_.WaitingThreads() < 1) {
            std::this_thread::yield();
        }
        ASSERT_TRUE(clock_.WaitUntilIdle());
    }

    void TearDown() override
    {
        PostMessage(handle_, WM_CLOSE);
        // A handler may still be sleeping on the clock past the last advance.
        clock_.Advance(1000ms);
        thread_.Join();
    }

    std::vector<Tick> Expected(Tick first, Tick period, std::size_t count)
    {
        std::vector<Tick> ticks;
        for (std::size_t i = 0; i < count; ++i) {
            ticks.push_back(first + i * period);
        }
        return ticks;
    }

    TestClock clock_{0};
    ScopedClock useClock_{clock_};
    TestWindow window_;
    WindowHandle handle_;
    Thread thread_;
    std::map<WParam, std::vector<Tick>> timers_;
};

TEST_F(TimerWindowTest, TimersByIdFireOnTheWindowsThreadAtTheirPeriods)
{
    StartWindow();
    ASSERT_TRUE(SetTimer(handle_, 1, 2000ms));
    ASSERT_TRUE(SetTimer(handle_, 65537, 100ms));
    Settle();
    clock_.Advance(10000ms);
    EXPECT_EQ(timers_[1], Expected(2000, 2000, 5));
    EXPECT_EQ(timers_[65537], Expected(100, 100, 100));
    for (const auto& message : window_.Handled()) {
        if (message.Id == WM_TIMER) {
            ASSERT_EQ(message.Thread, thread_.Id());
        }
    }
}

// The handler takes 7 ms of every 40 ms period; the deliveries must still land
// on the period grid after a thousand periods.
TEST_F(TimerWindowTest, BusyHandlerDoesNotMakeThePeriodDrift)
{
    StartWindow([this](MessageId id, WParam, LParam) -> std::optional<LResult> {
        if (id == WM_TIMER) {
            clock_.Sleep(7ms);
        }
        return std::nullopt;
    });
    ASSERT_TRUE(SetTimer(handle_, 3, 40ms));
    Settle();
    clock_.Advance(40000ms);
    EXPECT_EQ(timers_[3], Expected(40, 40, 1000));
}

TEST_F(TimerWindowTest, KillingOrRestartingATimerAndDestroyingItsWindow)
{
    StartWindow();
    ASSERT_TRUE(SetTimer(handle_, 4, 100ms));
    Settle();
    clock_.Advance(250ms);
    EXPECT_EQ(timers_[4], Expected(100, 100, 2));

    // Setting the same id again restarts it from now with the new period.
    ASSERT_TRUE(SetTimer(handle_, 4, 300ms));
    Settle();
    clock_.Advance(600ms);
    EXPECT_EQ(timers_[4], (std::vector<Tick>{100, 200, 550, 850}));

    ASSERT_TRUE(KillTimer(handle_, 4));
    EXPECT_FALSE(KillTimer(handle_, 4));
    clock_.Advance(1000ms);
    EXPECT_EQ(timers_[4].size(), 4u);

    EXPECT_FALSE(SetTimer(WindowHandle{}, 1, 10ms));
}

TEST(Timer, TimerOfADestroyedWindowStopsAndItsHandleTakesNoNewOne)
{
    TestClock clock;
    ScopedClock use(clock);
    TestWindow window;
    ASSERT_TRUE(window.CreateTopLevel("Short-lived"));
    ASSERT_TRUE(window.SetTimer(1, 10ms));
    const WindowHandle handle = window.Handle();
    window.Destroy();
    clock.Advance(100ms);
    Message message;
    EXPECT_FALSE(PeekMessage(message));
    EXPECT_FALSE(SetTimer(handle, 1, 10ms));
}

// A thread that waited on one test clock must wait on the next one, even when
// the new clock takes the old one's place in memory.
TEST(Timer, AThreadFollowsEachNewTestClock)
{
    for (int round = 0; round < 3; ++round) {
        auto clock = std::make_unique<TestClock>();
        ScopedClock use(*clock);
        TestWindow window;
        ASSERT_TRUE(window.CreateTopLevel("Rounds"));
        std::atomic<bool> waited = false;
        std::thread poster([&] {
            for (int i = 0; i < 2000 && clock->WaitingThreads() < 1; ++i) {
                std::this_thread::sleep_for(1ms);
            }
            waited = clock->WaitingThreads() >= 1;
            PostMessage(window.Handle(), WM_USER);
        });
        Message message;
        ASSERT_TRUE(GetMessage(message));
        poster.join();
        EXPECT_TRUE(waited) << "round " << round;
        EXPECT_EQ(message.Id, WM_USER);
    }
}

}  // namespace
}  // namespace q72::platform
