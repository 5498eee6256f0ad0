#include "platform/posix/UnixMessageTransport.h"

#include "platform/Messaging.h"
#include "platform/Paths.h"
#include "platform/WindowTable.h"
#include "platform/posix/MonotonicTime.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace q72::platform {

namespace {

// A peer that takes none of the bytes waiting for it for this long is
// disconnected, so that answers it never reads cannot pile up.
constexpr std::int64_t WriteLimit = CrossProcessSendLimit.count();
// What may wait unsent on one connection beyond a frame that is being written.
constexpr std::size_t UnsentLimit = 256 * 1024;
// Each peer's share of one thread's queue (the system caps a whole queue at
// 10,000 posts) and of the sends waiting for an answer here.
constexpr std::size_t PostsPerPeer = 10000;
constexpr std::size_t SendsPerPeer = 1000;
// The bytes held for unfinished frames over all connections: a handful of the
// largest frames at once, not one per connection.
constexpr std::size_t HeldFrameLimit = 4 * (FrameHeaderSize + MaxFramePayload);
constexpr std::size_t ReadChunk = 64 * 1024;
// When no descriptor is left, waiting connections stay queued for this long
// instead of failing accept in a loop.
constexpr std::int64_t AcceptBackoff = 100;
// What the reading thread's events carry besides connection ids (which start at 1).
constexpr std::uint64_t WakeTag = 0;
constexpr std::uint64_t ListenerTag = UINT64_MAX;
constexpr int EventsPerWait = 64;

UnixMessageTransport* instance = nullptr;

// Connections are a share of the descriptors: the process keeps most of them
// for its own files, devices and children.
std::size_t ConnectionLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return 256;
    }
    return std::clamp<std::size_t>(limit.rlim_cur / 4, 8, 256);
}

}  // namespace

struct UnixMessageTransport::Connection {
    std::unique_ptr<LocalSocket> Socket;
    std::uint64_t Id = 0;  // tags this peer's posts in the queues
    ProcessId Peer = 0;    // set for a connection this process opened
    std::atomic<std::int64_t> LastActive{0};
    std::atomic<std::size_t> SendsWaiting{0};
    // The thread that reads it while it waits: the last to send on it, or the
    // thread of the window its last message went to.
    std::atomic<ThreadId> Reader{0};

    // Whoever reads the socket holds it, so frames are taken whole and handed
    // on in the order they came.
    std::mutex ReadMutex;
    FrameAssembler Frames;  // guarded by ReadMutex
    std::atomic<std::size_t> Held{0};

    std::mutex WriteMutex;
    std::vector<std::byte> Unsent;  // guarded by WriteMutex, as are the ones below
    std::int64_t StalledSince = 0;
    bool Broken = false;
    int Claims = 0;           // threads waiting on it that read it themselves
    std::uint32_t Armed = 0;  // the events the reading thread is asked for
};

MessageTransport& MessageTransport::Instance()
{
    // Never destroyed: its reading thread runs until the process ends.
    static auto* transport = new UnixMessageTransport;
    return *transport;
}

UnixMessageTransport::UnixMessageTransport() : self_(CurrentProcessId())
{
    instance = this;
}

UnixMessageTransport::~UnixMessageTransport()
{
    if (wake_ >= 0) {
        close(wake_);
    }
    if (epoll_ >= 0) {
        close(epoll_);
    }
}

WindowDirectory* UnixMessageTransport::Directory()
{
    if (!directory_) {
        auto folder = RuntimeFolder();
        if (!folder) {
            return nullptr;
        }
        directory_ = std::make_unique<WindowDirectory>(*folder / "windows");
        names_ = std::make_unique<MessageNameTable>(*folder / "registered-messages");
    }
    return directory_.get();
}

bool UnixMessageTransport::Start()
{
    if (started_) {
        return true;
    }
    WindowDirectory* directory = Directory();
    if (directory == nullptr || !directory->Claim(self_)) {
        return false;
    }
    listener_ = LocalListener::Listen(directory->SocketPath(self_));
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    epoll_event wake{EPOLLIN, {.u64 = WakeTag}};
    epoll_event listening{EPOLLIN, {.u64 = ListenerTag}};
    if (!listener_ || wake_ < 0 || epoll_ < 0 || epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &wake) != 0 ||
        epoll_ctl(epoll_, EPOLL_CTL_ADD, listener_->Descriptor(), &listening) != 0) {
        listener_.reset();
        return false;
    }
    maxConnections_ = ConnectionLimit();
    std::atexit([] {
        // Leaves no socket or list behind on an ordinary exit; after a crash the
        // free lock tells the others instead.
        if (instance != nullptr && instance->directory_) {
            instance->directory_->Withdraw();
        }
    });
    started_ = true;
    std::thread([this] { Run(); }).detach();
    return true;
}

