// Peers that hang, never accept, never read, flood or leave frames unfinished
// must cost this process neither its threads nor its memory nor its
// descriptors. Every wait here is bounded; a peer is a real process.
#include "tests/platform/PeerProcesses.h"
#include "tests/platform/TestWindow.h"

#include "platform/LocalSocket.h"
#include "platform/MessageTransport.h"
#include "platform/Messaging.h"
#include "platform/Paths.h"
#include "platform/Thread.h"
#include "platform/test/TestClock.h"
#include "tests/support/ProcessSession.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <unistd.h>

namespace q72::platform {
namespace {

using namespace std::chrono_literals;
using test::Eventually;
using testing::Peer;
using testing::RunMessageTool;
using testing::StartLimit;
using testing::StartPeer;
using testing::TestWindow;
using testing::ToolRun;
using testing::WindowThread;

std::unique_ptr<ChildProcess> StartHostile(const std::vector<std::string>& arguments)
{
    auto process = ChildProcess::Start(HOSTILE_PEER, arguments, ChildProcess::Output::Capture);
    return process;
}

std::string OwnSocket()
{
    return (*RuntimeFolder() / "windows" / (std::to_string(CurrentProcessId()) + ".sock")).string();
}

TEST(HostilePeer, APeerThatAcceptsNothingCostsASendNothing)
{
    auto mute = StartHostile({"mute", "mute peer"});
    ASSERT_TRUE(mute);
    ASSERT_EQ(mute->ReadLine(StartLimit).value_or("").substr(0, 5), "ready");
    // The sender is a process of its own, so that a hang shows as a missing exit
    // status (the tool is killed after 10 s) instead of hanging this test.
    const ToolRun run = RunMessageTool({"--name", "mute peer", "send", "WM_USER"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Output, "0");
    EXPECT_EQ(RunMessageTool({"--name", "mute peer", "post", "WM_USER"}).Status, 3);

    // Meanwhile this process still reaches everyone else.
    const WindowHandle mutePeer = FindWindowByName("mute peer");
    ASSERT_TRUE(mutePeer);
    EXPECT_EQ(SendMessage(mutePeer, WM_USER), 0);
    Peer peer = StartPeer("peer beside the mute one");
    ASSERT_TRUE(peer.Handle);
    EXPECT_EQ(SendMessage(peer.Handle, WM_USER + 1, 7, 3), 7003);
}

TEST(HostilePeer, AHungWindowIsNotWaitedOnAgainUntilItAnswers)
{
    Peer peer = StartPeer("slow peer");
    ASSERT_TRUE(peer.Handle);
    TestClock clock;
    ScopedClock use(clock);
    // The peer answers after a second of real time; the clock gives up first.
    LResult answer = -1;
    Thread sender([&] { answer = SendMessage(peer.Handle, WM_USER + 6, 1000); });
    while (clock.WaitingThreads() < 1) {
        std::this_thread::yield();
    }
    clock.Advance(CrossProcessSendLimit);
    sender.Join();
    EXPECT_EQ(answer, 0);

    // Hung: the next send answers at once, without the clock moving on.
    auto next = std::async(std::launch::async, [&] { return SendMessage(peer.Handle, WM_USER + 1, 7, 3); });
    if (next.wait_for(10s) != std::future_status::ready) {
        clock.Advance(CrossProcessSendLimit);
        FAIL() << "a send to a hung window waited for its time limit again";
    }
    EXPECT_EQ(next.get(), 0);
    // The late answer shows that it runs again.
    EXPECT_TRUE(Eventually([&] { return SendMessage(peer.Handle, WM_USER + 1, 7, 3) == 7003; }));
}

TEST(HostilePeer, ASenderThatNeverReadsItsAnswersNeitherBlocksTheWindowNorStaysConnected)
{
    WindowThread window("answering window", [](MessageId id, WParam w, LParam l) -> std::optional<LResult> {
        if (id == WM_USER + 1) {
            return static_cast<LResult>(w * 1000) + l;
        }
        return std::nullopt;
    });
    auto hostile = StartHostile({"unread", OwnSocket(), std::to_string(window.Handle().Value()), "3000"});
    ASSERT_TRUE(hostile);
    ASSERT_EQ(hostile->ReadLine(30s), "sent");
    // The window has answered (or is answering) 3000 sends nobody reads; it
    // still answers this one at once.
    auto local = std::async(std::launch::async, [&] { return SendMessage(window.Handle(), WM_USER + 1, 1, 1); });
    ASSERT_EQ(local.wait_for(2s), std::future_status::ready) << "the window thread waits on the peer";
    EXPECT_EQ(local.get(), 1001);
    EXPECT_EQ(hostile->ReadLine(30s), "closed");
}

TEST(HostilePeer, MessagesThatCarryMemoryAreDroppedAtTheProcessBoundary)
{
    Peer peer = StartPeer("pointer peer");
    ASSERT_TRUE(peer.Handle);
    // WM_SETTEXT and WM_PAINT with parameters that point nowhere in the peer.
    const std::vector<std::vector<std::string>> messages{
        {"--name", "pointer peer", "send", "12", "0x1234", "0x1234"},
        {"--name", "pointer peer", "send", "15", "0x1234", "0x1234"},
        {"--name", "pointer peer", "post", "12", "0x1234", "0x1234"},
        {"--name", "pointer peer", "post", "15", "0x1234", "0x1234"},
    };
    for (const auto& arguments : messages) {
        const ToolRun run = RunMessageTool(arguments);
        EXPECT_EQ(run.Status, 0) << arguments[2] << " " << arguments[3];
    }
    EXPECT_EQ(SendMessage(peer.Handle, WM_USER + 1, 7, 3), 7003) << "the peer died";
    EXPECT_TRUE(MayCrossProcesses(WM_CLOSE));
    EXPECT_TRUE(MayCrossProcesses(WM_COPYDATA));
    EXPECT_TRUE(MayCrossProcesses(WM_USER + 1));
    EXPECT_FALSE(MayCrossProcesses(WM_CREATE));
    EXPECT_FALSE(MayCrossProcesses(WM_NOTIFY));
}

// The processor time the process has used, in clock ticks.
long ProcessorTicks(ProcessId process)
{
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long user = 0;
    long system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) user = std::stol(field);
        if (i == 15) system = std::stol(field);
    }
    return user + system;
}

TEST(HostilePeer, MoreConnectionsThanDescriptorsNeitherSpinNorShutOutNewPeers)
{
    // The peer may open 64 files; 200 connections would take them all.
    Peer peer = StartPeer("crowded peer", "PeerClass", {"64"});
    ASSERT_TRUE(peer.Handle);
    const auto socketPath = *RuntimeFolder() / "windows" / (std::to_string(peer.Handle.Process()) + ".sock");
    std::vector<std::unique_ptr<LocalSocket>> crowd;
    for (int i = 0; i < 200; ++i) {
        if (auto socket = LocalSocket::Connect(socketPath)) {
            crowd.push_back(std::move(socket));
        }
    }
    const long before = ProcessorTicks(peer.Handle.Process());
    std::this_thread::sleep_for(1s);
    const long used = ProcessorTicks(peer.Handle.Process()) - before;
    EXPECT_LT(used, sysconf(_SC_CLK_TCK) / 4) << "the peer spins while its connections are full";
    // A newcomer is served, and the peer can still open its own files.
    EXPECT_EQ(SendMessage(peer.Handle, WM_USER + 1, 7, 3), 7003);
    EXPECT_EQ(SendMessage(peer.Handle, WM_USER + 7), 1);
}

// A window whose thread is busy until released, so that its queue only fills.
class BusyWindow {
public:
    BusyWindow() { PostMessage(window_.Handle(), WM_USER + 9); }
    ~BusyWindow() { Release(); }

