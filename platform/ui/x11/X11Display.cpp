/*
 * Implements Display on an X server. Open connects, requires the shape extension, interns the
 * atoms it needs and creates a 1x1 utility window that owns the clipboard; the constructor then
 * hooks the connection's descriptor and an idle handler into the message loop, both of which end
 * in ProcessEvents. Each X11Surface creates one X window for a TopLevelWindow and enters it in the
 * Connection's two maps, which HandleEvent uses to route events to the owner and NativeWindow uses
 * for lookups; the surface's destructor removes those entries. HandleEvent turns expose, close,
 * mouse and key events into dirty areas, posted messages and DeliverMouse or DeliverKey calls, and
 * answers clipboard requests from the stored text, while ClipboardText reads another owner's
 * selection by polling for up to a second.
 */
#include "platform/ui/x11/X11Display.h"

#include "platform/MessageLoop.h"
#include "platform/Messaging.h"
#include "platform/posix/KeyboardTable.h"
#include "platform/ui/InputState.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/TopLevelWindow.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace q72::ui {

namespace {

// A scan code with this bit set counts as extended: HandleEvent tests it for the Extended flag and
// keeps only the low byte as ScanCode.
constexpr std::uint16_t ExtendedScanCode = 0xE000;

// Maps an unshifted keysym to a virtual-key code: two special cases first, then the first matching
// row of the US keyboard table, then lowercase letters; 0 means the key has no code.
std::uint16_t VirtualKeyFor(KeySym keysym)
{
    // Keypad Enter gets the same code as Enter; HandleEvent marks it extended so the two can be
    // told apart.
    if (keysym == XK_KP_Enter) return 0x0D;
    // AltGr reports 0x12, the same code the table's left and right pair at 0xA4/0xA5 collapses to
    // below.
    if (keysym == XK_ISO_Level3_Shift) return 0x12;
    // The pairs collapse by halving the offset: 0xA0 and 0xA1 give 0x10, 0xA2 and 0xA3 give 0x11,
    // 0xA4 and 0xA5 give 0x12.
    for (const auto& row : platform::UsKeyboardTable()) {
        if (row.keysym != keysym) continue;
        // Window messages name the generic modifier; the scan code tells left from right.
        if (row.virtualKey >= 0xA0 && row.virtualKey <= 0xA5)
            return static_cast<std::uint16_t>(0x10 + (row.virtualKey - 0xA0) / 2);
        return row.virtualKey;
    }
    // Letters missing from the table map to capitals: XK_c is XK_a + 2, giving 'C'.
    if (keysym >= XK_a && keysym <= XK_z) return static_cast<std::uint16_t>('A' + (keysym - XK_a));
    return 0;
}

// The character a keysym types: Latin-1 keysyms are their own code, others carry
// the code point above 0x1000000.
std::u16string TextFor(KeySym keysym)
{
    char32_t c = 0;
    // Keysyms 0x1000100 to 0x110FFFF carry U+0100 to U+10FFFF; lower code points come only through
    // the Latin-1 ranges of the first test.
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
        c = static_cast<char32_t>(keysym);
    else if (keysym >= 0x1000100 && keysym <= 0x110FFFF)
        c = static_cast<char32_t>(keysym - 0x1000000);
    else if (keysym == XK_Return || keysym == XK_KP_Enter)
        c = U'\r';
    else if (keysym == XK_BackSpace)
        c = U'\b';
    else if (keysym == XK_Tab)
        c = U'\t';
    else if (keysym == XK_Escape)
        c = 0x1B;
    else if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
        c = U'0' + static_cast<char32_t>(keysym - XK_KP_0);
    // Any keysym outside these ranges, such as a function or arrow key, types nothing.
    if (c == 0) return {};
    if (c < 0x10000) return std::u16string(1, static_cast<char16_t>(c));
    // Code points above U+FFFF become a surrogate pair: U+1F600 minus 0x10000 is 0xF600, giving
    // 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
    c -= 0x10000;
    return {static_cast<char16_t>(0xD800 + (c >> 10)), static_cast<char16_t>(0xDC00 + (c & 0x3FF))};
}

}  // namespace

