/*
 * Checks window messaging between processes against a peer started by StartPeer. It covers finding
 * windows by name and class, sends and posts, copy data, registered message numbers, sends that
 * cross both ways at once, dead and hung peers, raw frames written to the peer's socket, the
 * message tool and named mutexes. As the expectations show, the peer answers WM_USER+1 with
 * W*1000+L, echoes WM_USER+2 posts back to this process, and answers copy data with the FNV-1a
 * hash of the bytes XOR the identifier. A send to a missing, dead or silent window gives 0.
 */
#include "tests/platform/PeerProcesses.h"
#include "tests/platform/TestWindow.h"

#include "platform/ChildProcess.h"
#include "platform/LocalSocket.h"
#include "platform/MessageLoop.h"
#include "platform/Messaging.h"
#include "platform/NamedMutex.h"
#include "platform/Paths.h"
#include "platform/Thread.h"
#include "platform/posix/MessageFrame.h"
#include "platform/test/TestClock.h"

#include <gtest/gtest.h>

#include <future>
#include <sstream>

namespace q72::platform {
namespace {

using namespace std::chrono_literals;
using testing::Peer;
using testing::RunMessageTool;
using testing::StartLimit;
using testing::StartPeer;
using testing::TestWindow;
using testing::ToolRun;
using testing::WindowThread;

// 64-bit FNV-1a, starting from the offset basis. For each byte it XORs the byte in and then
// multiplies by the FNV prime, so the result matches the hash the peer computes for copy data.
std::uint64_t Fnv1a(const std::vector<std::byte>& bytes)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::byte b : bytes) {
        hash = (hash ^ static_cast<unsigned char>(b)) * 1099511628211ull;
    }
    return hash;
}

// Starts the peer in mutex mode and returns its first line of output. The child is handed back
// through process so the caller keeps it running and can kill it later. "not started" and "no
// answer" tell the two failures apart.
std::string MutexState(const std::string& name, std::unique_ptr<ChildProcess>& process)
{
    process = ChildProcess::Start(MESSAGE_PEER, {"mutex", name}, ChildProcess::Output::Capture);
    return process ? process->ReadLine(StartLimit).value_or("no answer") : "not started";
}

TEST(CrossProcess, WindowsAreFoundByNameAndClassAndAnswerSends)
{
    Peer peer = StartPeer("peer window");
    ASSERT_TRUE(peer.Handle);
    EXPECT_EQ(FindWindowByName("peer window"), peer.Handle);
    EXPECT_EQ(FindWindowByClass("PeerClass"), peer.Handle);
    EXPECT_FALSE(FindWindowByName("PeerClass"));
    EXPECT_TRUE(IsWindow(peer.Handle));
    // With 7 and 3 the answer is 7*1000+3 = 7003, and with 0 and -5 it is -5.
    EXPECT_EQ(SendMessage(peer.Handle, WM_USER + 1, 7, 3), 7003);
    EXPECT_EQ(SendMessage(peer.Handle, WM_USER + 1, 0, -5), -5);
    // A handle the peer never gave out finds nothing there.
    const WindowHandle forged(peer.Handle.Process(), peer.Handle.Serial() + 1000);
    EXPECT_FALSE(PostMessage(forged, WM_USER + 1));
    EXPECT_EQ(SendMessage(forged, WM_USER + 1, 7, 3), 0);
}

TEST(CrossProcess, PostedMessagesKeepTheirNumberAndBothParameters)
{
    TestWindow collector;
    ASSERT_TRUE(collector.CreateTopLevel("Collector", "collector"));
    Peer peer = StartPeer("posting peer");
    ASSERT_TRUE(peer.Handle);
    const std::vector<std::pair<WParam, LParam>> cases{
        {0, 0}, {1, -1}, {UINT64_MAX, INT64_MIN}, {0x800000D0, INT64_MAX}};
    for (const auto& [w, l] : cases) {
        ASSERT_TRUE(PostMessage(peer.Handle, WM_USER + 2, w, l));
    }
    // Waits up to 10 seconds of system time, waking every 100 ms to drain the queue, until every
    // echo has been handled.
    const auto end = Clock::System().Now() + 10000;
    Message message;
    while (collector.HandledIds().size() < cases.size() && Clock::System().Now() < end) {
        WaitMessage(Clock::System().Now() + 100);
        while (PeekMessage(message)) {
            DispatchMessage(message);
        }
    }
    std::vector<std::pair<WParam, LParam>> echoed;
    for (const auto& handled : collector.Handled()) {
        if (handled.Id == WM_USER + 2) {
            echoed.emplace_back(handled.W, handled.L);
        }
    }
    // The echoes must come back in post order with every bit of W and L kept.
    EXPECT_EQ(echoed, cases);
}

