#pragma once
// Window messages between processes over Unix-domain sockets: one listening
// socket per process in the private runtime folder, one connection per pair of
// processes, a thread that reads every connection and hands what arrives to
// the window table. A malformed frame closes its connection and nothing else;
// a connection that closes answers its waiting sends with 0.

#include "platform/LocalSocket.h"
#include "platform/MessageTransport.h"
#include "platform/Process.h"
#include "platform/posix/MessageFrame.h"
#include "platform/posix/MessageNameTable.h"
#include "platform/posix/WindowDirectory.h"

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

private:
    struct Connection;
    struct Pending {
        Completion Done;
        Connection* Via = nullptr;
    };

    WindowDirectory* Directory();
    bool Start();
    std::shared_ptr<Connection> ConnectionTo(ProcessId process);
    bool Write(Connection& connection, const FrameHeader& header, std::span<const std::byte> payload);
    void Run();
    bool ReadFrom(const std::shared_ptr<Connection>& connection);
    void Handle(const std::shared_ptr<Connection>& connection, const FrameHeader& header,
                std::vector<std::byte> payload);
    void Drop(const std::shared_ptr<Connection>& connection);
    void Wake();

    const ProcessId self_;
    std::mutex mutex_;
    bool started_ = false;
    std::unique_ptr<WindowDirectory> directory_;
    std::unique_ptr<MessageNameTable> names_;
    std::unordered_map<std::string, MessageId> registered_;
    std::unique_ptr<LocalListener> listener_;
    std::vector<std::shared_ptr<Connection>> connections_;
    std::unordered_map<ProcessId, std::shared_ptr<Connection>> outgoing_;
    std::unordered_map<std::uint64_t, Pending> pending_;
    std::uint64_t lastSequence_ = 0;
    int wake_ = -1;
};

}  // namespace q72::platform