void UnixMessageTransport::Publish(std::vector<PublishedWindow> windows)
{
    std::lock_guard lock(mutex_);
    if (Start()) {
        directory_->Publish(windows);
    }
}

WindowHandle UnixMessageTransport::Find(FindBy by, std::string_view text)
{
    std::lock_guard lock(mutex_);
    WindowDirectory* directory = Directory();
    return directory != nullptr ? directory->Find(by, text, self_) : WindowHandle{};
}

bool UnixMessageTransport::Exists(WindowHandle window)
{
    std::lock_guard lock(mutex_);
    WindowDirectory* directory = Directory();
    return directory != nullptr && directory->Exists(window);
}

std::shared_ptr<UnixMessageTransport::Connection> UnixMessageTransport::ConnectionTo(ProcessId process)
{
    std::filesystem::path path;
    {
        std::lock_guard lock(mutex_);
        if (!Start()) {
            return nullptr;
        }
        if (auto found = outgoing_.find(process); found != outgoing_.end()) {
            return found->second;
        }
        if (!directory_->IsAlive(process)) {
            return nullptr;
        }
        path = directory_->SocketPath(process);
    }
    // Outside the lock: the transport never waits on another process while it
    // holds it (the connect does not wait either, but checks the peer).
    auto socket = LocalSocket::Connect(path);
    // The socket must belong to the process the handle names, not to a newcomer
    // that took a dead process's number.
    if (!socket || socket->PeerProcess() != process) {
        return nullptr;
    }
    auto connection = std::make_shared<Connection>();
    connection->Socket = std::move(socket);
    connection->Peer = process;
    std::shared_ptr<Connection> displaced;
    {
        std::lock_guard lock(mutex_);
        // Another thread may have connected meanwhile; one connection per peer.
        if (auto found = outgoing_.find(process); found != outgoing_.end()) {
            return found->second;
        }
        outgoing_[process] = connection;
        displaced = Adopt(connection);
    }
    if (displaced) {
        Cut(displaced);
    }
    return connection;
}

std::shared_ptr<UnixMessageTransport::Connection> UnixMessageTransport::Adopt(std::shared_ptr<Connection> connection)
{
    // Caller holds mutex_.
    connection->Id = ++lastConnection_;
    connection->LastActive = MonotonicMilliseconds();
    std::shared_ptr<Connection> displaced;
    if (connections_.size() >= maxConnections_) {
        // The quietest peer goes; if it is still there, it connects again when it next speaks.
        displaced = *std::min_element(connections_.begin(), connections_.end(),
                                      [](const auto& a, const auto& b) { return a->LastActive < b->LastActive; });
    }
    // One shot at a time: the reading thread arms it again after each event,
    // as it stands then (see Arm).
    connection->Armed = EPOLLIN;
    epoll_event watched{EPOLLIN | EPOLLONESHOT, {.u64 = connection->Id}};
    epoll_ctl(epoll_, EPOLL_CTL_ADD, connection->Socket->Descriptor(), &watched);
    connections_.push_back(std::move(connection));
    std::lock_guard copy(snapshotMutex_);
    snapshot_ = std::make_shared<const Connections>(connections_);
    return displaced;
}

std::shared_ptr<const UnixMessageTransport::Connections> UnixMessageTransport::Snapshot()
{
    std::lock_guard lock(snapshotMutex_);
    return snapshot_;
}

void UnixMessageTransport::Arm(Connection& connection, bool fired)
{
    // Caller holds connection.WriteMutex.
    if (connection.Broken) {
        return;
    }
    const std::uint32_t wanted = (connection.Claims == 0 ? EPOLLIN : 0u) |
                                 (connection.Unsent.empty() ? 0u : static_cast<std::uint32_t>(EPOLLOUT));
    if (!fired && wanted == connection.Armed) {
        return;
    }
    connection.Armed = wanted;
    if (fired && wanted == 0) {
        // The event disarmed it; a hang-up reported again would only wake the reading thread for nothing.
        return;
    }
    epoll_event watched{wanted | EPOLLONESHOT, {.u64 = connection.Id}};
    epoll_ctl(epoll_, EPOLL_CTL_MOD, connection.Socket->Descriptor(), &watched);
}

