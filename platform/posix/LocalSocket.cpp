/*
 * Wraps Unix stream sockets between processes of one user: Connect and Listen turn a path into an
 * address, and a connected or accepted peer whose user differs from this process's is dropped.
 * Every descriptor is non-blocking and close-on-exec. The All methods loop over partial transfers
 * and poll until one end time for the whole call, while the Some methods make a single attempt and
 * report 0 when the socket would block. A listener removes its socket file when destroyed.
 */
#include "platform/LocalSocket.h"

#include "platform/posix/MonotonicTime.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace q72::platform {

namespace {

bool SameUser(int descriptor)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // A failed credentials query counts as another user.
    return getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == getuid();
}

std::optional<sockaddr_un> AddressOf(const std::filesystem::path& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    // An empty path, or one leaving no room for the terminating null in sun_path, gives no address
    // rather than a truncated one.
    if (text.empty() || text.size() >= sizeof address.sun_path) {
        return std::nullopt;
    }
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

// Waits until the descriptor is ready for `events` or the end time passes.
bool WaitReady(int descriptor, short events, std::int64_t end)
{
    for (;;) {
        // The time left is worked out again on each pass, so a poll cut short by a signal resumes
        // with only the remainder; a poll that timed out returns 0 and the next pass then returns
        // false.
        const std::int64_t left = end - MonotonicMilliseconds();
        if (left <= 0) {
            return false;
        }
        pollfd polled{descriptor, events, 0};
        const int ready = poll(&polled, 1, static_cast<int>(left));
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}

}  // namespace

std::unique_ptr<LocalSocket> LocalSocket::Connect(const std::filesystem::path& path)
{
    auto address = AddressOf(path);
    if (!address) {
        return nullptr;
    }
    // Non-blocking: a listener whose queue is full (it stopped accepting) refuses
    // at once with EAGAIN instead of holding the caller until it accepts.
    const int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0) {
        return nullptr;
    }
    // Owning the descriptor before connecting makes each failed return below close it through the
    // destructor.
    auto connection = std::make_unique<LocalSocket>(descriptor);
    int result = 0;
    do {
        result = connect(descriptor, reinterpret_cast<const sockaddr*>(&*address), sizeof *address);
    } while (result != 0 && errno == EINTR);
    // A listener run by another user is refused even after the connect succeeded.
    if (result != 0 || !SameUser(descriptor)) {
        return nullptr;
    }
    return connection;
}

std::pair<std::unique_ptr<LocalSocket>, std::unique_ptr<LocalSocket>> LocalSocket::Pair()
{
    int descriptors[2] = {-1, -1};
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, descriptors) != 0) {
        // On failure both pointers are null.
        return {};
    }
    return {std::make_unique<LocalSocket>(descriptors[0]), std::make_unique<LocalSocket>(descriptors[1])};
}

LocalSocket::LocalSocket(int descriptor) : descriptor_(descriptor) {}

LocalSocket::~LocalSocket()
{
    close(descriptor_);
}

std::uint32_t LocalSocket::PeerProcess() const
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(descriptor_, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) {
        return 0;
    }
    return static_cast<std::uint32_t>(credentials.pid);
}

