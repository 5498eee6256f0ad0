#include "outside/hooks/XRawKeySource.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <thread>

namespace q72 {

namespace {

class XInputRawKeySource final : public XRawKeySource {
public:
    XInputRawKeySource(Display* display, int opcode, std::set<int> injectingDevices, int stopEvent,
                       KeyCallback callback)
        : display_(display), opcode_(opcode), injectingDevices_(std::move(injectingDevices)), stopEvent_(stopEvent),
          callback_(std::move(callback)), thread_([this] { Run(); })
    {}

    ~XInputRawKeySource() override
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(stopEvent_, &one, sizeof one);
        thread_.join();
        close(stopEvent_);
        XCloseDisplay(display_);
    }

private:
    void Run()
    {
        pollfd watched[2] = {{ConnectionNumber(display_), POLLIN, 0}, {stopEvent_, POLLIN, 0}};
        for (;;) {
            while (XPending(display_) > 0) Dispatch();
            if (poll(watched, 2, -1) < 0 && errno != EINTR) return;
            if ((watched[1].revents & POLLIN) != 0) return;
            if ((watched[0].revents & (POLLHUP | POLLERR)) != 0) return;
        }
    }

    void Dispatch()
    {
        XEvent event;
        XNextEvent(display_, &event);
        XGenericEventCookie* cookie = &event.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != opcode_ || !XGetEventData(display_, cookie)) return;
        if (cookie->evtype == XI_RawKeyPress || cookie->evtype == XI_RawKeyRelease) {
            const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
            callback_(RawKey{static_cast<unsigned>(raw->detail), cookie->evtype == XI_RawKeyRelease,
                             injectingDevices_.count(raw->sourceid) != 0, static_cast<std::uint32_t>(raw->time)});
        }
        XFreeEventData(display_, cookie);
    }

    Display* display_;
    int opcode_;
    std::set<int> injectingDevices_;
    int stopEvent_;
    KeyCallback callback_;
    std::thread thread_;
};

// The server's test-input keyboards: keys from them were injected through XTest.
std::set<int> XTestKeyboards(Display* display)
{
    std::set<int> devices;
    int count = 0;
    XIDeviceInfo* info = XIQueryDevice(display, XIAllDevices, &count);
    for (int i = 0; i < count; ++i) {
        if (info[i].use == XISlaveKeyboard && info[i].name != nullptr &&
            std::strstr(info[i].name, "XTEST") != nullptr) {
            devices.insert(info[i].deviceid);
        }
    }
    XIFreeDeviceInfo(info);
    return devices;
}

}  // namespace

std::unique_ptr<XRawKeySource> XRawKeySource::Start(KeyCallback callback)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return nullptr;
    int opcode = 0;
    int firstEvent = 0;
    int firstError = 0;
    int major = 2;
    int minor = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &firstEvent, &firstError) ||
        XIQueryVersion(display, &major, &minor) != Success) {
        XCloseDisplay(display);
        return nullptr;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    XSync(display, False);
    const int stopEvent = eventfd(0, EFD_CLOEXEC);
    if (stopEvent < 0) {
        XCloseDisplay(display);
        return nullptr;
    }
    return std::make_unique<XInputRawKeySource>(display, opcode, XTestKeyboards(display), stopEvent,
                                                std::move(callback));
}

}  // namespace q72