// The posts come back from the peer over one connection, read now by the
// transport's thread (while this thread is busy), now by this thread itself
// (while it waits): they must arrive whole and in order all the same.
TEST(CrossProcess, PostsKeepTheirOrderWhoeverReadsTheConnection)
{
    TestWindow collector;
    ASSERT_TRUE(collector.CreateTopLevel("Collector", "collector"));
    Peer peer = StartPeer("ordering peer");
    ASSERT_TRUE(peer.Handle);
    constexpr WParam Count = 2000;
    for (WParam i = 0; i < Count; ++i) {
        ASSERT_TRUE(PostMessage(peer.Handle, WM_USER + 2, i, static_cast<LParam>(i) * 3));
    }
    std::vector<WParam> order;
    const auto end = Clock::System().Now() + 20000;
    Message message;
    while (order.size() < Count && Clock::System().Now() < end) {
        WaitMessage(Clock::System().Now() + 100);
        while (PeekMessage(message)) {
            // Only echoes whose L is three times W are taken. An echo with mixed-up parameters is
            // left out, and the final count then falls short.
            if (message.Id == WM_USER + 2 && message.L == static_cast<LParam>(message.W) * 3) {
                order.push_back(message.W);
            }
            // Pausing 2 ms at each hundredth message keeps this thread busy now and then, so part
            // of the stream is read while it is not waiting.
            if (order.size() % 100 == 99) {
                std::this_thread::sleep_for(2ms);
            }
        }
    }
    ASSERT_EQ(order.size(), Count);
    for (WParam i = 0; i < Count; ++i) {
        ASSERT_EQ(order[i], i) << "out of order";
    }
}

// One connection carries the sends of every thread and their answers: each
// thread gets its own answers, whichever thread reads them.
TEST(CrossProcess, ThreadsSendingToOnePeerAtOnceEachGetTheirOwnAnswers)
{
    Peer peer = StartPeer("shared peer");
    ASSERT_TRUE(peer.Handle);
    constexpr int Threads = 4;
    constexpr int Sends = 300;
    std::vector<std::future<int>> senders;
    for (int thread = 1; thread <= Threads; ++thread) {
        // Thread t sends W=t and L=i and counts each answer that is not t*1000+i. For example,
        // thread 3 on send 12 expects 3012.
        senders.push_back(std::async(std::launch::async, [&, thread] {
            int wrong = 0;
            for (int i = 0; i < Sends; ++i) {
                wrong += SendMessage(peer.Handle, WM_USER + 1, static_cast<WParam>(thread), i) != thread * 1000 + i;
            }
            return wrong;
        }));
    }
    for (auto& sender : senders) {
        ASSERT_EQ(sender.wait_for(30s), std::future_status::ready) << "a sender waits for an answer already read";
        EXPECT_EQ(sender.get(), 0);
    }
}

TEST(CrossProcess, CopyDataArrivesWhole)
{
    Peer peer = StartPeer("copy peer");
    ASSERT_TRUE(peer.Handle);
    // Sizes of 0, 1044 and 350784 bytes. Using the size as the identifier makes each expected
    // answer differ.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1044}, std::size_t{350784}}) {
        std::vector<std::byte> bytes(size);
        for (std::size_t i = 0; i < size; ++i) {
            // Byte i is (i*31+7) mod 256, so a dropped, doubled or shifted byte changes the hash.
            bytes[i] = static_cast<std::byte>((i * 31 + 7) & 0xFF);
        }
        const std::uint64_t identifier = size;
        EXPECT_EQ(static_cast<std::uint64_t>(SendCopyData(peer.Handle, {}, identifier, bytes)),
                  Fnv1a(bytes) ^ identifier)
            << size << " bytes";
    }
}

