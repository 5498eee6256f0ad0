// Device and session notices between processes: every receiver listens on a
// socket of its own in the runtime folder's "notify" folder; a broadcast
// connects to each and sends one frame.

#include <unistd.h>

#include <string>
#include <system_error>
#include <thread>

#include "platform/Clock.h"
#include "platform/DeviceNotifications.h"
#include "platform/LocalSocket.h"
#include "platform/Paths.h"
#include "platform/posix/DriverWire.h"

namespace q72::platform {

using namespace driverwire;

namespace {

// Returns the shared folder of receiver sockets, created inside the runtime folder on first use;
// it gives nothing when either folder is unavailable.
std::optional<std::filesystem::path> NoticeFolder()
{
    const auto runtime = RuntimeFolder();
    if (!runtime) return std::nullopt;
    std::filesystem::path folder = *runtime / "notify";
    std::error_code error;
    std::filesystem::create_directory(folder, error);
    if (!std::filesystem::is_directory(folder, error)) return std::nullopt;
    return folder;
}

class SocketDeviceNotifications final : public DeviceNotifications {
public:
    // thread_ is declared last, so the listener, receiver and stop signal are all set before
    // Listen starts to use them.
    SocketDeviceNotifications(std::unique_ptr<LocalListener> listener, Receiver receiver)
        : listener_(std::move(listener)), receiver_(std::move(receiver)), stop_(Clock::System().CreateWakeSignal()),
          thread_([this] { Listen(); })
    {}

    ~SocketDeviceNotifications() override
    {
        // Raising the signal wakes the Wait in Listen so that it returns. join then waits for any
        // receiver_ call still running.
        stop_->Raise();
        thread_.join();
    }

private:
    void Listen()
    {
        for (;;) {
            WatchedDescriptor listener{listener_->Descriptor()};
            // Sleeps until stop is raised or a connection is waiting. Stop is checked before each
            // accept.
            if (stop_->Wait(std::nullopt, std::span(&listener, 1)) == WakeReason::Raised) return;
            auto socket = listener_->Accept();
            Frame frame;
            // A connection is dropped if it fails, sends nothing within a second, or sends a frame
            // of another kind.
            if (!socket || ReceiveFrame(*socket, frame, std::chrono::milliseconds(1000)) != Received::Frame ||
                frame.kind != FrameKind::Notice)
                continue;
            DeviceNotice notice;
            // Frame field a carries the kind: 1 means a session change and any other value a
            // device change. b carries the session code.
            notice.kind = frame.a == 1 ? DeviceNotice::Kind::SessionChange : DeviceNotice::Kind::DeviceChange;
            notice.sessionCode = frame.b;
            receiver_(notice);
        }
    }

    std::unique_ptr<LocalListener> listener_;
    Receiver receiver_;
    // Wakes the listener to stop; otherwise it sleeps until a notice comes.
    std::unique_ptr<WakeSignal> stop_;
    std::thread thread_;
};

}  // namespace

std::unique_ptr<DeviceNotifications> DeviceNotifications::Start(Receiver receiver)
{
    const auto folder = NoticeFolder();
    if (!folder) return nullptr;
    // The process id plus a shared counter gives each receiver its own socket name, even within
    // one process, e.g. "1234-0.sock" and then "1234-1.sock".
    static std::atomic<unsigned> next{0};
    const auto path = *folder / (std::to_string(getpid()) + "-" + std::to_string(next++) + ".sock");
    auto listener = LocalListener::Listen(path);
    if (!listener) return nullptr;
    return std::make_unique<SocketDeviceNotifications>(std::move(listener), std::move(receiver));
}

void BroadcastDeviceNotice(const DeviceNotice& notice)
{
    const auto folder = NoticeFolder();
    if (!folder) return;
    std::error_code error;
    // If the folder can't be listed, no one is sent anything.
    for (const auto& entry : std::filesystem::directory_iterator(*folder, error)) {
        auto socket = LocalSocket::Connect(entry.path());
        if (!socket) {
            // Its receiver ended without cleaning up.
            std::filesystem::remove(entry.path(), error);
            continue;
        }
        // Sends one frame to each receiver and waits for no answer.
        SendFrame(*socket, FrameKind::Notice, notice.kind == DeviceNotice::Kind::SessionChange ? 1 : 0,
                  notice.sessionCode);
    }
}

}  // namespace q72::platform
