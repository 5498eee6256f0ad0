/*
 * Serves a driver endpoint on a local socket and gives other processes the client side of it. One
 * accept thread polls the listener in 100 ms slices, starts one thread for each connection and
 * joins the threads that have finished. A connection first sends Hello with its role and is then
 * served in one of three ways: as a device handle, as one command with streamed output and an exit
 * status, or as a one-frame identity query. All threads check stopping_ between slices, so the
 * destructor can make them return and then join them.
 */
#include "platform/posix/SocketDriverEndpoint.h"

#include <poll.h>

#include <string>

#include "platform/posix/DriverWire.h"

namespace q72::platform {

using namespace driverwire;

namespace {

// Upper bound on how long a thread waits before it checks stopping_ again, and so on how long
// shutdown takes.
constexpr std::chrono::milliseconds PollSlice{100};

std::span<const uint8_t> TextBytes(std::string_view text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Each argument ends with a NUL, as RunDriverEndpointCommand builds them; bytes after the last NUL
// are dropped. Example: "a\0bc\0" gives "a" and "bc".
std::vector<std::string> SplitArguments(const std::vector<uint8_t>& payload)
{
    std::vector<std::string> arguments;
    std::string current;
    for (uint8_t byte : payload) {
        if (byte == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(byte);
        }
    }
    return arguments;
}

}  // namespace

// The serving thread and the handler's signal callback both reach the client, so it lives in a
// shared_ptr.
struct SocketDriverEndpoint::Client {
    std::unique_ptr<LocalSocket> socket;
    std::mutex sendMutex;  // replies, signals and output come from different threads
    // sendMutex stops a signal's bytes from being mixed into a reply frame.
    bool Send(FrameKind kind, uint32_t a, uint32_t b = 0, std::span<const uint8_t> payload = {})
    {
        std::lock_guard lock(sendMutex);
        return SendFrame(*socket, kind, a, b, payload);
    }
};

std::unique_ptr<DriverEndpoint> DriverEndpoint::Start(std::string_view devicePath, DriverEndpointHandler& handler)
{
    const auto path = SocketPathFor(devicePath);
    if (!path) return nullptr;
    auto listener = LocalListener::Listen(*path);
    if (!listener) return nullptr;
    return std::make_unique<SocketDriverEndpoint>(std::move(listener), handler);
}

SocketDriverEndpoint::SocketDriverEndpoint(std::unique_ptr<LocalListener> listener, DriverEndpointHandler& handler)
    : listener_(std::move(listener)), handler_(handler), acceptThread_([this] { Accept(); })
{}

SocketDriverEndpoint::~SocketDriverEndpoint()
{
    // Set first so that the accept and client threads leave their loops within about one slice.
    stopping_ = true;
    acceptThread_.join();
    std::lock_guard lock(mutex_);
    // The accept thread has been joined, so no client thread can be added while these are joined.
    for (ClientThread& client : clientThreads_) client.thread.join();
}

void SocketDriverEndpoint::JoinFinished()
{
    std::lock_guard lock(mutex_);
    clientThreads_.remove_if([](ClientThread& client) {
        // Only threads that have set finished, their last step, are joined and removed; the others
        // stay in the list.
        if (!*client.finished) return false;
        client.thread.join();
        return true;
    });
}

void SocketDriverEndpoint::Accept()
{
    while (!stopping_) {
        // Finished client threads are collected on each pass, so the list doesn't keep every
        // connection ever served.
        JoinFinished();
        pollfd polled{listener_->Descriptor(), POLLIN, 0};
        if (poll(&polled, 1, static_cast<int>(PollSlice.count())) <= 0) continue;
        auto socket = listener_->Accept();
        if (!socket) continue;
        auto client = std::make_shared<Client>();
        client->socket = std::move(socket);
        auto finished = std::make_shared<std::atomic<bool>>(false);
        std::lock_guard lock(mutex_);
        clientThreads_.push_back({finished, std::thread([this, client, finished] {
                                      Serve(client);
                                      *finished = true;
                                  })});
    }
}

void SocketDriverEndpoint::Serve(std::shared_ptr<Client> client)
{
    Frame hello;
    Received received = Received::Timeout;
    // A client has 50 slices, about five seconds, to send Hello; stopping cuts the wait short.
    for (int slice = 0; slice < 50 && received == Received::Timeout && !stopping_; ++slice)
        received = ReceiveFrame(*client->socket, hello, PollSlice);
    if (received != Received::Frame || hello.kind != FrameKind::Hello) return;
    // A role other than these three ends the connection with no answer.
    switch (static_cast<Role>(hello.a)) {
    case Role::Device: ServeDevice(client); return;
    case Role::Command: {
        Frame command;
        received = Received::Timeout;
        // Unlike Hello, the command frame has no time limit; the wait ends only on stop or
        // hang-up.
        while (received == Received::Timeout && !stopping_)
            received = ReceiveFrame(*client->socket, command, PollSlice);
        if (received == Received::Frame && command.kind == FrameKind::Command) ServeCommand(client, command.payload);
        return;
    }
    case Role::Identity: ServeIdentity(*client); return;
    }
}

void SocketDriverEndpoint::ServeDevice(const std::shared_ptr<Client>& client)
{
    std::weak_ptr<Client> weak = client;
    // The callback holds only a weak reference, so a signal that comes after the client is
    // released is dropped and doesn't keep the client alive.
    const auto connection = handler_.Opened([weak](uint32_t handle) {
        if (auto alive = weak.lock()) alive->Send(FrameKind::Signal, handle);
    });
    Frame frame;
    while (!stopping_) {
        const Received received = ReceiveFrame(*client->socket, frame, PollSlice);
        if (received == Received::Timeout) continue;
        // A frame that isn't a request ends the session, and so does a stop noticed after a frame
        // arrives.
        if (received == Received::Closed || frame.kind != FrameKind::Request || stopping_) break;
        const auto output = handler_.Control(connection, frame.a, frame.payload, frame.b);
        // Reply field a is 1 with the output as payload, or 0 with no payload when the handler
        // returns nothing. A failed send ends the session.
        if (!client->Send(FrameKind::Reply, output ? 1 : 0, 0,
                          output ? std::span<const uint8_t>(*output) : std::span<const uint8_t>()))
            break;
    }
    // Reached on each way out of the loop, so the handler can release the connection and its
    // signal callback.
    handler_.Closed(connection);
}

void SocketDriverEndpoint::ServeCommand(const std::shared_ptr<Client>& client, const std::vector<uint8_t>& arguments)
{
    const int status = handler_.Command(SplitArguments(arguments), [this, &client](std::string_view text) {
        // Returns false once output can no longer be delivered, either on stop or after a failed
        // send.
        return !stopping_ && client->Send(FrameKind::Output, 0, 0, TextBytes(text));
    });
    client->Send(FrameKind::Exit, static_cast<uint32_t>(status));
}

void SocketDriverEndpoint::ServeIdentity(Client& client)
{
    const auto identity = handler_.Identity();
    if (!identity) {
        client.Send(FrameKind::Identity, 0);
        return;
    }
    // The version goes low byte first in two bytes. b packs the vendor into the high 16 bits and
    // the product into the low 16 bits. Example: vendor 0x1234 and product 0x5678 give b =
    // 0x12345678.
    const uint8_t version[2] = {static_cast<uint8_t>(identity->versionNumber & 0xFF),
                                static_cast<uint8_t>(identity->versionNumber >> 8)};
    client.Send(FrameKind::Identity, 1, uint32_t{identity->vendorId} << 16 | identity->productId, version);
}

namespace {

// Hello with the role must come first, because Serve reads it before anything else.
std::unique_ptr<LocalSocket> ConnectAs(const std::filesystem::path& path, Role role)
{
    auto socket = LocalSocket::Connect(path);
    if (!socket || !SendFrame(*socket, FrameKind::Hello, static_cast<uint32_t>(role))) return nullptr;
    return socket;
}

// The endpoint's identity frame; nothing when no endpoint answers.
std::optional<Frame> IdentityFrameAt(const std::filesystem::path& path)
{
    auto socket = ConnectAs(path, Role::Identity);
    if (!socket) return std::nullopt;
    Frame frame;
    if (ReceiveFrame(*socket, frame, std::chrono::milliseconds(2000)) != Received::Frame ||
        frame.kind != FrameKind::Identity)
        return std::nullopt;
    return frame;
}

std::optional<HidIdentity> QueryIdentityAt(const std::filesystem::path& path)
{
    const auto frame = IdentityFrameAt(path);
    // A refusal (a is 0) or a payload that isn't two bytes counts as no identity.
    if (!frame || frame->a != 1 || frame->payload.size() != 2) return std::nullopt;
    return HidIdentity{static_cast<uint16_t>(frame->b >> 16), static_cast<uint16_t>(frame->b & 0xFFFF),
                       static_cast<uint16_t>(frame->payload[0] | frame->payload[1] << 8)};
}

}  // namespace

std::optional<int> RunDriverEndpointCommand(std::string_view devicePath, const std::vector<std::string>& arguments,
                                            const std::function<void(std::string_view text)>& output)
{
    const auto path = SocketPathFor(devicePath);
    if (!path) return std::nullopt;
    auto socket = ConnectAs(*path, Role::Command);
    if (!socket) return std::nullopt;
    std::vector<uint8_t> payload;
    // A NUL follows each argument, so an empty argument still makes its own entry.
    for (const std::string& argument : arguments) {
        payload.insert(payload.end(), argument.begin(), argument.end());
        payload.push_back(0);
    }
    if (!SendFrame(*socket, FrameKind::Command, 0, 0, payload)) return std::nullopt;
    Frame frame;
    for (;;) {
        // Waits with no limit in one-second slices, since a command may run long. Any number of
        // output frames may come before the exit frame, and frames of other kinds are skipped.
        const Received received = ReceiveFrame(*socket, frame, std::chrono::milliseconds(1000));
        if (received == Received::Timeout) continue;
        // The endpoint went away before it finished the command.
        if (received == Received::Closed) return std::nullopt;
        if (frame.kind == FrameKind::Output && !frame.payload.empty())
            output(std::string_view(reinterpret_cast<const char*>(frame.payload.data()), frame.payload.size()));
        else if (frame.kind == FrameKind::Exit)
            return static_cast<int>(frame.a);
    }
}

std::optional<HidIdentity> QueryDriverEndpointIdentity(std::string_view devicePath)
{
    const auto path = SocketPathFor(devicePath);
    return path ? QueryIdentityAt(*path) : std::nullopt;
}

bool IsDriverEndpointServing(std::string_view devicePath)
{
    // The listener goes last when an endpoint stops, so while it takes
    // connections the endpoint's clients may still be served.
    // Only the connection counts: a stopping endpoint may hang up on the probe
    // at once while it still serves its other clients.
    const auto path = SocketPathFor(devicePath);
    return path && LocalSocket::Connect(*path) != nullptr;
}

std::vector<std::pair<std::string, HidIdentity>> SimulatedHidDevices()
{
    std::vector<std::pair<std::string, HidIdentity>> found;
    // The stem of each endpoint socket's path is the name reported for its device.
    for (const auto& path : EndpointSockets()) {
        if (auto identity = QueryIdentityAt(path)) found.emplace_back(path.stem().string(), *identity);
    }
    return found;
}

}  // namespace q72::platform
