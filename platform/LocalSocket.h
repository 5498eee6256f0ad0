#pragma once
// Stream sockets between the processes of this user on this machine (a
// Unix-domain socket on POSIX). Both ends check that the other end runs as the
// same user; a peer of another user is refused. Reusable for any private
// channel: the window messages use it, and so may a device simulator.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>

namespace q72::platform {

class LocalSocket {
public:
    // Connects to a listener at `path` without waiting; null when nobody listens
    // there, when the listener's queue is full (it does not accept) or when it
    // belongs to another user.
    static std::unique_ptr<LocalSocket> Connect(const std::filesystem::path& path);
    // Two connected ends, for tests and for talking to a child process.
    static std::pair<std::unique_ptr<LocalSocket>, std::unique_ptr<LocalSocket>> Pair();

    explicit LocalSocket(int descriptor);
    ~LocalSocket();
    LocalSocket(const LocalSocket&) = delete;
    LocalSocket& operator=(const LocalSocket&) = delete;

    // The descriptor to watch for readability (it is non-blocking).
    int Descriptor() const { return descriptor_; }
    // The process id of the other end, as the system reports it.
    std::uint32_t PeerProcess() const;

    // Writes every byte; false on error or when the time runs out (the stream is
    // then out of step and should be closed).
    bool SendAll(std::span<const std::byte> bytes, std::chrono::milliseconds limit);
    // Reads exactly bytes.size() bytes; false at the end of the stream, on error
    // or when the time runs out.
    bool ReceiveAll(std::span<std::byte> bytes, std::chrono::milliseconds limit);
    // Reads what is there without waiting: the count read, 0 when nothing is
    // there yet, nullopt at the end of the stream or on error.
    std::optional<std::size_t> ReceiveSome(std::span<std::byte> buffer);
    // Writes what fits without waiting, `first` then `second`: the count written,
    // 0 when nothing fits now, nullopt on error.
    std::optional<std::size_t> SendSome(std::span<const std::byte> first, std::span<const std::byte> second = {});

private:
    int descriptor_;
};

class LocalListener {
public:
    // Listens at `path`, replacing a socket file that nobody listens on any more;
    // null when the path is in use or cannot be made.
    static std::unique_ptr<LocalListener> Listen(const std::filesystem::path& path);
    ~LocalListener();
    LocalListener(const LocalListener&) = delete;
    LocalListener& operator=(const LocalListener&) = delete;

    int Descriptor() const { return descriptor_; }
    const std::filesystem::path& Path() const { return path_; }
    enum class AcceptFailure { NoneWaiting, OutOfDescriptors, Other };
    // The next waiting connection of this user; null when none waits or it cannot
    // be taken (`failure` says why). Peers of other users are closed here.
    std::unique_ptr<LocalSocket> Accept(AcceptFailure* failure = nullptr);

private:
    LocalListener(int descriptor, std::filesystem::path path);
    int descriptor_;
    std::filesystem::path path_;
};

}  // namespace q72::platform
