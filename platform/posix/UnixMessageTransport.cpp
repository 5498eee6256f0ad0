#include "platform/posix/UnixMessageTransport.h"

#include "platform/Messaging.h"
#include "platform/Paths.h"
#include "platform/WindowTable.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace q72::platform {

namespace {

// How long a write may wait for a peer that does not read before the
// connection is given up.
constexpr std::chrono::milliseconds WriteLimit = CrossProcessSendLimit;
constexpr std::size_t ReadChunk = 64 * 1024;

UnixMessageTransport* instance = nullptr;

}  // namespace

struct UnixMessageTransport::Connection {
    std::unique_ptr<LocalSocket> Socket;
    ProcessId Peer = 0;  // set for a connection this process opened
    std::mutex WriteMutex;
    std::vector<std::byte> Buffer;  // only the reading thread touches it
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
    if (!listener_ || wake_ < 0) {
        listener_.reset();
        return false;
    }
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
    // Caller holds mutex_.
    if (!Start()) {
        return nullptr;
    }
    if (auto found = outgoing_.find(process); found != outgoing_.end()) {
        return found->second;
    }
    if (!directory_->IsAlive(process)) {
        return nullptr;
    }
    auto socket = LocalSocket::Connect(directory_->SocketPath(process));
    // The socket must belong to the process the handle names, not to a newcomer
    // that took a dead process's number.
    if (!socket || socket->PeerProcess() != process) {
        return nullptr;
    }
    auto connection = std::make_shared<Connection>();
    connection->Socket = std::move(socket);
    connection->Peer = process;
    connections_.push_back(connection);
    outgoing_[process] = connection;
    Wake();
    return connection;
}

bool UnixMessageTransport::Write(Connection& connection, const FrameHeader& header, std::span<const std::byte> payload)
{
    const FrameBytes bytes = EncodeFrameHeader(header);
    std::lock_guard lock(connection.WriteMutex);
    return connection.Socket->SendAll(bytes, WriteLimit) &&
           (payload.empty() || connection.Socket->SendAll(payload, WriteLimit));
}

bool UnixMessageTransport::Post(WindowHandle window, MessageId id, WParam w, LParam l)
{
    std::shared_ptr<Connection> connection;
    {
        std::lock_guard lock(mutex_);
        if (Directory() == nullptr || !directory_->Exists(window)) {
            return false;
        }
        connection = ConnectionTo(window.Process());
    }
    if (!connection) {
        return false;
    }
    const FrameHeader header{
        FrameMagic, FrameVersion, static_cast<std::uint16_t>(FrameKind::Post), 0, window.Value(), id, 0, w, l, 0};
    if (!Write(*connection, header, {})) {
        Drop(connection);
        return false;
    }
    return true;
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
    std::shared_ptr<Connection> connection;
    std::uint64_t sequence = 0;
    {
        std::lock_guard lock(mutex_);
        connection = ConnectionTo(window.Process());
        if (!connection) {
            return 0;
        }
        sequence = ++lastSequence_;
        pending_[sequence] = Pending{std::move(done), connection.get()};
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
    if (!Write(*connection, header, payload)) {
        {
            std::lock_guard lock(mutex_);
            pending_.erase(sequence);
        }
        Drop(connection);
        return 0;
    }
    return sequence;
}

void UnixMessageTransport::Abandon(std::uint64_t send)
{
    std::lock_guard lock(mutex_);
    pending_.erase(send);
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

void UnixMessageTransport::Wake()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(wake_, &one, sizeof one);
}

void UnixMessageTransport::Run()
{
    std::vector<pollfd> polled;
    std::vector<std::shared_ptr<Connection>> watched;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            watched = connections_;
        }
        polled.assign({{wake_, POLLIN, 0}, {listener_->Descriptor(), POLLIN, 0}});
        for (const auto& connection : watched) {
            polled.push_back({connection->Socket->Descriptor(), POLLIN, 0});
        }
        if (poll(polled.data(), polled.size(), -1) < 0) {
            continue;
        }
        if (polled[0].revents != 0) {
            std::uint64_t count = 0;
            [[maybe_unused]] const auto read_ = read(wake_, &count, sizeof count);
        }
        if (polled[1].revents != 0) {
            while (auto socket = listener_->Accept()) {
                auto connection = std::make_shared<Connection>();
                connection->Socket = std::move(socket);
                std::lock_guard lock(mutex_);
                connections_.push_back(std::move(connection));
            }
        }
        for (std::size_t i = 0; i < watched.size(); ++i) {
            if (polled[i + 2].revents != 0 && !ReadFrom(watched[i])) {
                Drop(watched[i]);
            }
        }
    }
}

