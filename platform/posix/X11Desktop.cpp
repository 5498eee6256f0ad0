// Desktop questions answered by the X server: the active window from the
// window manager (_NET_ACTIVE_WINDOW), its process (the server's own answer
// through the X-Resource extension, else _NET_WM_PID), and the screen saver
// state from the MIT-SCREEN-SAVER extension.
#include "platform/Desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/scrnsaver.h>

#include <mutex>

namespace q72::platform {

namespace {

std::mutex displayMutex;
Display* display = nullptr;

// Windows may vanish between two requests; such errors mean "not this window".
int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

// Runs a query with X errors ignored, on our own connection (opened on demand).
template <typename Query>
auto WithDisplay(Query query) -> decltype(query(static_cast<Display*>(nullptr)))
{
    std::lock_guard lock(displayMutex);
    if (display == nullptr) {
        display = XOpenDisplay(nullptr);
        if (display == nullptr) {
            return std::nullopt;
        }
    }
    auto* previous = XSetErrorHandler(IgnoreErrors);
    auto answer = query(display);
    XSync(display, False);
    XSetErrorHandler(previous);
    return answer;
}

std::optional<unsigned long> CardinalProperty(Display* x, Window window, const char* name, Atom type)
{
    const Atom property = XInternAtom(x, name, False);
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, window, property, 0, 1, False, type, &actualType, &format, &count, &after, &data) !=
            Success ||
        data == nullptr) {
        return std::nullopt;
    }
    std::optional<unsigned long> value;
    if (actualType == type && format == 32 && count == 1) {
        value = *reinterpret_cast<unsigned long*>(data);
    }
    XFree(data);
    return value;
}

// The process of the local client that made the window, as the server knows
// it; nothing for a remote client or a server without X-Resource 1.2.
std::optional<ProcessId> OwnerProcess(Display* x, Window window)
{
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XResQueryExtension(x, &eventBase, &errorBase) || !XResQueryVersion(x, &major, &minor) ||
        (major == 1 && minor < 2) || major < 1) {
        return std::nullopt;
    }
    XResClientIdSpec spec{window, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* ids = nullptr;
    if (XResQueryClientIds(x, 1, &spec, &count, &ids) != Success) {
        return std::nullopt;
    }
    std::optional<ProcessId> process;
    for (long i = 0; i < count && !process; ++i) {
        const pid_t pid = XResGetClientPid(&ids[i]);
        if (pid > 0) process = static_cast<ProcessId>(pid);
    }
    XResClientIdsDestroy(count, ids);
    return process;
}

// Many programs never set _NET_WM_PID, so the server is asked first.
std::optional<ProcessId> ProcessOf(Display* x, Window window)
{
    if (auto owner = OwnerProcess(x, window)) {
        return owner;
    }
    auto pid = CardinalProperty(x, window, "_NET_WM_PID", XA_CARDINAL);
    if (!pid || *pid == 0) {
        return std::nullopt;
    }
    return static_cast<ProcessId>(*pid);
}

// The process of the window or of the client windows inside it (a window
// manager's frame holds the client one or two levels down).
std::optional<ProcessId> ProcessInside(Display* x, Window window, int depth)
{
    if (auto process = ProcessOf(x, window)) {
        return process;
    }
    if (depth == 0) {
        return std::nullopt;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(x, window, &root, &parent, &children, &count) == 0) {
        return std::nullopt;
    }
    std::optional<ProcessId> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        found = ProcessInside(x, children[i], depth - 1);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

// Without a window manager's answer: the input focus, walked up to its top-level window.
std::optional<ProcessId> FocusProcess(Display* x)
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(x, &focus, &revert);
    const Window rootWindow = DefaultRootWindow(x);
    if (focus == None || focus == PointerRoot || focus == rootWindow) {
        return std::nullopt;
    }
    Window current = focus;
    for (int level = 0; level < 64; ++level) {
        if (auto process = ProcessOf(x, current)) {
            return process;
        }
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(x, current, &root, &parent, &children, &count) == 0) {
            return std::nullopt;
        }
        if (children != nullptr) {
            XFree(children);
        }
        if (parent == root || parent == None) {
            return ProcessInside(x, current, 2);
        }
        current = parent;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ProcessId> ForegroundProcess()
{
    return WithDisplay([](Display* x) -> std::optional<ProcessId> {
        const Window root = DefaultRootWindow(x);
        auto active = CardinalProperty(x, root, "_NET_ACTIVE_WINDOW", XA_WINDOW);
        if (active && *active != None) {
            if (auto process = ProcessInside(x, static_cast<Window>(*active), 2)) {
                return process;
            }
        }
        return FocusProcess(x);
    });
}

std::optional<bool> ScreenSaverRunning()
{
    return WithDisplay([](Display* x) -> std::optional<bool> {
        int eventBase = 0;
        int errorBase = 0;
        if (!XScreenSaverQueryExtension(x, &eventBase, &errorBase)) {
            return std::nullopt;
        }
        XScreenSaverInfo* info = XScreenSaverAllocInfo();
        if (info == nullptr) {
            return std::nullopt;
        }
        std::optional<bool> running;
        if (XScreenSaverQueryInfo(x, DefaultRootWindow(x), info) != 0) {
            running = info->state == ScreenSaverOn;
        }
        XFree(info);
        return running;
    });
}

}  // namespace q72::platform