void UnixMessageTransport::Claim(Connection& connection, int change)
{
    std::lock_guard lock(connection.WriteMutex);
    connection.Claims += change;
    Arm(connection, false);
}

UnixMessageTransport::Queued UnixMessageTransport::Enqueue(Connection& connection, const FrameHeader& header,
                                                           std::span<const std::byte> payload)
{
    const FrameBytes bytes = EncodeFrameHeader(header);
    const std::size_t total = bytes.size() + payload.size();
    bool stalled = false;
    {
        std::lock_guard lock(connection.WriteMutex);
        if (connection.Broken) {
            return Queued::Broken;
        }
        // Frames go out whole and in order: behind bytes that wait, a frame waits too.
        if (!connection.Unsent.empty()) {
            if (connection.Unsent.size() + total > UnsentLimit) {
                return Queued::Full;
            }
            connection.Unsent.insert(connection.Unsent.end(), bytes.begin(), bytes.end());
            connection.Unsent.insert(connection.Unsent.end(), payload.begin(), payload.end());
            return Queued::Yes;
        }
        const auto written = connection.Socket->SendSome(bytes, payload);
        if (!written) {
            connection.Broken = true;
            return Queued::Broken;
        }
        if (*written < total) {
            const std::size_t fromHeader = std::min(*written, bytes.size());
            connection.Unsent.insert(connection.Unsent.end(), bytes.begin() + static_cast<std::ptrdiff_t>(fromHeader),
                                     bytes.end());
            const std::size_t fromPayload = *written - fromHeader;
            connection.Unsent.insert(connection.Unsent.end(),
                                     payload.begin() + static_cast<std::ptrdiff_t>(fromPayload), payload.end());
            connection.StalledSince = MonotonicMilliseconds();
            Arm(connection, false);
            stalled = true;
        }
    }
    connection.LastActive = MonotonicMilliseconds();
    if (stalled) {
        // The reading thread writes the rest when the peer makes room, and
        // watches the time it takes.
        Wake();
    }
    return Queued::Yes;
}

bool UnixMessageTransport::Flush(Connection& connection)
{
    std::lock_guard lock(connection.WriteMutex);
    if (connection.Unsent.empty()) {
        return !connection.Broken;
    }
    const auto written = connection.Socket->SendSome(connection.Unsent);
    if (!written) {
        connection.Broken = true;
        return false;
    }
    if (*written > 0) {
        connection.Unsent.erase(connection.Unsent.begin(),
                                connection.Unsent.begin() + static_cast<std::ptrdiff_t>(*written));
        connection.StalledSince = MonotonicMilliseconds();
        if (connection.Unsent.empty()) {
            std::vector<std::byte>().swap(connection.Unsent);
        }
    }
    return true;
}

bool UnixMessageTransport::Post(WindowHandle window, MessageId id, WParam w, LParam l)
{
    {
        std::lock_guard lock(mutex_);
        if (Directory() == nullptr || !directory_->Exists(window)) {
            return false;
        }
    }
    auto connection = ConnectionTo(window.Process());
    if (!connection) {
        return false;
    }
    const FrameHeader header{
        FrameMagic, FrameVersion, static_cast<std::uint16_t>(FrameKind::Post), 0, window.Value(), id, 0, w, l, 0};
    switch (Enqueue(*connection, header, {})) {
    case Queued::Yes: return true;
    case Queued::Full: return false;
    case Queued::Broken: Drop(connection); return false;
    }
    return false;
}