TEST(CrossProcess, ProcessesThatSendToEachOtherAtOnceDoNotDeadlock)
{
    Peer peer = StartPeer("crossing peer");
    ASSERT_TRUE(peer.Handle);
    // On WM_USER+3 this window waits 50 ms, then sends WM_USER+4 to the window whose handle came
    // in W, and answers that result plus one. On WM_USER+4 it answers 200.
    WindowThread local("crossing local", [](MessageId id, WParam w, LParam) -> std::optional<LResult> {
        if (id == WM_USER + 3) {
            std::this_thread::sleep_for(50ms);
            return SendMessage(WindowHandle(w), WM_USER + 4) + 1;
        }
        if (id == WM_USER + 4) {
            return 200;
        }
        return std::nullopt;
    });
    for (int round = 0; round < 3; ++round) {
        // Both sides are told at once to send to each other, three rounds in a row. The peer's 201
        // is this window's 200 plus one, and this window's 101 is the peer's answer plus one. Each
        // side finishes within 10 seconds only if a process blocked in a send still serves the
        // send coming in.
        auto toPeer = std::async(std::launch::async,
                                 [&] { return SendMessage(peer.Handle, WM_USER + 3, local.Handle().Value()); });
        auto toLocal = std::async(std::launch::async,
                                  [&] { return SendMessage(local.Handle(), WM_USER + 3, peer.Handle.Value()); });
        ASSERT_EQ(toPeer.wait_for(10s), std::future_status::ready);
        ASSERT_EQ(toLocal.wait_for(10s), std::future_status::ready);
        EXPECT_EQ(toPeer.get(), 201);
        EXPECT_EQ(toLocal.get(), 101);
    }
}

TEST(CrossProcess, RegisteredNumbersAgreeBetweenProcesses)
{
    // This name is registered before the peer starts. Its number must differ from the peer's name
    // and stay the same when it is registered again below.
    const MessageId other = RegisterWindowMessage("Q72_TEST_OTHER");
    Peer peer = StartPeer("registering peer");
    ASSERT_TRUE(peer.Handle);
    const MessageId registered = RegisterWindowMessage("Q72_TEST_REGISTERED");
    // The peer registered the same name and reported the number it got, so both processes agree.
    EXPECT_EQ(registered, peer.Registered);
    EXPECT_NE(registered, other);
    EXPECT_GE(registered, FirstRegisteredMessage);
    EXPECT_LE(registered, LastRegisteredMessage);
    EXPECT_EQ(RegisterWindowMessage("Q72_TEST_OTHER"), other);
    EXPECT_EQ(SendMessage(peer.Handle, registered), 77);
    // An empty name and a name with a newline in it are both refused with 0.
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
    EXPECT_EQ(RegisterWindowMessage("two\nlines"), 0u);
}

TEST(CrossProcess, PeerKilledMidSendAnswersZeroAndItsWindowsAreGone)
{
    Peer peer = StartPeer("doomed peer");
    ASSERT_TRUE(peer.Handle);
    // The peer leaves WM_USER+5 unanswered, here and in the hung-peer test, so this send blocks
    // until the kill.
    auto answer = std::async(std::launch::async, [&] { return SendMessage(peer.Handle, WM_USER + 5); });
    std::this_thread::sleep_for(100ms);
    peer.Process->Kill();
    // The blocked send must come back with 0 within 3 seconds of the kill.
    ASSERT_EQ(answer.wait_for(3s), std::future_status::ready);
    EXPECT_EQ(answer.get(), 0);
    peer.Process->Wait(5s);
    EXPECT_FALSE(FindWindowByName("doomed peer"));
    EXPECT_FALSE(FindWindowByClass("PeerClass"));
    EXPECT_FALSE(IsWindow(peer.Handle));
    EXPECT_FALSE(PostMessage(peer.Handle, WM_USER + 1));
    EXPECT_EQ(SendMessage(peer.Handle, WM_USER + 1, 1, 1), 0);
}

