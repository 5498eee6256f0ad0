#pragma once
// Window messages between processes over Unix-domain sockets: one listening
// socket per process in the private runtime folder, one connection per pair of
// processes, a thread that reads every connection and hands what arrives to
// the window table.
//
// A thread that waits reads itself the connections that carry what it waits
// for: the one its send went out on (the answer comes back there) and those
// whose last message went to one of its windows. Meanwhile the reading thread
// leaves them alone, and takes them back as soon as the thread stops waiting,
// so a busy window thread holds nothing up. A round trip then wakes one
// thread on each side instead of two.
//
// No other process can stall or exhaust this one: nothing waits on a peer
// while holding the transport's lock; connecting and writing never block (what
// does not fit into a socket waits in a bounded buffer that the reading thread
// flushes, and a peer that reads nothing for the send limit is disconnected);
// each peer has a bounded share of every queue, of the bytes held for
// unfinished frames and of the connections. A malformed frame closes its
// connection and nothing else; a connection that closes answers its waiting
// sends with 0.

#include "platform/LocalSocket.h"
#include "platform/MessageTransport.h"
#include "platform/Process.h"
#include "platform/posix/MessageFrame.h"
#include "platform/posix/MessageNameTable.h"
#include "platform/posix/WindowDirectory.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace q72::platform {

class UnixMessageTransport final : public MessageTransport {
public:
    UnixMessageTransport();
    ~UnixMessageTransport() override;

    void Publish(std::vector<PublishedWindow> windows) override;
    WindowHandle Find(FindBy by, std::string_view text) override;
    bool Exists(WindowHandle window) override;
    bool Post(WindowHandle window, MessageId id, WParam w, LParam l) override;
    std::uint64_t StartSend(WindowHandle window, MessageId id, WParam w, LParam l, const CopyData* copyData,
                            Completion done) override;
    void Abandon(std::uint64_t send) override;
    MessageId Register(std::string_view name) override;
    TransportCounters Counters() override;
    WakeReason Wait(WakeSignal& signal, std::optional<Tick> deadline,
                    std::span<WatchedDescriptor> descriptors) override;

private:
    struct Connection;
    struct Pending {
        Completion Done;  // empty once the sender gave up
        Connection* Via = nullptr;
        std::uint64_t Window = 0;
    };
    enum class Queued { Yes, Full, Broken };
    using Connections = std::vector<std::shared_ptr<Connection>>;

    WindowDirectory* Directory();
    bool Start();
    std::shared_ptr<Connection> ConnectionTo(ProcessId process);
    // Takes a new connection into the watched set; the one it displaces, if any.
    std::shared_ptr<Connection> Adopt(std::shared_ptr<Connection> connection);
    Queued Enqueue(Connection& connection, const FrameHeader& header, std::span<const std::byte> payload);
    bool Flush(Connection& connection);
    void Answer(const std::shared_ptr<Connection>& connection, std::uint64_t sequence, LResult answer);
    // What the reading thread watches on a connection, after a change or an event.
    void Arm(Connection& connection, bool fired);
    void Claim(Connection& connection, int change);
    std::shared_ptr<const Connections> Snapshot();
    void Run();
    void Serve(const std::shared_ptr<Connection>& connection, std::uint32_t events);
    void PauseAccepting(bool paused);
    void AcceptWaiting();
    // Reads what is there, all of it or (without `drain`) one buffer's worth;
    // false when the connection is to be dropped.
    bool ReadFrom(const std::shared_ptr<Connection>& connection, bool drain);
    void Handle(const std::shared_ptr<Connection>& connection, const FrameHeader& header,
                std::span<const std::byte> payload);
    void Drop(const std::shared_ptr<Connection>& connection);
    // Drops a connection this process gives up on, and counts it.
    void Cut(const std::shared_ptr<Connection>& connection);
    void Wake();

    const ProcessId self_;
    std::mutex mutex_;
    bool started_ = false;
    std::unique_ptr<WindowDirectory> directory_;
    std::unique_ptr<MessageNameTable> names_;
    std::unordered_map<std::string, MessageId> registered_;
    std::unique_ptr<LocalListener> listener_;
    Connections connections_;
    // A copy of connections_ for the threads that look for theirs at every wait.
    std::mutex snapshotMutex_;
    std::shared_ptr<const Connections> snapshot_;
    std::unordered_map<ProcessId, std::shared_ptr<Connection>> outgoing_;
    std::unordered_map<std::uint64_t, Pending> pending_;
    // Windows that missed the send limit, with the send whose answer frees them.
    std::unordered_map<std::uint64_t, std::uint64_t> hung_;
    std::uint64_t lastSequence_ = 0;
    std::uint64_t lastConnection_ = 0;
    std::size_t maxConnections_ = 0;
    int wake_ = -1;
    int epoll_ = -1;

    // The reading thread's own.
    std::int64_t acceptPausedUntil_ = 0;

    std::atomic<std::uint64_t> droppedMessages_{0};
    std::atomic<std::uint64_t> droppedPosts_{0};
    std::atomic<std::uint64_t> droppedSends_{0};
    std::atomic<std::uint64_t> closedConnections_{0};
};

}  // namespace q72::platform
