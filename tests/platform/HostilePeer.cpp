// Misbehaving peers for the cross-process tests, each doing one thing a broken
// or hostile process of the same user might do:
//   platform_hostile_peer mute NAME
//       publishes a window NAME whose socket accepts nothing (its listen queue is
//       full), prints "ready HANDLE" and waits to be killed;
//   platform_hostile_peer unread SOCKET WINDOW COUNT
//       sends COUNT messages to WINDOW and never reads an answer; prints "sent",
//       then "closed" once the other side closes the connection (or "open" after 30 s);
//   platform_hostile_peer flood SOCKET WINDOW COUNT
//       posts COUNT messages to WINDOW as fast as it can, prints "sent" and waits;
//   platform_hostile_peer unfinished SOCKET WINDOW COUNT BYTES
//       opens COUNT connections, starts on each a frame of the largest size and
//       sends only BYTES of it; prints "sent" and waits.
#include "platform/LocalSocket.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/posix/MessageFrame.h"
#include "platform/posix/WindowDirectory.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace q72::platform;
using namespace std::chrono_literals;

namespace {

[[noreturn]] void WaitToBeKilled()
{
    for (;;) {
        std::this_thread::sleep_for(1h);
    }
}

void Say(const char* text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}

std::vector<std::byte> Frame(FrameKind kind, std::uint64_t sequence, std::uint64_t window, MessageId id,
                             std::uint32_t payloadSize = 0)
{
    const FrameHeader header{
        FrameMagic, FrameVersion, static_cast<std::uint16_t>(kind), sequence, window, id, payloadSize, 7, 3, 0};
    const FrameBytes bytes = EncodeFrameHeader(header);
    return {bytes.begin(), bytes.end()};
}

// A listening socket with the shortest queue, filled by one connection of its own.
int ListenWithoutAccepting(const std::filesystem::path& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 0) != 0) {
        return -1;
    }
    for (;;) {
        const int filler = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(filler);
            return listener;
        }
    }
}

int Mute(const std::string& name)
{
    auto folder = RuntimeFolder();
    if (!folder) {
        return 1;
    }
    WindowDirectory directory(*folder / "windows");
    const ProcessId self = CurrentProcessId();
    if (!directory.Claim(self) || ListenWithoutAccepting(directory.SocketPath(self)) < 0) {
        return 1;
    }
    const WindowHandle handle(self, 1);
    directory.Publish({{handle, "MuteClass", name}});
    std::printf("ready %llu\n", static_cast<unsigned long long>(handle.Value()));
    std::fflush(stdout);
    WaitToBeKilled();
}

bool ClosedByOtherSide(const LocalSocket& socket, std::chrono::seconds limit)
{
    pollfd polled{socket.Descriptor(), 0, 0};
    return poll(&polled, 1, static_cast<int>(std::chrono::milliseconds(limit).count())) > 0 &&
           (polled.revents & (POLLHUP | POLLERR)) != 0;
}

int Unread(const std::string& path, std::uint64_t window, int count)
{
    auto socket = LocalSocket::Connect(path);
    if (!socket) {
        return 1;
    }
    bool cut = false;
    for (int i = 1; i <= count && !cut; ++i) {
        cut = !socket->SendAll(Frame(FrameKind::Send, static_cast<std::uint64_t>(i), window, WM_USER + 1), 30s);
    }
    Say("sent");
    Say(cut || ClosedByOtherSide(*socket, 30s) ? "closed" : "open");
    WaitToBeKilled();
}

int Flood(const std::string& path, std::uint64_t window, int count)
{
    auto socket = LocalSocket::Connect(path);
    if (!socket) {
        return 1;
    }
    std::vector<std::byte> burst;
    for (int i = 0; i < count; ++i) {
        const auto frame = Frame(FrameKind::Post, 0, window, WM_USER + 2);
        burst.insert(burst.end(), frame.begin(), frame.end());
    }
    if (!socket->SendAll(burst, 30s)) {
        return 1;
    }
    Say("sent");
    WaitToBeKilled();
}

int Unfinished(const std::string& path, std::uint64_t window, int count, std::size_t bytes)
{
    std::vector<std::unique_ptr<LocalSocket>> sockets;
    for (int i = 0; i < count; ++i) {
        auto socket = LocalSocket::Connect(path);
        if (!socket) {
            return 1;
        }
        auto frame = Frame(FrameKind::Send, 1, window, WM_COPYDATA, MaxFramePayload);
        frame.resize(frame.size() + bytes);
        // A connection cut half way is what the test looks for, not a failure here.
        socket->SendAll(frame, 10s);
        sockets.push_back(std::move(socket));
    }
    Say("sent");
    WaitToBeKilled();
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    auto number = [&](std::size_t i) { return std::strtoull(args[i].c_str(), nullptr, 0); };
    if (args.size() == 2 && args[0] == "mute") {
        return Mute(args[1]);
    }
    if (args.size() == 4 && args[0] == "unread") {
        return Unread(args[1], number(2), static_cast<int>(number(3)));
    }
    if (args.size() == 4 && args[0] == "flood") {
        return Flood(args[1], number(2), static_cast<int>(number(3)));
    }
    if (args.size() == 5 && args[0] == "unfinished") {
        return Unfinished(args[1], number(2), static_cast<int>(number(3)), number(4));
    }
    std::fprintf(stderr, "usage: see the comment at the top of HostilePeer.cpp\n");
    return 2;
}