TEST(CrossProcess, SendToAHungPeerGivesUpAfterFiveSecondsOfClockTime)
{
    Peer peer = StartPeer("hung peer");
    ASSERT_TRUE(peer.Handle);
    // The test clock becomes current only after the peer is up. From then on, the send's limit
    // counts test ticks, not wall time.
    TestClock clock;
    ScopedClock use(clock);
    std::atomic<bool> answered = false;
    LResult answer = -1;
    Thread sender([&] {
        answer = SendMessage(peer.Handle, WM_USER + 5);
        answered = true;
    });
    while (clock.WaitingThreads() < 1) {
        std::this_thread::yield();
    }
    // One millisecond short of CrossProcessSendLimit the send still waits. The last 1 ms makes it
    // give up and return 0.
    clock.Advance(CrossProcessSendLimit - 1ms);
    EXPECT_FALSE(answered);
    clock.Advance(1ms);
    sender.Join();
    EXPECT_TRUE(answered);
    EXPECT_EQ(answer, 0);
}

// The encoded header is followed by payload zero bytes, so a frame can claim a payload size and
// really carry that many bytes.
std::vector<std::byte> FrameWithPayload(const FrameHeader& header, std::size_t payload)
{
    const FrameBytes encoded = EncodeFrameHeader(header);
    std::vector<std::byte> bytes(encoded.begin(), encoded.end());
    bytes.resize(bytes.size() + payload);
    return bytes;
}

// Reads one reply frame; nullopt when the peer closed the connection instead.
std::optional<FrameHeader> ReadReply(LocalSocket& socket)
{
    FrameBytes bytes{};
    // A failed read within 5 seconds is taken as a closed connection.
    if (!socket.ReceiveAll(bytes, 5s)) {
        return std::nullopt;
    }
    return DecodeFrameHeader(bytes);
}

TEST(CrossProcess, MalformedFramesCloseTheirConnectionOnly)
{
    Peer peer = StartPeer("guarded peer");
    ASSERT_TRUE(peer.Handle);
    // The peer listens on windows/<process id>.sock in the runtime folder. The test connects there
    // directly to write raw frames.
    const auto socketPath = *RuntimeFolder() / "windows" / (std::to_string(peer.Handle.Process()) + ".sock");
    // A well-formed send with sequence 1 to the peer's window, WM_USER+1 with 7 and 3 and no
    // payload, which the peer answers with 7003.
    const FrameHeader good{FrameMagic,
                           FrameVersion,
                           static_cast<std::uint16_t>(FrameKind::Send),
                           1,
                           peer.Handle.Value(),
                           WM_USER + 1,
                           0,
                           7,
                           3,
                           0};

    struct Case {
        const char* What;
        FrameHeader Header;
        std::size_t Payload;
    };
    std::vector<Case> cases;
    // Each case copies good, changes one part, and may append real payload bytes.
    auto add = [&](const char* what, auto change, std::size_t payload = 0) {
        FrameHeader header = good;
        change(header);
        cases.push_back({what, header, payload});
    };
    add("magic", [](FrameHeader& h) { h.Magic = 0x12345678; });
    add("version", [](FrameHeader& h) { h.Version = 2; });
    add("kind", [](FrameHeader& h) { h.Kind = 9; });
    // One byte over MaxFramePayload, on WM_COPYDATA, where a payload is otherwise allowed.
    add("oversized payload", [](FrameHeader& h) {
        h.Message = WM_COPYDATA;
        h.PayloadSize = MaxFramePayload + 1;
    });
    // The header and the bytes sent agree, yet a plain send may not carry a payload.
    add(
        "payload on a plain send", [](FrameHeader& h) { h.PayloadSize = 4; }, 4);
    add("posted copy data", [](FrameHeader& h) {
        h.Kind = 1;
        h.Message = WM_COPYDATA;
    });
    add(
        "payload on a reply",
        [](FrameHeader& h) {
            h.Kind = 3;
            h.PayloadSize = 8;
        },
        8);
    add("no window", [](FrameHeader& h) { h.Window = 0; });

    // Each bad case uses a fresh connection, because the peer closes the connection a bad frame
    // came on.
    for (const auto& c : cases) {
        auto socket = LocalSocket::Connect(socketPath);
        ASSERT_TRUE(socket) << c.What;
        ASSERT_TRUE(socket->SendAll(FrameWithPayload(c.Header, c.Payload), 5s)) << c.What;
        EXPECT_FALSE(ReadReply(*socket)) << c.What << ": the connection stays open";
    }

    // A well-formed frame on a fresh connection is answered, also for a window that does not exist.
    auto socket = LocalSocket::Connect(socketPath);
    ASSERT_TRUE(socket);
    ASSERT_TRUE(socket->SendAll(FrameWithPayload(good, 0), 5s));
    auto reply = ReadReply(*socket);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->Sequence, 1u);
    EXPECT_EQ(reply->L, 7003);
    FrameHeader missing = good;
    missing.Sequence = 2;
    // Sequence 2 goes to a serial the peer never gave out. It is still answered, with L of 0.
    missing.Window = WindowHandle(peer.Handle.Process(), peer.Handle.Serial() + 99).Value();
    ASSERT_TRUE(socket->SendAll(FrameWithPayload(missing, 0), 5s));
    reply = ReadReply(*socket);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->Sequence, 2u);
    EXPECT_EQ(reply->L, 0);
    // The peer still serves everyone else.
    EXPECT_EQ(SendMessage(peer.Handle, WM_USER + 1, 2, 1), 2001);
}