// State shared by the display and all its surfaces: the X connection, the interned atoms, and the
// maps between X windows and TopLevelWindows that surfaces fill and HandleEvent reads.
struct X11Display::Connection {
    ::Display* display = nullptr;
    int screen = 0;
    ::Window utility = 0;  // owns the clipboard
    Atom deleteWindow = 0, protocols = 0, clipboard = 0, utf8 = 0, targets = 0, property = 0;
    std::map<::Window, TopLevelWindow*> windows;
    std::map<TopLevelWindow*, ::Window> natives;
    // Keycodes currently held; with detectable auto-repeat requested in Open, a held key sends
    // further presses without releases, and a press of a keycode already in this set is reported
    // as a repeat.
    std::set<unsigned> keysDown;
    std::string clipboardText;  // UTF-8, while we own the selection
    // Ids of the message loop's descriptor watch and idle handler, removed in the display's
    // destructor.
    platform::WatchId watch = 0, idle = 0;

    void HandleEvent(XEvent& event);
    void HandleSelectionRequest(const XSelectionRequestEvent& request);
};

// One X window per surface: it draws by copying areas of the owner's back buffer and receives its
// events through the Connection's maps.
class X11Surface : public Surface {
public:
    X11Surface(X11Display::Connection& connection, TopLevelWindow& owner, const Rect& screen, SurfaceKind kind)
        : connection_(connection), owner_(owner)
    {
        ::Display* d = connection_.display;
        XSetWindowAttributes attributes{};
        // Popups set override_redirect, so the window manager neither moves nor decorates them.
        attributes.override_redirect = kind == SurfaceKind::Popup;
        attributes.background_pixel = BlackPixel(d, connection_.screen);
        // Selects the event types HandleEvent translates for windows, plus structure and focus
        // changes.
        attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                LeaveWindowMask | KeyPressMask | KeyReleaseMask | StructureNotifyMask | FocusChangeMask;
        // X does not accept a zero width or height, so both are kept at least 1.
        window_ = XCreateWindow(d, RootWindow(d, connection_.screen), screen.left, screen.top,
                                static_cast<unsigned>(std::max(1, screen.Width())),
                                static_cast<unsigned>(std::max(1, screen.Height())), 0, CopyFromParent, InputOutput,
                                CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
        // With WM_DELETE_WINDOW registered, closing the window makes the window manager send a
        // ClientMessage, which HandleEvent turns into WM_CLOSE.
        XSetWMProtocols(d, window_, &connection_.deleteWindow, 1);
        // Keep the window where the program put it.
        XSizeHints hints{};
        hints.flags = PPosition | USPosition;
        hints.x = screen.left;
        hints.y = screen.top;
        XSetWMNormalHints(d, window_, &hints);
        gc_ = XCreateGC(d, window_, 0, nullptr);
        // Filled here and erased in the destructor, so events that arrive for this X window
        // afterwards find no entry and are dropped.
        connection_.windows[window_] = &owner_;
        connection_.natives[&owner_] = window_;
    }
    ~X11Surface() override
    {
        connection_.windows.erase(window_);
        connection_.natives.erase(&owner_);
        XFreeGC(connection_.display, gc_);
        XDestroyWindow(connection_.display, window_);
        XFlush(connection_.display);
    }

    void SetBounds(const Rect& screen) override
    {
        XMoveResizeWindow(connection_.display, window_, screen.left, screen.top,
                          static_cast<unsigned>(std::max(1, screen.Width())),
                          static_cast<unsigned>(std::max(1, screen.Height())));
        XFlush(connection_.display);
    }
    void SetVisible(bool visible) override
    {
        if (visible)
            XMapRaised(connection_.display, window_);
        else
            XUnmapWindow(connection_.display, window_);
        XFlush(connection_.display);
    }
    void SetShape(const Region* shape) override
    {
        // A null shape removes the bounding shape and the window becomes rectangular again.
        if (!shape) {
            XShapeCombineMask(connection_.display, window_, ShapeBounding, 0, 0, None, ShapeSet);
        } else {
            // Region rects are window-relative; each is narrowed to the 16-bit fields of
            // XRectangle.
            std::vector<XRectangle> rects;
            for (const Rect& r : shape->Rects()) {
                rects.push_back({static_cast<short>(r.left), static_cast<short>(r.top),
                                 static_cast<unsigned short>(r.Width()), static_cast<unsigned short>(r.Height())});
            }
            XShapeCombineRectangles(connection_.display, window_, ShapeBounding, 0, 0, rects.data(),
                                    static_cast<int>(rects.size()), ShapeSet, Unsorted);
        }
        XFlush(connection_.display);
    }
    void SetTitle(std::string_view title) override
    {
        const std::string text(title);
        XStoreName(connection_.display, window_, text.c_str());
        // XStoreName sets the plain window name; _NET_WM_NAME carries the same bytes typed as
        // UTF-8 for window managers that read it.
        XChangeProperty(connection_.display, window_, XInternAtom(connection_.display, "_NET_WM_NAME", False),
                        connection_.utf8, 8, PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<int>(text.size()));
    }
    void Raise() override { XRaiseWindow(connection_.display, window_); }
    // Copies only the given area, in window coordinates, from the back buffer; the XImage borrows
    // the bitmap's pixels rather than copying them.
    void Present(const Bitmap& backBuffer, const Rect& area) override
    {
        ::Display* d = connection_.display;
        Visual* visual = DefaultVisual(d, connection_.screen);
        const int depth = DefaultDepth(d, connection_.screen);
        // Our BGRA rows are the server's 32-bit TrueColor layout on this kind of machine.
        XImage* image = XCreateImage(d, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                                     reinterpret_cast<char*>(const_cast<Pixel*>(backBuffer.Pixels().data())),
                                     static_cast<unsigned>(backBuffer.Width()),
                                     static_cast<unsigned>(backBuffer.Height()), 32, backBuffer.Width() * 4);
        // If Xlib cannot build the image, nothing is drawn for this call.
        if (!image) return;
        XPutImage(d, window_, gc_, image, area.left, area.top, area.left, area.top, static_cast<unsigned>(area.Width()),
                  static_cast<unsigned>(area.Height()));
        image->data = nullptr;  // the pixels are the bitmap's
        // XDestroyImage would free the data pointer, so it is detached on the line above first.
        XDestroyImage(image);
        XFlush(d);
        // Flushing may read events into Xlib's queue, where the descriptor no longer
        // shows them. Painting runs after the loop has looked at that queue, so wake
        // the loop to look again rather than sleep on events already here.
        if (XQLength(d) > 0) platform::PostMessage(owner_.Handle(), platform::WM_NULL, 0, 0);
    }

private:
    X11Display::Connection& connection_;
    TopLevelWindow& owner_;
    ::Window window_ = 0;
    GC gc_ = nullptr;
};

// Returns null when the server cannot be opened or lacks the shape extension; the connection is
// fully set up before the display takes it over.
std::unique_ptr<X11Display> X11Display::Open(const char* name)
{
    ::Display* display = XOpenDisplay(name);
    if (!display) return nullptr;
    auto connection = std::make_unique<Connection>();
    connection->display = display;
    connection->screen = DefaultScreen(display);
    int shapeEvent = 0, shapeError = 0;
    if (!XShapeQueryExtension(display, &shapeEvent, &shapeError)) {
        XCloseDisplay(display);
        return nullptr;
    }
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(display, True, &detectable);
    connection->deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    connection->protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    connection->clipboard = XInternAtom(display, "CLIPBOARD", False);
    connection->utf8 = XInternAtom(display, "UTF8_STRING", False);
    connection->targets = XInternAtom(display, "TARGETS", False);
    // The property on the utility window into which other owners deliver converted clipboard text.
    connection->property = XInternAtom(display, "Q72_SELECTION", False);
    // The utility window is never mapped; it only owns the CLIPBOARD and receives SelectionNotify.
    connection->utility = XCreateSimpleWindow(display, RootWindow(display, connection->screen), 0, 0, 1, 1, 0, 0, 0);
    return std::unique_ptr<X11Display>(new X11Display(std::move(connection)));
}

X11Display::X11Display(std::unique_ptr<Connection> connection) : connection_(std::move(connection))
{
    // Fires when the connection's socket becomes readable.
    connection_->watch = platform::WatchDescriptor(ConnectionNumber(connection_->display), [this] { ProcessEvents(); });
    // Xlib may read events into its own queue while it waits for a reply; those never
    // make the descriptor readable, so look before every wait.
    connection_->idle = platform::AddIdleHandler([this] {
        XFlush(connection_->display);
        if (XPending(connection_->display) > 0) ProcessEvents();
        return false;
    });
}

// Unhooks from the message loop before closing, so neither callback can run on a closed display.
X11Display::~X11Display()
{
    platform::UnwatchDescriptor(connection_->watch);
    platform::RemoveIdleHandler(connection_->idle);
    XDestroyWindow(connection_->display, connection_->utility);
    XCloseDisplay(connection_->display);
}

std::unique_ptr<Surface> X11Display::CreateSurface(TopLevelWindow& window, const Rect& screen, SurfaceKind kind)
{
    return std::make_unique<X11Surface>(*connection_, window, screen, kind);
}

Size X11Display::ScreenSize()
{
    return {DisplayWidth(connection_->display, connection_->screen),
            DisplayHeight(connection_->display, connection_->screen)};
}

Point X11Display::CursorPosition()
{
    ::Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    // The root coordinates are screen coordinates; the child and window-relative values are not
    // used.
    XQueryPointer(connection_->display, RootWindow(connection_->display, connection_->screen), &root, &child, &rootX,
                  &rootY, &x, &y, &mask);
    return {rootX, rootY};
}

unsigned long X11Display::NativeWindow(const TopLevelWindow& window) const
{
    // The const_cast only matches the map's key type; nothing is modified.
    auto found = connection_->natives.find(const_cast<TopLevelWindow*>(&window));
    return found == connection_->natives.end() ? 0 : found->second;
}

void X11Display::ProcessEvents()
{
    ::Display* d = connection_->display;
    // XPending flushes output and reads what the socket holds, so the loop drains both Xlib's
    // queue and fresh data without blocking.
    while (XPending(d) > 0) {
        XEvent event;
        XNextEvent(d, &event);
        connection_->HandleEvent(event);
    }
}

// Selection events arrive on the utility window and are handled before the lookup; every other
// event goes to the TopLevelWindow of its X window, and events for unknown windows are dropped.
void X11Display::Connection::HandleEvent(XEvent& event)
{
    if (event.type == SelectionRequest) {
        HandleSelectionRequest(event.xselectionrequest);
        return;
    }
    if (event.type == SelectionClear) {
        // Another client took the clipboard, so the text kept for answering requests is dropped.
        clipboardText.clear();
        return;
    }
    auto found = windows.find(event.xany.window);
    if (found == windows.end()) return;
    TopLevelWindow& window = *found->second;
    using namespace platform;
    switch (event.type) {
    case Expose:
        // Expose rectangles are window-relative and become dirty area that the window repaints.
        window.AddDirty(Rect::FromSize(event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height));
        break;
    case ClientMessage:
        if (event.xclient.message_type == protocols && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) {
            PostMessage(window.Handle(), WM_CLOSE, 0, 0);
        }
        break;
    case MotionNotify:
    case ButtonPress:
    case ButtonRelease: {
        const unsigned state = event.type == MotionNotify ? event.xmotion.state : event.xbutton.state;
        // Only the first three buttons, Shift and Control become MK_ flags.
        WParam keys = 0;
        if (state & Button1Mask) keys |= MK_LBUTTON;
        if (state & Button2Mask) keys |= MK_MBUTTON;
        if (state & Button3Mask) keys |= MK_RBUTTON;
        if (state & ShiftMask) keys |= MK_SHIFT;
        if (state & ControlMask) keys |= MK_CONTROL;
        MouseInput input;
        if (event.type == MotionNotify) {
            input.Position = {event.xmotion.x, event.xmotion.y};
            input.Keys = keys;
            window.DeliverMouse(input);
            break;
        }
        input.Position = {event.xbutton.x, event.xbutton.y};
        const bool press = event.type == ButtonPress;
        // The state is from before the event; the messages report it after.
        const WParam flag = event.xbutton.button == Button1   ? MK_LBUTTON
                            : event.xbutton.button == Button2 ? MK_MBUTTON
                            : event.xbutton.button == Button3 ? MK_RBUTTON
                                                              : 0;
        // A left press with nothing held gives MK_LBUTTON; the left release, whose state still has
        // Button1Mask, gives 0.
        input.Keys = press ? (keys | flag) : (keys & ~flag);
        switch (event.xbutton.button) {
        case Button1: input.Action = press ? MouseAction::LeftDown : MouseAction::LeftUp; break;
        case Button2: input.Action = press ? MouseAction::MiddleDown : MouseAction::MiddleUp; break;
        case Button3: input.Action = press ? MouseAction::RightDown : MouseAction::RightUp; break;
        // Buttons 4 and 5 are the wheel: each notch sends a press and a release, and only the
        // press becomes a Wheel input, +120 for Button4 and -120 for Button5.
        case Button4:
        case Button5:
            if (!press) return;
            input.Action = MouseAction::Wheel;
            input.WheelDelta = event.xbutton.button == Button4 ? 120 : -120;
            break;
        // Any other button is ignored.
        default: return;
        }
        window.DeliverMouse(input);
        break;
    }
    case LeaveNotify: {
        InputState& state = InputState::Current();
        // Leaving the X window ends hover only while no window holds the capture.
        if (state.Hover && !state.Capture) {
            PostMessage(state.Hover, WM_MOUSELEAVE, 0, 0);
            state.Hover = {};
        }
        break;
    }
    case KeyPress:
    case KeyRelease: {
        KeyStroke input;
        input.Down = event.type == KeyPress;
        // Index 0 is the unshifted keysym, so the virtual key does not change with Shift.
        const KeySym plain = XLookupKeysym(&event.xkey, 0);
        input.VirtualKey = VirtualKeyFor(plain);
        // X keycodes are evdev codes plus 8.
        const std::uint16_t scan = platform::ScanCodeForEvdevCode(event.xkey.keycode - 8);
        input.ScanCode = static_cast<std::uint8_t>(scan & 0xFF);
        // Keypad Enter is marked extended even when its scan code lacks the bit.
        input.Extended = (scan & ExtendedScanCode) != 0 || plain == XK_KP_Enter;
        // The release erases the keycode, so the next press after it is not a repeat.
        input.Repeat = input.Down && keysDown.contains(event.xkey.keycode);
        if (input.Down)
            keysDown.insert(event.xkey.keycode);
        else
            keysDown.erase(event.xkey.keycode);
        // Chords with Control or Mod1 carry no text; otherwise XLookupString applies the modifiers
        // to find the typed keysym, and only that keysym is used.
        if (input.Down && !(event.xkey.state & (ControlMask | Mod1Mask))) {
            KeySym typed = 0;
            char buffer[16];
            XLookupString(&event.xkey, buffer, sizeof buffer, &typed, nullptr);
            input.Text = TextFor(typed);
        }
        window.DeliverKey(input);
        break;
    }
    default: break;
    }
}

// Answers a request for the clipboard the utility window owns: TARGETS lists three types,
// UTF8_STRING and STRING receive clipboardText, and any other target is refused with property
// None; a reply is sent in every case so the requester does not wait.
void X11Display::Connection::HandleSelectionRequest(const XSelectionRequestEvent& request)
{
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = request.display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = None;
    // A request with no property name gets the data in a property named after the target.
    const Atom property = request.property == None ? request.target : request.property;
    if (request.target == targets) {
        const Atom offered[] = {targets, utf8, XA_STRING};
        XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered), 3);
        reply.property = property;
    } else if (request.target == utf8 || request.target == XA_STRING) {
        // Both text targets receive the same UTF-8 bytes, tagged with the type that was asked for.
        XChangeProperty(display, request.requestor, property, request.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(clipboardText.data()),
                        static_cast<int>(clipboardText.size()));
        reply.property = property;
    }
    XSendEvent(display, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
    XFlush(display);
}