bool UnixMessageTransport::ReadFrom(const std::shared_ptr<Connection>& connection)
{
    std::vector<std::byte>& buffer = connection->Buffer;
    for (;;) {
        const std::size_t before = buffer.size();
        buffer.resize(before + ReadChunk);
        auto received = connection->Socket->ReceiveSome(std::span(buffer).subspan(before));
        buffer.resize(before + received.value_or(0));
        if (!received) {
            return false;
        }
        std::size_t consumed = 0;
        while (buffer.size() - consumed >= FrameHeaderSize) {
            auto header = DecodeFrameHeader(std::span(buffer).subspan(consumed).first<FrameHeaderSize>());
            if (!header) {
                return false;
            }
            const std::size_t frameSize = FrameHeaderSize + header->PayloadSize;
            if (buffer.size() - consumed < frameSize) {
                break;
            }
            auto payloadStart = buffer.begin() + static_cast<std::ptrdiff_t>(consumed + FrameHeaderSize);
            std::vector<std::byte> payload(payloadStart, payloadStart + header->PayloadSize);
            consumed += frameSize;
            Handle(connection, *header, std::move(payload));
        }
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(consumed));
        if (*received == 0) {
            return true;
        }
    }
}

void UnixMessageTransport::Handle(const std::shared_ptr<Connection>& connection, const FrameHeader& header,
                                  std::vector<std::byte> payload)
{
    WindowTable& table = WindowTable::Instance();
    const WindowHandle window(header.Window);
    switch (static_cast<FrameKind>(header.Kind)) {
    case FrameKind::Post:
        // A post to a window that is gone is dropped, as within the process.
        table.DeliverPosted(Message{window, header.Message, header.W, header.L, Clock::Current().Now()});
        return;
    case FrameKind::Send: {
        struct Received {
            std::vector<std::byte> Bytes;
            CopyData Data;
        };
        auto received = std::make_shared<Received>();
        received->Bytes = std::move(payload);
        received->Data =
            CopyData{header.CopyIdentifier, static_cast<std::uint32_t>(received->Bytes.size()), received->Bytes.data()};
        const bool copies = header.Message == WM_COPYDATA;
        const LParam l = copies ? reinterpret_cast<LParam>(&received->Data) : header.L;
        std::weak_ptr<Connection> weak = connection;
        const std::uint64_t sequence = header.Sequence;
        table.DeliverSent(
            SentMessage{window, header.Message, header.W, l, [this, weak, sequence, received](LResult answer) {
                            auto target = weak.lock();
                            if (!target) {
                                return;
                            }
                            const FrameHeader reply{FrameMagic,
                                                    FrameVersion,
                                                    static_cast<std::uint16_t>(FrameKind::Reply),
                                                    sequence,
                                                    0,
                                                    0,
                                                    0,
                                                    0,
                                                    answer,
                                                    0};
                            if (!Write(*target, reply, {})) {
                                Drop(target);
                            }
                        }});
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
            pending_.erase(found);
        }
        done(header.L);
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
        if (connection->Peer != 0) {
            auto found = outgoing_.find(connection->Peer);
            if (found != outgoing_.end() && found->second == connection) {
                outgoing_.erase(found);
            }
        }
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (it->second.Via == connection.get()) {
                failed.push_back(std::move(it->second.Done));
                it = pending_.erase(it);
            } else {
                ++it;
            }
        }
    }
    Wake();
    for (auto& done : failed) {
        done(0);
    }
}

}  // namespace q72::platform
