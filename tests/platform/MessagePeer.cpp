// A small program that the cross-process tests start:
//   platform_message_peer window NAME CLASS COLLECTOR [DESCRIPTORS]
//       creates a top-level window and answers the test messages below, then
//       prints "ready HANDLE REGISTERED" and runs its loop until the window closes;
//       DESCRIPTORS lowers the limit of open files first;
//   platform_message_peer mutex NAME
//       prints "held" or "exists" for the named mutex and keeps it until killed.
#include "platform/MessageLoop.h"
#include "platform/Messaging.h"
#include "platform/NamedMutex.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

using namespace q72::platform;

namespace {

std::uint64_t Fnv1a(const CopyData& data)
{
    std::uint64_t hash = 14695981039346656037ull;
    const auto* bytes = static_cast<const unsigned char*>(data.Bytes);
    for (std::uint32_t i = 0; i < data.Size; ++i) {
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    return hash;
}

class PeerWindow : public Window {
public:
    PeerWindow(std::string collector, MessageId registered) : collector_(std::move(collector)), registered_(registered)
    {}
    ~PeerWindow() override { Destroy(); }

protected:
    LResult WindowProc(MessageId id, WParam w, LParam l) override
    {
        switch (id) {
        case WM_USER + 1: return static_cast<LResult>(w * 1000) + l;
        case WM_USER + 2: PostMessage(FindWindowByName(collector_), WM_USER + 2, w, l); return 0;
        case WM_USER + 3:
            // Long enough for the other side to be inside its own send to us.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return SendMessage(WindowHandle(w), WM_USER + 4) + 1;
        case WM_USER + 4: return 100;
        case WM_USER + 5: std::this_thread::sleep_for(std::chrono::seconds(60)); return 5;
        case WM_USER + 6: std::this_thread::sleep_for(std::chrono::milliseconds(w)); return 6;
        case WM_USER + 7: return std::ifstream("/proc/self/stat").good() ? 1 : 0;
        // Within a process these parameters point to memory, as they do for the
        // toolkit's widgets: text to take, a canvas to paint on.
        case WM_SETTEXT: return *reinterpret_cast<const char16_t*>(l);
        case WM_PAINT: return *reinterpret_cast<const int*>(w);
        case WM_COPYDATA: {
            const auto* data = reinterpret_cast<const CopyData*>(l);
            return static_cast<LResult>(Fnv1a(*data) ^ data->Identifier);
        }
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default:
            if (id == registered_) {
                return 77;
            }
            return DefaultWindowProc(id, w, l);
        }
    }

private:
    std::string collector_;
    MessageId registered_;
};

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "window" && (argc == 5 || argc == 6)) {
        if (argc == 6) {
            const rlim_t descriptors = std::stoul(argv[5]);
            const rlimit limit{descriptors, descriptors};
            if (setrlimit(RLIMIT_NOFILE, &limit) != 0) {
                return 1;
            }
        }
        const MessageId registered = RegisterWindowMessage("Q72_TEST_REGISTERED");
        PeerWindow window(argv[4], registered);
        if (!window.Create(CreateParameters{argv[3], argv[2], {}, nullptr})) {
            return 1;
        }
        std::printf("ready %llu %u\n", static_cast<unsigned long long>(window.Handle().Value()), registered);
        std::fflush(stdout);
        return RunMessageLoop();
    }
    if (mode == "mutex" && argc == 3) {
        NamedMutex mutex(argv[2]);
        std::printf("%s\n", mutex.Held() ? "held" : mutex.AlreadyExists() ? "exists" : "failed");
        std::fflush(stdout);
        for (;;) {
            std::this_thread::sleep_for(std::chrono::hours(1));
        }
    }
    std::fprintf(stderr, "usage: platform_message_peer window NAME CLASS COLLECTOR | mutex NAME\n");
    return 2;
}
