#include "platform/TrayIcon.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace q72::platform {
namespace {

constexpr int IconSize = 22;
constexpr int RowHeight = 20;
constexpr long SystemTrayRequestDock = 0;
constexpr long XEmbedMapped = 1;

class X11TrayIcon final : public TrayIcon {
public:
    X11TrayIcon(::Display* display, std::vector<std::string> menu, Callbacks callbacks)
        : display_(display), callbacks_(std::move(callbacks)), entries_(std::move(menu))
    {
        const int screen = DefaultScreen(display_);
        root_ = RootWindow(display_, screen);
        trayAtom_ = XInternAtom(display_, ("_NET_SYSTEM_TRAY_S" + std::to_string(screen)).c_str(), False);
        opcodeAtom_ = XInternAtom(display_, "_NET_SYSTEM_TRAY_OPCODE", False);
        managerAtom_ = XInternAtom(display_, "MANAGER", False);
        const Atom xembedInfo = XInternAtom(display_, "_XEMBED_INFO", False);

        XSetWindowAttributes attributes{};
        attributes.background_pixel = BlackPixel(display_, screen);
        attributes.event_mask = ExposureMask | ButtonPressMask | StructureNotifyMask;
        icon_ = XCreateWindow(display_, root_, 0, 0, IconSize, IconSize, 0, CopyFromParent, InputOutput, CopyFromParent,
                              CWBackPixel | CWEventMask, &attributes);
        XStoreName(display_, icon_, "VelmTra icon");
        const long info[2] = {0, XEmbedMapped};
        XChangeProperty(display_, icon_, xembedInfo, xembedInfo, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(info), 2);
        XSizeHints hints{};
        hints.flags = PMinSize;
        hints.min_width = hints.min_height = IconSize;
        XSetWMNormalHints(display_, icon_, &hints);

        attributes.override_redirect = True;
        attributes.background_pixel = WhitePixel(display_, screen);
        attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask;
        menu_ = XCreateWindow(display_, root_, 0, 0, 1, 1, 1, CopyFromParent, InputOutput, CopyFromParent,
                              CWBackPixel | CWEventMask | CWOverrideRedirect, &attributes);
        XStoreName(display_, menu_, "VelmTra menu");
        gc_ = XCreateGC(display_, icon_, 0, nullptr);
        // A tray that appears later announces itself to the root window.
        XSelectInput(display_, root_, StructureNotifyMask);
        if (::pipe2(wake_, O_CLOEXEC) != 0) wake_[0] = wake_[1] = -1;
        Dock();
        XFlush(display_);
        thread_ = std::thread([this] { Run(); });
    }

    ~X11TrayIcon() override
    {
        stop_ = true;
        Wake();
        thread_.join();
        XFreeGC(display_, gc_);
        XDestroyWindow(display_, menu_);
        XDestroyWindow(display_, icon_);
        XCloseDisplay(display_);
        for (const int fd : wake_)
            if (fd >= 0) ::close(fd);
    }

    void SetMenu(std::vector<std::string> entries) override
    {
        {
            std::lock_guard lock(mutex_);
            entries_ = std::move(entries);
        }
        Wake();
    }

    void SetActive(bool active) override
    {
        active_ = active;
        Wake();
    }

private:
    void Wake()
    {
        const char byte = 0;
        if (wake_[1] >= 0 && ::write(wake_[1], &byte, 1) < 0) {
            // A full pipe already holds a wake-up.
        }
    }

    void Dock()
    {
        const Window owner = XGetSelectionOwner(display_, trayAtom_);
        if (owner == None) {
            if (!waitingReported_ && callbacks_.WaitingForTray) callbacks_.WaitingForTray();
            waitingReported_ = true;
            return;
        }
        // Its end is noticed, so that the icon docks again into the next tray.
        XSelectInput(display_, owner, StructureNotifyMask);
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = owner;
        event.xclient.message_type = opcodeAtom_;
        event.xclient.format = 32;
        event.xclient.data.l[0] = CurrentTime;
        event.xclient.data.l[1] = SystemTrayRequestDock;
        event.xclient.data.l[2] = static_cast<long>(icon_);
        XSendEvent(display_, owner, False, NoEventMask, &event);
        XSync(display_, False);
    }