std::uint64_t UnixMessageTransport::StartSend(WindowHandle window, MessageId id, WParam w, LParam l,
                                              const CopyData* copyData, Completion done)
{
    std::span<const std::byte> payload;
    std::uint64_t identifier = 0;
    if (copyData != nullptr) {
        if (copyData->Size > MaxFramePayload || (copyData->Size != 0 && copyData->Bytes == nullptr)) {
            return 0;
        }
        payload = {static_cast<const std::byte*>(copyData->Bytes), copyData->Size};
        identifier = copyData->Identifier;
        // The pointer means nothing in the other process; the bytes travel instead.
        l = 0;
    }
    {
        std::lock_guard lock(mutex_);
        // A hung window is not waited on again until it answers.
        if (hung_.contains(window.Value())) {
            return 0;
        }
    }
    auto connection = ConnectionTo(window.Process());
    if (!connection) {
        return 0;
    }
    // The answer comes back on this connection; the sender reads it while it waits.
    connection->Reader = CurrentThreadId();
    std::uint64_t sequence = 0;
    {
        std::lock_guard lock(mutex_);
        sequence = ++lastSequence_;
        pending_[sequence] = Pending{std::move(done), connection.get(), window.Value()};
    }
    const FrameHeader header{FrameMagic,
                             FrameVersion,
                             static_cast<std::uint16_t>(FrameKind::Send),
                             sequence,
                             window.Value(),
                             id,
                             static_cast<std::uint32_t>(payload.size()),
                             w,
                             l,
                             identifier};
    const Queued queued = Enqueue(*connection, header, payload);
    if (queued != Queued::Yes) {
        {
            std::lock_guard lock(mutex_);
            pending_.erase(sequence);
        }
        if (queued == Queued::Broken) {
            Drop(connection);
        }
        return 0;
    }
    return sequence;
}

void UnixMessageTransport::Abandon(std::uint64_t send)
{
    std::lock_guard lock(mutex_);
    auto found = pending_.find(send);
    if (found == pending_.end()) {
        return;
    }
    // The entry stays so that the late answer can free the window again.
    found->second.Done = nullptr;
    hung_[found->second.Window] = send;
}

MessageId UnixMessageTransport::Register(std::string_view name)
{
    std::lock_guard lock(mutex_);
    if (auto found = registered_.find(std::string(name)); found != registered_.end()) {
        return found->second;
    }
    if (Directory() == nullptr) {
        return 0;
    }
    const MessageId id = names_->Register(name);
    if (id != 0) {
        registered_[std::string(name)] = id;
    }
    return id;
}

TransportCounters UnixMessageTransport::Counters()
{
    return {droppedMessages_, droppedPosts_, droppedSends_, closedConnections_};
}

void UnixMessageTransport::Wake()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(wake_, &one, sizeof one);
}

WakeReason UnixMessageTransport::Wait(WakeSignal& signal, std::optional<Tick> deadline,
                                      std::span<WatchedDescriptor> descriptors)
{
    const auto all = Snapshot();
    const ThreadId thread = CurrentThreadId();
    Connections claimed;
    if (all) {
        for (const auto& connection : *all) {
            if (connection->Reader.load(std::memory_order_relaxed) == thread) {
                claimed.push_back(connection);
            }
        }
    }
    if (claimed.empty()) {
        return signal.Wait(deadline, descriptors);
    }
    std::vector<WatchedDescriptor> watched(descriptors.begin(), descriptors.end());
    for (const auto& connection : claimed) {
        Claim(*connection, +1);
        watched.push_back({connection->Socket->Descriptor(), false});
    }
    const WakeReason reason = signal.Wait(deadline, watched);
    for (std::size_t i = 0; i < claimed.size(); ++i) {
        // One buffer's worth: a peer that writes without end must not keep the
        // thread from its messages; the reading thread takes the rest.
        if (watched[descriptors.size() + i].Readable && !ReadFrom(claimed[i], false)) {
            Drop(claimed[i]);
        }
    }
    // Whatever comes from now on, the reading thread takes while this one is busy.
    for (const auto& connection : claimed) {
        Claim(*connection, -1);
    }
    for (std::size_t i = 0; i < descriptors.size(); ++i) {
        descriptors[i].Readable = watched[i].Readable;
    }
    return reason;
}

void UnixMessageTransport::Run()
{
    std::vector<std::shared_ptr<Connection>> stalled;
    epoll_event events[EventsPerWait];
    for (;;) {
        const std::int64_t now = MonotonicMilliseconds();
        int timeout = -1;
        if (acceptPausedUntil_ != 0) {
            if (now >= acceptPausedUntil_) {
                PauseAccepting(false);
            } else {
                timeout = static_cast<int>(acceptPausedUntil_ - now);
            }
        }
        stalled.clear();
        if (const auto all = Snapshot()) {
            for (const auto& connection : *all) {
                std::lock_guard lock(connection->WriteMutex);
                if (connection->Unsent.empty()) {
                    continue;
                }
                const int left =
                    static_cast<int>(std::max<std::int64_t>(connection->StalledSince + WriteLimit - now, 0));
                if (left == 0) {
                    stalled.push_back(connection);
                }
                timeout = timeout < 0 ? left : std::min(timeout, left);
            }
        }
        if (!stalled.empty()) {
            for (const auto& connection : stalled) {
                Cut(connection);
            }
            continue;
        }
        const int ready = epoll_wait(epoll_, events, EventsPerWait, timeout);
        const auto all = Snapshot();
        for (int i = 0; i < ready; ++i) {
            const std::uint64_t tag = events[i].data.u64;
            if (tag == WakeTag) {
                std::uint64_t count = 0;
                [[maybe_unused]] const auto drained = read(wake_, &count, sizeof count);
            } else if (tag == ListenerTag) {
                AcceptWaiting();
            } else if (all) {
                // A connection dropped meanwhile is no longer in the list.
                const auto found = std::find_if(all->begin(), all->end(), [&](const auto& c) { return c->Id == tag; });
                if (found != all->end()) {
                    Serve(*found, events[i].events);
                }
            }
        }
    }
}