// The text is stored before ownership is claimed, so requests that follow find it; the result says
// whether the server really made the utility window the owner.
bool X11Display::SetClipboardText(std::u16string_view text)
{
    ::Display* d = connection_->display;
    connection_->clipboardText = ToUtf8(text);
    XSetSelectionOwner(d, connection_->clipboard, connection_->utility, CurrentTime);
    XFlush(d);
    return XGetSelectionOwner(d, connection_->clipboard) == connection_->utility;
}

std::u16string X11Display::ClipboardText()
{
    ::Display* d = connection_->display;
    const ::Window owner = XGetSelectionOwner(d, connection_->clipboard);
    if (owner == None) return {};
    // Our own selection is read from memory without a round trip to the server.
    if (owner == connection_->utility) return FromUtf8(connection_->clipboardText);
    // Asks the owner to convert to UTF8_STRING into the utility window's property; the loop below
    // polls for the SelectionNotify every 5 ms.
    XConvertSelection(d, connection_->clipboard, connection_->utf8, connection_->property, connection_->utility,
                      CurrentTime);
    XFlush(d);
    // Another program answers through the server; give it a second.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    XEvent event;
    // Only the SelectionNotify for the utility window is taken from the queue; other events stay
    // there for ProcessEvents.
    while (!XCheckTypedWindowEvent(d, connection_->utility, SelectionNotify, &event)) {
        if (std::chrono::steady_clock::now() > deadline) return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A property of None means the owner refused the conversion.
    if (event.xselection.property == None) return {};
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::u16string text;
    // Reads up to 1 << 20 32-bit units and deletes the property; text beyond that is not read, and
    // data in any format other than 8-bit yields an empty result.
    if (XGetWindowProperty(d, connection_->utility, connection_->property, 0, 1 << 20, True, AnyPropertyType, &type,
                           &format, &count, &remaining, &data) == Success &&
        data && format == 8) {
        text = FromUtf8(std::string(reinterpret_cast<const char*>(data), count));
    }
    if (data) XFree(data);
    return text;
}

}  // namespace q72::ui