    void Run()
    {
        pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wake_[0], POLLIN, 0}};
        while (!stop_) {
            DrawIcon();
            // XPending sends what was drawn and handled, and a send may take in events
            // that then wait in Xlib's queue, not on the socket: poll only once it is empty.
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                Handle(event);
            }
            if (::poll(fds, wake_[0] >= 0 ? 2 : 1, -1) < 0) continue;
            if (fds[1].revents & POLLIN) {
                char drained[64];
                if (::read(wake_[0], drained, sizeof drained) < 0) continue;
            }
        }
    }

    void Handle(const XEvent& event)
    {
        switch (event.type) {
        case ClientMessage:
            if (event.xclient.message_type == managerAtom_ && static_cast<Atom>(event.xclient.data.l[1]) == trayAtom_)
                Dock();
            break;
        case ReparentNotify:
            if (event.xreparent.window == icon_ && event.xreparent.parent != root_ && callbacks_.Docked)
                callbacks_.Docked();
            break;
        case DestroyNotify:
            // The tray went; its window held the icon, which is back on the root now.
            if (event.xdestroywindow.window != icon_ && event.xdestroywindow.window != menu_) Dock();
            break;
        case Expose:
            if (event.xexpose.window == menu_) DrawMenu();
            break;
        case ButtonPress:
            if (event.xbutton.window == icon_) OpenMenu(event.xbutton.x_root, event.xbutton.y_root);
            if (event.xbutton.window == menu_) pressedInMenu_ = true;
            break;
        case ButtonRelease:
            // The release of the click that opened the menu chooses nothing.
            if (event.xbutton.window == menu_ && pressedInMenu_) CloseMenu(event.xbutton.x, event.xbutton.y);
            break;
        default: break;
        }
    }

    void DrawIcon()
    {
        const int screen = DefaultScreen(display_);
        XSetForeground(display_, gc_, BlackPixel(display_, screen));
        XFillRectangle(display_, icon_, gc_, 0, 0, IconSize, IconSize);
        // A key cap: orange while the keyboard is there, grey while it is not.
        XSetForeground(display_, gc_, active_ ? 0xFF8800 : 0x808080);
        XFillRectangle(display_, icon_, gc_, 3, 5, IconSize - 6, IconSize - 10);
        XSetForeground(display_, gc_, BlackPixel(display_, screen));
        for (int x = 6; x < IconSize - 5; x += 4) XFillRectangle(display_, icon_, gc_, x, 8, 2, 2);
        XFillRectangle(display_, icon_, gc_, 7, 13, IconSize - 14, 2);
    }

    void OpenMenu(int x, int y)
    {
        std::lock_guard lock(mutex_);
        if (entries_.empty()) return;
        int width = 0;
        for (const auto& entry : entries_) width = std::max(width, 8 * static_cast<int>(entry.size()));
        width += 16;
        const int height = RowHeight * static_cast<int>(entries_.size());
        // Trays sit at an edge of the screen: the menu opens towards its middle.
        const int screen = DefaultScreen(display_);
        if (x + width > DisplayWidth(display_, screen)) x = std::max(0, x - width);
        if (y + height > DisplayHeight(display_, screen)) y = std::max(0, y - height);
        XMoveResizeWindow(display_, menu_, x, y, width, height);
        XMapRaised(display_, menu_);
        pressedInMenu_ = false;
        // Every click goes to the menu while it is open, so a click elsewhere closes it.
        XGrabPointer(display_, menu_, False, ButtonPressMask | ButtonReleaseMask, GrabModeAsync, GrabModeAsync, None,
                     None, CurrentTime);
    }

    void DrawMenu()
    {
        std::lock_guard lock(mutex_);
        XSetForeground(display_, gc_, BlackPixel(display_, DefaultScreen(display_)));
        for (std::size_t row = 0; row < entries_.size(); ++row) {
            XDrawString(display_, menu_, gc_, 8, static_cast<int>(row) * RowHeight + 14, entries_[row].data(),
                        static_cast<int>(entries_[row].size()));
        }
    }

    void CloseMenu(int x, int y)
    {
        XUngrabPointer(display_, CurrentTime);
        XUnmapWindow(display_, menu_);
        XWindowAttributes attributes{};
        XGetWindowAttributes(display_, menu_, &attributes);
        if (x < 0 || y < 0 || x >= attributes.width || y >= attributes.height) return;
        const auto row = static_cast<std::size_t>(y / RowHeight);
        std::size_t count = 0;
        {
            std::lock_guard lock(mutex_);
            count = entries_.size();
        }
        if (row < count && callbacks_.MenuChosen) callbacks_.MenuChosen(row);
    }

    ::Display* display_;
    Callbacks callbacks_;
    Window root_ = 0;
    Window icon_ = 0;
    Window menu_ = 0;
    GC gc_ = nullptr;
    Atom trayAtom_ = 0;
    Atom opcodeAtom_ = 0;
    Atom managerAtom_ = 0;
    bool waitingReported_ = false;
    bool pressedInMenu_ = false;
    std::atomic<bool> active_{false};
    std::atomic<bool> stop_{false};
    int wake_[2] = {-1, -1};
    std::mutex mutex_;
    std::vector<std::string> entries_;
    std::thread thread_;
};

}  // namespace

std::unique_ptr<TrayIcon> CreateTrayIcon(std::vector<std::string> menu, TrayIcon::Callbacks callbacks)
{
    ::Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return nullptr;
    return std::make_unique<X11TrayIcon>(display, std::move(menu), std::move(callbacks));
}

}  // namespace q72::platform
