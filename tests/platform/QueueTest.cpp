/*
 * Tests the message queue within one process. A send runs on the receiver's thread and returns its
 * answer. Posted messages keep their order, while a send goes ahead of them. Two window threads
 * can send to each other at once and both finish. A send to an ended thread answers zero. Thread
 * messages and the quit reach a loop that has no window. The loop also serves watched descriptors
 * and idle handlers.
 */
#include "tests/platform/TestWindow.h"

#include "platform/LocalSocket.h"
#include "platform/MessageLoop.h"
#include "platform/Messaging.h"
#include "platform/Thread.h"
#include "platform/test/TestClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>

namespace q72::platform {
namespace {

using testing::TestWindow;
using testing::WindowThread;

TEST(Queue, SendReturnsTheAnswerFromTheReceiversThread)
{
    WindowThread receiver("receiver", [](MessageId id, WParam w, LParam l) -> std::optional<LResult> {
        if (id == WM_USER) {
            return static_cast<LResult>(w) * 10 + l;
        }
        return std::nullopt;
    });
    // The handler answers w * 10 + l, so 4 and 2 give 42.
    EXPECT_EQ(SendMessage(receiver.Handle(), WM_USER, 4, 2), 42);
    const auto handled = receiver.Window().Handled();
    ASSERT_FALSE(handled.empty());
    EXPECT_EQ(handled.back().Thread, receiver.Id());
    EXPECT_NE(handled.back().Thread, CurrentThreadId());
}

TEST(Queue, PostedMessagesKeepTheirOrderAndSentOnesGoFirst)
{
    // Only to see when the sender waits: its wait goes through the clock.
    TestClock clock;
    ScopedClock use(clock);
    std::latch busy(1);
    std::latch release(1);
    WindowThread receiver("ordered", [&](MessageId id, WParam, LParam) -> std::optional<LResult> {
        if (id == WM_USER) {
            busy.count_down();
            release.wait();
        }
        return std::nullopt;
    });
    ASSERT_TRUE(PostMessage(receiver.Handle(), WM_USER));
    busy.wait();
    for (MessageId id = WM_USER + 1; id <= WM_USER + 3; ++id) {
        ASSERT_TRUE(PostMessage(receiver.Handle(), id));
    }
    std::thread sender([&] { SendMessage(receiver.Handle(), WM_USER + 9); });
    // Spins until the sender is waiting. Its send is then queued behind WM_USER + 1..3, and only
    // then is the busy handler released.
    while (clock.WaitingThreads() < 1) {
        std::this_thread::yield();
    }
    release.count_down();
    sender.join();
    // Polls for about a second at most, since the posts may still be handled after the send has
    // returned.
    for (int i = 0; i < 1000 && receiver.Window().HandledIds().size() < 5; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // WM_USER was already being handled; the send then goes before the three posts that were
    // queued earlier.
    EXPECT_EQ(receiver.Window().HandledIds(),
              (std::vector<MessageId>{WM_USER, WM_USER + 9, WM_USER + 1, WM_USER + 2, WM_USER + 3}));
}

TEST(Queue, ThreadsThatSendToEachOtherAtOnceDoNotDeadlock)
{
    std::latch bothReady(2);
    auto crossing = [&](MessageId id, WParam w, LParam) -> std::optional<LResult> {
        if (id == WM_USER) {
            // Both handlers must be inside WM_USER before either one sends, so each send meets a
            // window that is itself blocked in a send.
            bothReady.arrive_and_wait();
            // Each handler sends to the other window while the other one is
            // itself blocked in a send to this one.
            return SendMessage(WindowHandle(w), WM_USER + 1) + 1;
        }
        if (id == WM_USER + 1) {
            return 100;
        }
        return std::nullopt;
    };
    WindowThread a("crossing a", crossing);
    WindowThread b("crossing b", crossing);
    // Each send carries the other window's handle as W, which its handler sends back to.
    auto fromA = std::async(std::launch::async, [&] { return SendMessage(a.Handle(), WM_USER, b.Handle().Value()); });
    auto fromB = std::async(std::launch::async, [&] { return SendMessage(b.Handle(), WM_USER, a.Handle().Value()); });
    ASSERT_EQ(fromA.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    ASSERT_EQ(fromB.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // The nested WM_USER + 1 answers 100 and the outer handler adds one. This can only finish if
    // each window serves the incoming send while its own send waits.
    EXPECT_EQ(fromA.get(), 101);
    EXPECT_EQ(fromB.get(), 101);
}

TEST(Queue, SendToAWindowWhoseThreadEndedAnswersZero)
{
    WindowHandle handle;
    // The window object outlives its thread, which ends without destroying it.
    auto window = std::make_unique<TestWindow>();
    {
        Thread thread([&] {
            window->CreateTopLevel("Ended");
            handle = window->Handle();
        });
    }
    // The window reports no handle once its thread has ended. The old handle is no longer a
    // window, yet a send to it returns 0 instead of hanging.
    EXPECT_FALSE(window->Handle());
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(SendMessage(handle, WM_USER), 0);
}

TEST(Queue, SendPendingWhenTheReceiverEndsAnswersZero)
{
    std::latch handling(1);
    WindowHandle handle;
    std::promise<WindowHandle> created;
    auto window = std::make_unique<TestWindow>();
    Thread thread([&] {
        window->CreateTopLevel("Ending");
        created.set_value(window->Handle());
        // Wait for the sender to queue its message, then end without handling it.
        handling.wait();
        // The 20 ms give the async send time to reach the queue after the latch opens. The thread
        // then ends with the send still pending.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
    handle = created.get_future().get();
    auto answer = std::async(std::launch::async, [&] { return SendMessage(handle, WM_USER); });
    handling.count_down();
    // The wait is bounded, so a send left hanging fails the test instead of blocking it.
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(answer.get(), 0);
    thread.Join();
}

TEST(Queue, ThreadMessagesReachALoopWithoutAWindow)
{
    std::vector<Message> received;
    Thread worker([&] {
        Message message;
        while (GetMessage(message)) {
            received.push_back(message);
            // 1557 makes the loop quit with code 3. GetMessage then returns false, and the WM_QUIT
            // it filled is pushed after the loop, which gives 1556, 1557 and WM_QUIT in that
            // order.
            if (message.Id == 1557) {
                PostQuitMessage(3);
            }
        }
        received.push_back(message);
    });
    // Posted at once after the start: the queue exists already.
    EXPECT_TRUE(PostThreadMessage(worker.Id(), 1556, 1, 17));
    EXPECT_TRUE(PostThreadMessage(worker.Id(), 1557, 2, 5));
    worker.Join();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_FALSE(received[0].Window);
    EXPECT_EQ(received[0].Id, 1556u);
    EXPECT_EQ(received[0].W, 1u);
    EXPECT_EQ(received[0].L, 17);
    EXPECT_EQ(received[1].Id, 1557u);
    EXPECT_EQ(received[2].Id, WM_QUIT);
    EXPECT_EQ(received[2].W, 3u);
    // The worker has been joined and its queue is gone, so a post to it fails.
    EXPECT_FALSE(PostThreadMessage(worker.Id(), 1556));
}

TEST(Queue, QuitComesAfterTheMessagesPostedBeforeIt)
{
    TestWindow window;
    ASSERT_TRUE(window.CreateTopLevel("Quitting"));
    PostMessage(window.Handle(), WM_USER + 1);
    PostQuitMessage(7);
    PostMessage(window.Handle(), WM_USER + 2);
    // WM_USER + 2 is expected as well, even though it was posted after the quit: the quit is taken
    // only once the queued posts have been handled.
    EXPECT_EQ(RunMessageLoop(), 7);
    EXPECT_EQ(window.HandledIds(), (std::vector<MessageId>{WM_USER + 1, WM_USER + 2}));
}

TEST(Queue, LoopServesWatchedDescriptorsAndIdleWork)
{
    auto [reader, writer] = LocalSocket::Pair();
    ASSERT_TRUE(reader && writer);
    int idleRuns = 0;
    std::string readText;
    // Each read takes at most 16 bytes and the text may arrive in pieces, so it is appended and
    // the loop quits only once all of "x11" has been read.
    const WatchId watch = WatchDescriptor(reader->Descriptor(), [&, socket = reader.get()] {
        std::byte buffer[16];
        auto got = socket->ReceiveSome(buffer);
        readText.append(reinterpret_cast<const char*>(buffer), got.value_or(0));
        if (readText == "x11") {
            PostQuitMessage(0);
        }
    });
    const WatchId idle = AddIdleHandler([&] {
        ++idleRuns;
        // Returns true for the first two runs and false on the third; at least three runs are
        // expected.
        return idleRuns < 3;
    });
    std::thread feeder([&, socket = writer.get()] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const char text[] = "x11";
        socket->SendAll(std::as_bytes(std::span(text, 3)), std::chrono::seconds(1));
    });
    EXPECT_EQ(RunMessageLoop(), 0);
    feeder.join();
    // Both are removed after the loop because their callbacks hold references to locals of this
    // test.
    UnwatchDescriptor(watch);
    RemoveIdleHandler(idle);
    EXPECT_EQ(readText, "x11");
    EXPECT_GE(idleRuns, 3);
}

}  // namespace
}  // namespace q72::platform