void UnixMessageTransport::Serve(const std::shared_ptr<Connection>& connection, std::uint32_t events)
{
    bool claimed = false;
    {
        std::lock_guard lock(connection->WriteMutex);
        claimed = connection->Claims > 0;
    }
    // A claimed connection is read by the thread waiting on it; its hang-up too.
    const bool healthy = ((events & EPOLLOUT) == 0 || Flush(*connection)) &&
                         (claimed || (events & (EPOLLIN | EPOLLHUP | EPOLLERR)) == 0 || ReadFrom(connection, true));
    if (!healthy) {
        Drop(connection);
        return;
    }
    std::lock_guard lock(connection->WriteMutex);
    Arm(*connection, true);
}

void UnixMessageTransport::PauseAccepting(bool paused)
{
    acceptPausedUntil_ = paused ? MonotonicMilliseconds() + AcceptBackoff : 0;
    epoll_event listening{paused ? 0u : static_cast<std::uint32_t>(EPOLLIN), {.u64 = ListenerTag}};
    epoll_ctl(epoll_, EPOLL_CTL_MOD, listener_->Descriptor(), &listening);
}

void UnixMessageTransport::AcceptWaiting()
{
    for (;;) {
        auto failure = LocalListener::AcceptFailure::NoneWaiting;
        auto socket = listener_->Accept(&failure);
        if (!socket) {
            // Out of descriptors, accept would fail again at once: wait a little
            // instead of spinning, and let the connections wait in the backlog.
            if (failure == LocalListener::AcceptFailure::OutOfDescriptors) {
                PauseAccepting(true);
            }
            return;
        }
        auto connection = std::make_shared<Connection>();
        connection->Socket = std::move(socket);
        std::shared_ptr<Connection> displaced;
        {
            std::lock_guard lock(mutex_);
            displaced = Adopt(std::move(connection));
        }
        if (displaced) {
            Cut(displaced);
        }
    }
}

bool UnixMessageTransport::ReadFrom(const std::shared_ptr<Connection>& connection, bool drain)
{
    // Each thread that reads has a buffer of its own.
    thread_local std::vector<std::byte> buffer(ReadChunk);
    std::lock_guard reading(connection->ReadMutex);
    for (;;) {
        const auto received = connection->Socket->ReceiveSome(buffer);
        if (!received) {
            return false;
        }
        if (*received == 0) {
            return true;
        }
        connection->LastActive = MonotonicMilliseconds();
        const bool wellFormed = connection->Frames.Feed(
            std::span(buffer).first(*received), [&](const FrameHeader& header, std::span<const std::byte> payload) {
                Handle(connection, header, payload);
            });
        if (!wellFormed) {
            ++closedConnections_;
            return false;
        }
        connection->Held = connection->Frames.Held();
        if (connection->Held > 0) {
            std::size_t held = 0;
            if (const auto all = Snapshot()) {
                for (const auto& other : *all) {
                    held += other->Held;
                }
            }
            if (held > HeldFrameLimit) {
                ++closedConnections_;
                return false;
            }
        }
        if (*received < buffer.size() || !drain) {
            return true;
        }
    }
}

void UnixMessageTransport::Answer(const std::shared_ptr<Connection>& connection, std::uint64_t sequence, LResult answer)
{
    const FrameHeader reply{
        FrameMagic, FrameVersion, static_cast<std::uint16_t>(FrameKind::Reply), sequence, 0, 0, 0, 0, answer, 0};
    // A peer that lets its answers pile up unread is cut off rather than waited for.
    if (Enqueue(*connection, reply, {}) != Queued::Yes) {
        Cut(connection);
    }
}

void UnixMessageTransport::Cut(const std::shared_ptr<Connection>& connection)
{
    ++closedConnections_;
    Drop(connection);
}