    WindowHandle Handle() const { return window_.Handle(); }
    int Posts() const { return posts_; }
    void Release()
    {
        if (!releasedOnce_.exchange(true)) release_.set_value();
    }

private:
    std::promise<void> release_;
    std::shared_future<void> released_ = release_.get_future().share();
    std::atomic<bool> releasedOnce_ = false;
    std::atomic<int> posts_ = 0;
    WindowThread window_{"busy window", [this](MessageId id, WParam, LParam) -> std::optional<LResult> {
                             if (id == WM_USER + 9) released_.wait();
                             if (id == WM_USER + 2) ++posts_;
                             return std::nullopt;
                         }};
};

TEST(HostilePeer, AFloodOfPostsTakesOnlyThePeersShareOfTheQueue)
{
    BusyWindow busy;
    const auto before = MessageTransport::Instance().Counters();
    auto flood = StartHostile({"flood", OwnSocket(), std::to_string(busy.Handle().Value()), "30000"});
    ASSERT_TRUE(flood);
    ASSERT_EQ(flood->ReadLine(30s), "sent");
    EXPECT_TRUE(Eventually(
        [&] { return MessageTransport::Instance().Counters().DroppedPosts - before.DroppedPosts == 20000; }));
    busy.Release();
    EXPECT_TRUE(Eventually([&] { return busy.Posts() == 10000; }));
}

TEST(HostilePeer, UnfinishedFramesAreHeldOnlyUpToABudget)
{
    TestWindow window;
    ASSERT_TRUE(window.CreateTopLevel("Unfinished", "unfinished target"));
    const auto before = MessageTransport::Instance().Counters();
    // 16 connections each leave 2 MiB of a 4 MiB frame: only a few fit the budget.
    auto hostile = StartHostile(
        {"unfinished", OwnSocket(), std::to_string(window.Handle().Value()), "16", std::to_string(2 << 20)});
    ASSERT_TRUE(hostile);
    ASSERT_EQ(hostile->ReadLine(60s), "sent");
    EXPECT_TRUE(Eventually(
        [&] { return MessageTransport::Instance().Counters().ClosedConnections - before.ClosedConnections >= 9; }));
}

}  // namespace
}  // namespace q72::platform