bool LocalSocket::SendAll(std::span<const std::byte> bytes, std::chrono::milliseconds limit)
{
    const std::int64_t end = MonotonicMilliseconds() + limit.count();
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error here instead of a SIGPIPE that
        // would end the process.
        const ssize_t written = send(descriptor_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (written > 0) {
            bytes = bytes.subspan(static_cast<std::size_t>(written));
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // All waits share one end time, so limit bounds the whole send, not each wait.
            if (!WaitReady(descriptor_, POLLOUT, end)) {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

bool LocalSocket::ReceiveAll(std::span<std::byte> bytes, std::chrono::milliseconds limit)
{
    const std::int64_t end = MonotonicMilliseconds() + limit.count();
    while (!bytes.empty()) {
        auto received = ReceiveSome(bytes);
        // ReceiveSome gives nullopt for a closed peer or an error and 0 when nothing is waiting
        // yet; only the latter is worth a wait.
        if (!received) {
            return false;
        }
        if (*received == 0) {
            if (!WaitReady(descriptor_, POLLIN, end)) {
                return false;
            }
            continue;
        }
        bytes = bytes.subspan(*received);
    }
    return true;
}

std::optional<std::size_t> LocalSocket::ReceiveSome(std::span<std::byte> buffer)
{
    for (;;) {
        const ssize_t received = recv(descriptor_, buffer.data(), buffer.size(), 0);
        if (received > 0) {
            return static_cast<std::size_t>(received);
        }
        // A zero read into a non-empty buffer means the peer closed its end; into an empty buffer
        // it only means nothing was asked for.
        if (received == 0 && !buffer.empty()) {
            return std::nullopt;
        }
        if (received == 0) {
            return 0;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return 0;
        }
        return std::nullopt;
    }
}

std::optional<std::size_t> LocalSocket::SendSome(std::span<const std::byte> first, std::span<const std::byte> second)
{
    // sendmsg only reads these buffers; iovec just has no const form. Both parts go out in one
    // call, leaving them unsplit by a second write.
    iovec parts[2] = {{const_cast<std::byte*>(first.data()), first.size()},
                      {const_cast<std::byte*>(second.data()), second.size()}};
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = second.empty() ? 1 : 2;
    for (;;) {
        // MSG_DONTWAIT keeps this single attempt from blocking; it may accept fewer bytes than
        // offered, leaving the rest to the caller.
        const ssize_t written = sendmsg(descriptor_, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (written >= 0) {
            return static_cast<std::size_t>(written);
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return 0;
        }
        return std::nullopt;
    }
}

std::unique_ptr<LocalListener> LocalListener::Listen(const std::filesystem::path& path)
{
    auto address = AddressOf(path);
    if (!address) {
        return nullptr;
    }
    // A socket file that nobody answers on is left over from a dead process.
    if (auto existing = LocalSocket::Connect(path); existing != nullptr) {
        return nullptr;
    }
    struct stat status {};
    if (lstat(path.c_str(), &status) == 0) {
        // Only a socket file is removed; any other file at the path makes Listen fail rather than
        // delete it.
        if (!S_ISSOCK(status.st_mode)) {
            return nullptr;
        }
        unlink(path.c_str());
    }
    const int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0) {
        return nullptr;
    }
    if (bind(descriptor, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        chmod(path.c_str(), 0600) != 0 || listen(descriptor, SOMAXCONN) != 0) {
        close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<LocalListener>(new LocalListener(descriptor, path));
}

LocalListener::LocalListener(int descriptor, std::filesystem::path path)
    : descriptor_(descriptor), path_(std::move(path))
{}

LocalListener::~LocalListener()
{
    close(descriptor_);
    unlink(path_.c_str());
}

std::unique_ptr<LocalSocket> LocalListener::Accept(AcceptFailure* failure)
{
    for (;;) {
        const int descriptor = accept4(descriptor_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (descriptor < 0) {
            if (errno == EINTR) {
                continue;
            }
            // failure may be null when the reason is not wanted; descriptor and memory shortages
            // are grouped apart from an empty queue and other errors.
            if (failure != nullptr) {
                *failure = errno == EAGAIN || errno == EWOULDBLOCK ? AcceptFailure::NoneWaiting
                           : errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM
                               ? AcceptFailure::OutOfDescriptors
                               : AcceptFailure::Other;
            }
            return nullptr;
        }
        if (SameUser(descriptor)) {
            return std::make_unique<LocalSocket>(descriptor);
        }
        // A connection from another user is closed, and the loop goes on to the next one waiting.
        close(descriptor);
    }
}

}  // namespace q72::platform