void UnixMessageTransport::Handle(const std::shared_ptr<Connection>& connection, const FrameHeader& header,
                                  std::span<const std::byte> payload)
{
    const WindowHandle window(header.Window);
    const auto kind = static_cast<FrameKind>(header.Kind);
    if (kind != FrameKind::Reply && !MayCrossProcesses(header.Message)) {
        ++droppedMessages_;
        if (kind == FrameKind::Send) {
            Answer(connection, header.Sequence, 0);
        }
        return;
    }
    switch (kind) {
    case FrameKind::Post: {
        // A post to a window that is gone is dropped, as within the process.
        auto entry = WindowTable::Instance().Find(window);
        if (!entry) {
            return;
        }
        connection->Reader = entry->Queue->Thread();
        if (!entry->Queue->PostFrom(connection->Id, PostsPerPeer,
                                    Message{window, header.Message, header.W, header.L, Clock::Current().Now()})) {
            ++droppedPosts_;
        }
        return;
    }
    case FrameKind::Send: {
        if (connection->SendsWaiting >= SendsPerPeer) {
            ++droppedSends_;
            Answer(connection, header.Sequence, 0);
            return;
        }
        ++connection->SendsWaiting;
        struct Received {
            std::vector<std::byte> Bytes;
            CopyData Data;
        };
        auto received = std::make_shared<Received>();
        const bool copies = header.Message == WM_COPYDATA;
        if (copies) {
            received->Bytes.assign(payload.begin(), payload.end());
            received->Data = CopyData{header.CopyIdentifier, static_cast<std::uint32_t>(received->Bytes.size()),
                                      received->Bytes.data()};
        }
        const LParam l = copies ? reinterpret_cast<LParam>(&received->Data) : header.L;
        std::weak_ptr<Connection> weak = connection;
        const std::uint64_t sequence = header.Sequence;
        const ThreadId thread = WindowTable::Instance().DeliverSent(
            SentMessage{window, header.Message, header.W, l, [this, weak, sequence, received](LResult answer) {
                            if (auto target = weak.lock()) {
                                --target->SendsWaiting;
                                Answer(target, sequence, answer);
                            }
                        }});
        if (thread != 0) {
            // The window's thread reads what comes next on this connection itself.
            connection->Reader = thread;
        }
        return;
    }
    case FrameKind::Reply: {
        Completion done;
        {
            std::lock_guard lock(mutex_);
            auto found = pending_.find(header.Sequence);
            // Only the connection the send went out on may answer it.
            if (found == pending_.end() || found->second.Via != connection.get()) {
                return;
            }
            done = std::move(found->second.Done);
            if (!done) {
                // The late answer of a send given up on: the window runs again.
                if (auto hung = hung_.find(found->second.Window); hung != hung_.end() && hung->second == found->first) {
                    hung_.erase(hung);
                }
            }
            pending_.erase(found);
        }
        if (done) {
            done(header.L);
        }
        return;
    }
    }
}

void UnixMessageTransport::Drop(const std::shared_ptr<Connection>& connection)
{
    std::vector<Completion> failed;
    {
        std::lock_guard lock(mutex_);
        std::erase(connections_, connection);
        {
            std::lock_guard copy(snapshotMutex_);
            snapshot_ = std::make_shared<const Connections>(connections_);
        }
        if (connection->Peer != 0) {
            auto found = outgoing_.find(connection->Peer);
            if (found != outgoing_.end() && found->second == connection) {
                outgoing_.erase(found);
            }
        }
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (it->second.Via != connection.get()) {
                ++it;
                continue;
            }
            if (it->second.Done) {
                failed.push_back(std::move(it->second.Done));
            } else if (auto hung = hung_.find(it->second.Window); hung != hung_.end() && hung->second == it->first) {
                // Whatever comes next from that process comes on a new connection.
                hung_.erase(hung);
            }
            it = pending_.erase(it);
        }
    }
    {
        std::lock_guard lock(connection->WriteMutex);
        connection->Broken = true;
        epoll_ctl(epoll_, EPOLL_CTL_DEL, connection->Socket->Descriptor(), nullptr);
        // The peer sees the end now, and a thread still waiting on the socket
        // wakes, although the descriptor stays open until the last holder lets go.
        shutdown(connection->Socket->Descriptor(), SHUT_RDWR);
    }
    for (auto& done : failed) {
        done(0);
    }
}

}  // namespace q72::platform