TEST(CrossProcess, MessageToolPostsAndSendsToWindowsFoundByNameOrClass)
{
    Peer peer = StartPeer("tool peer", "ToolPeerClass");
    ASSERT_TRUE(peer.Handle);
    struct Case {
        std::vector<std::string> Arguments;
        int Status;
        std::string Output;
    };
    // Status 0 is success, 1 means no window matched, and 2 means a bad command line, as these
    // cases show. "0x401" and "1025" are one number in hex and decimal, and -1 with -5 gives
    // -1005.
    const std::vector<Case> cases{
        {{"--name", "tool peer", "send", "0x401", "7", "3"}, 0, "7003"},
        {{"--class", "ToolPeerClass", "send", "1025", "-1", "-5"}, 0, "-1005"},
        {{"--name", "tool peer", "send", "registered:Q72_TEST_REGISTERED"}, 0, "77"},
        {{"--name", "tool peer", "post", "WM_USER", "1", "2"}, 0, ""},
        {{"--name", "no such window", "send", "1025"}, 1, ""},
        {{"--class", "tool peer", "post", "1025"}, 1, ""},
        {{"--name", "tool peer", "shout", "1025"}, 2, ""},
        {{"--name", "tool peer", "send", "WM_NOTHING"}, 2, ""},
        {{"--name", "tool peer", "send", "1025", "seven"}, 2, ""},
        {{"--window", "tool peer", "send", "1025"}, 2, ""},
    };
    for (const auto& c : cases) {
        const ToolRun run = RunMessageTool(c.Arguments);
        // Each failure is tagged with the second to fourth arguments, which every case has.
        EXPECT_EQ(run.Status, c.Status) << c.Arguments[1] << " " << c.Arguments[2] << " " << c.Arguments[3];
        EXPECT_EQ(run.Output, c.Output) << c.Arguments[1] << " " << c.Arguments[2] << " " << c.Arguments[3];
    }
}

TEST(CrossProcess, NamedMutexRefusesASecondInstanceUntilTheFirstDies)
{
    std::unique_ptr<ChildProcess> first;
    std::unique_ptr<ChildProcess> second;
    std::unique_ptr<ChildProcess> third;
    // The first child holds the mutex and stays alive, so the second child only finds that it
    // exists.
    EXPECT_EQ(MutexState("Velmora_GamingDevice_Q72HID", first), "held");
    EXPECT_EQ(MutexState("Velmora_GamingDevice_Q72HID", second), "exists");
    {
        // This process also finds the name taken and does not hold it.
        NamedMutex here("Velmora_GamingDevice_Q72HID");
        EXPECT_TRUE(here.AlreadyExists());
        EXPECT_FALSE(here.Held());
    }
    // Killing the holder frees the name without any unlock, so the third child takes it.
    first->Kill();
    first->Wait(5s);
    EXPECT_EQ(MutexState("Velmora_GamingDevice_Q72HID", third), "held");

    // A name with a slash and spaces works. A second object in this same process finds it already
    // exists.
    NamedMutex other("Another/name with spaces");
    EXPECT_TRUE(other.Held());
    NamedMutex again("Another/name with spaces");
    EXPECT_TRUE(again.AlreadyExists());
}

}  // namespace
}  // namespace q72::platform
