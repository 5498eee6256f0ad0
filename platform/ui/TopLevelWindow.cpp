#include "platform/ui/TopLevelWindow.h"

#include "platform/MessageLoop.h"
#include "platform/Messaging.h"
#include "platform/ui/InputState.h"
#include "platform/ui/MessagePump.h"

#include <algorithm>
#include <cstdlib>

namespace q72::ui {
namespace {

using namespace platform;

// The top-level windows of this thread, with the idle hook that paints them.
struct ThreadWindows {
    std::vector<TopLevelWindow*> windows;
    std::optional<WatchId> painter;
};

ThreadWindows& Windows()
{
    thread_local ThreadWindows state;
    return state;
}

MessageId MessageFor(MouseAction action)
{
    switch (action) {
    case MouseAction::Move: return WM_MOUSEMOVE;
    case MouseAction::LeftDown: return WM_LBUTTONDOWN;
    case MouseAction::LeftUp: return WM_LBUTTONUP;
    case MouseAction::RightDown: return WM_RBUTTONDOWN;
    case MouseAction::RightUp: return WM_RBUTTONUP;
    case MouseAction::MiddleDown: return WM_MBUTTONDOWN;
    case MouseAction::MiddleUp: return WM_MBUTTONUP;
    case MouseAction::Wheel: return WM_MOUSEWHEEL;
    }
    return WM_NULL;
}

bool IsPress(MessageId id)
{
    return id == WM_LBUTTONDOWN || id == WM_RBUTTONDOWN || id == WM_MBUTTONDOWN;
}

Widget* WidgetOf(WindowHandle handle)
{
    return handle ? dynamic_cast<Widget*>(WindowFromHandle(handle)) : nullptr;
}

}  // namespace

TopLevelWindow::TopLevelWindow() = default;

TopLevelWindow::~TopLevelWindow()
{
    Destroy();
    std::erase(Windows().windows, this);
}

bool TopLevelWindow::CreateTopLevel(const Rect& screen, std::string_view name, std::string_view className,
                                    SurfaceKind kind, WindowHandle owner, bool visible)
{
    owner_ = owner;
    backBuffer_ = Bitmap(std::max(1, screen.Width()), std::max(1, screen.Height()), colours::Black);
    ThreadWindows& state = Windows();
    state.windows.push_back(this);
    if (!state.painter) {
        state.painter = AddIdleHandler([] {
            PaintAll();
            return false;
        });
    }
    surface_ = Display::Current().CreateSurface(*this, screen, kind);
    surface_->SetTitle(name);
    if (!CreateWindow(nullptr, screen, 0, false, className, name)) {
        surface_.reset();
        std::erase(state.windows, this);
        return false;
    }
    AddDirty(ClientRect());
    if (visible) Show(true);
    return true;
}

void TopLevelWindow::OnFinalDestroy()
{
    if (surface_) surface_->SetVisible(false);
    surface_.reset();
    std::erase(Windows().windows, this);
    Widget::OnFinalDestroy();
}

void TopLevelWindow::Move(const Rect& screen)
{
    const Rect old = WindowRect();
    if (screen.Width() != old.Width() || screen.Height() != old.Height()) {
        backBuffer_ = Bitmap(std::max(1, screen.Width()), std::max(1, screen.Height()), colours::Black);
    }
    if (surface_) surface_->SetBounds(screen);
    Widget::Move(screen);
}

void TopLevelWindow::Show(bool visible)
{
    const bool changed = visible != IsVisible();
    Widget::Show(visible);
    if (!changed || !surface_) return;
    if (visible) {
        // Move to the top of this thread's windows.
        auto& windows = Windows().windows;
        std::erase(windows, this);
        windows.push_back(this);
        AddDirty(ClientRect());
        Paint();
        surface_->Raise();
    }
    surface_->SetVisible(visible);
}

void TopLevelWindow::SetWindowShape(std::optional<Region> shape)
{
    if (surface_) surface_->SetShape(shape ? &*shape : nullptr);
    SetShape(std::move(shape));
    AddDirty(ClientRect());
}

void TopLevelWindow::AddDirty(const Rect& area)
{
    dirty_ = dirty_.United(area.Intersected(ClientRect()));
}

bool TopLevelWindow::Paint()
{
    if (dirty_.IsEmpty() || !IsCreated()) return false;
    const Rect area = dirty_;
    dirty_ = {};
    Canvas canvas(backBuffer_);
    PaintTree(*this, canvas, {0, 0}, area);
    if (surface_ && IsVisible()) surface_->Present(backBuffer_, area);
    return true;
}

void TopLevelWindow::PaintTree(Widget& widget, Canvas& canvas, Point offset, const Rect& clip)
{
    const Rect area = Rect::FromSize(offset.x, offset.y, widget.rect_.Width(), widget.rect_.Height()).Intersected(clip);
    if (area.IsEmpty() || !widget.visible_ || !widget.IsCreated()) return;
    if (widget.shape_ && &widget != this) {
        PaintShaped(widget, canvas, offset, area);
        return;
    }
    canvas.SetOrigin(offset);
    canvas.SetClip(area.Offset(-offset.x, -offset.y));
    const auto canvasParameter = reinterpret_cast<WParam>(&canvas);
    widget.HandleMessage(WM_ERASEBKGND, canvasParameter, 0);
    canvas.SetOrigin(offset);
    canvas.SetClip(area.Offset(-offset.x, -offset.y));
    widget.HandleMessage(WM_PAINT, canvasParameter, 0);
    // A handler may create or destroy windows: walk the children by handle.
    std::vector<WindowHandle> children;
    for (Widget* child : widget.children_) children.push_back(child->Handle());
    for (WindowHandle handle : children) {
        Widget* child = WidgetOf(handle);
        if (!child || child->parent_ != &widget) continue;
        PaintTree(*child, canvas, {offset.x + child->rect_.left, offset.y + child->rect_.top}, area);
    }
}

void TopLevelWindow::PaintShaped(Widget& widget, Canvas& canvas, Point offset, const Rect& area)
{
    // Paint the window into a copy of what lies beneath it, then keep only the
    // pixels inside its shape.
    Bitmap scratch = backBuffer_.Cut(area);
    Canvas scratchCanvas(scratch);
    const Point scratchOffset{offset.x - area.left, offset.y - area.top};
    const Rect scratchArea = area.Offset(-area.left, -area.top);
    const auto shape = std::move(widget.shape_);
    widget.shape_.reset();
    PaintTree(widget, scratchCanvas, scratchOffset, scratchArea);
    widget.shape_ = shape;
    const Region visible = shape->Offset(offset.x, offset.y).Intersected(area);
    for (const Rect& piece : visible.Rects()) {
        canvas.SetOrigin({0, 0});
        canvas.ResetClip();
        canvas.Blit(scratch, piece.Offset(-area.left, -area.top), piece.TopLeft());
    }
}

// Input waits in the queue as these messages, so that it is routed in order with
// the messages that change the capture and the focus.
constexpr MessageId RawMouseMessage = 0xBF00;
constexpr MessageId RawKeyMessage = 0xBF01;

void TopLevelWindow::DeliverMouse(const MouseInput& input)
{
    const auto time = static_cast<std::uint32_t>(Clock::Current().Now());
    const WParam packed = static_cast<WParam>(input.Action) | ((input.Keys & 0xFF) << 8) |
                          (static_cast<WParam>(static_cast<std::uint16_t>(input.WheelDelta)) << 16) |
                          (static_cast<WParam>(time) << 32);
    PostMessage(Handle(), RawMouseMessage, packed, MakePointParameter(input.Position.x, input.Position.y));
}

void TopLevelWindow::DeliverKey(const KeyInput& input)
{
    auto pack = [&](char16_t unit) {
        return static_cast<WParam>(input.VirtualKey) | (static_cast<WParam>(unit) << 16) |
               (static_cast<WParam>(KeyMessageParameter(input) & 0xFFFFFFFF) << 32);
    };
    PostMessage(Handle(), RawKeyMessage, pack(0), 0);
    if (!input.Down) return;
    for (char16_t unit : input.Text) PostMessage(Handle(), RawKeyMessage, pack(unit), 1);
}

LResult TopLevelWindow::WindowProc(MessageId id, WParam w, LParam l)
{
    switch (id) {
    case RawMouseMessage:
        RouteMouse(static_cast<MouseAction>(w & 0xFF), {PointX(l), PointY(l)}, (w >> 8) & 0xFF,
                   static_cast<std::int16_t>((w >> 16) & 0xFFFF), static_cast<Tick>(w >> 32));
        return 0;
    case RawKeyMessage: RouteKey(w, l != 0); return 0;
    default: return Widget::WindowProc(id, w, l);
    }
}

namespace {

void DispatchInput(WindowHandle target, MessageId id, WParam w, LParam l)
{
    Message message{target, id, w, l, Clock::Current().Now()};
    if (!PreTranslate(message)) DispatchMessage(message);
}

}  // namespace

void TopLevelWindow::RouteMouse(MouseAction action, Point position, WParam keys, int wheelDelta, Tick time)
{
    InputState& state = InputState::Current();
    Widget* target = WidgetOf(state.Capture);
    if (!target) {
        target = ChildFromPoint(position);
        // Input for a disabled window (or a window whose owner runs a modal loop) is dropped.
        if (target && !target->IsEnabledInTree()) target = nullptr;
    }
    const WindowHandle targetHandle = target ? target->Handle() : WindowHandle{};
    if (state.Hover != targetHandle && action == MouseAction::Move) {
        const WindowHandle left = state.Hover;
        state.Hover = targetHandle;
        if (left) DispatchInput(left, WM_MOUSELEAVE, 0, 0);
    }
    if (!target || !IsWindow(targetHandle)) return;

    const Point screen = ClientToScreen(position);
    const Point client = target->ScreenToClient(screen);
    MessageId id = MessageFor(action);
    if (IsPress(id)) {
        // Only the low 32 bits of the time travel with the input.
        const auto last = static_cast<std::uint32_t>(state.LastPressTime);
        const bool again = target->WantsDoubleClicks() && state.LastPressWindow == targetHandle &&
                           state.LastPressMessage == id && static_cast<std::uint32_t>(time) - last <= DoubleClickTime &&
                           std::abs(screen.x - state.LastPressScreen.x) <= DoubleClickDistance &&
                           std::abs(screen.y - state.LastPressScreen.y) <= DoubleClickDistance;
        state.LastPressWindow = targetHandle;
        state.LastPressMessage = again ? 0 : id;
        state.LastPressTime = time;
        state.LastPressScreen = screen;
        // The double-click messages follow each press message.
        if (again) id += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
    }
    if (id == WM_MOUSEWHEEL) {
        // The wheel reports screen coordinates and goes to the focus, as in the system.
        Widget* focus = Widget::Focused();
        DispatchInput(focus ? focus->Handle() : targetHandle, id,
                      MakeWParam(static_cast<std::uint16_t>(keys), static_cast<std::uint16_t>(wheelDelta)),
                      MakePointParameter(screen.x, screen.y));
        return;
    }
    DispatchInput(targetHandle, id, keys, MakePointParameter(client.x, client.y));
}

void TopLevelWindow::RouteKey(WParam packed, bool character)
{
    const auto virtualKey = static_cast<std::uint16_t>(packed & 0xFFFF);
    const auto unit = static_cast<char16_t>((packed >> 16) & 0xFFFF);
    const auto parameter = static_cast<LParam>(packed >> 32);
    const bool down = (parameter & (LParam(1) << 31)) == 0;
    if (!character) InputState::Current().KeysDown.set(virtualKey & 0xFF, down);
    Widget* target = Widget::Focused();
    if (!target || target->TopLevel() != this) target = this;
    if (!target->IsEnabledInTree()) return;
    if (character)
        DispatchInput(target->Handle(), WM_CHAR, unit, parameter);
    else
        DispatchInput(target->Handle(), down ? WM_KEYDOWN : WM_KEYUP, virtualKey, parameter);
}

std::vector<TopLevelWindow*> TopLevelWindow::All()
{
    return Windows().windows;
}

TopLevelWindow* TopLevelWindow::FromScreenPoint(Point screen)
{
    const auto& windows = Windows().windows;
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        TopLevelWindow* window = *it;
        if (!window->IsVisible()) continue;
        const Point client = window->ScreenToClient(screen);
        if (window->ChildFromPoint(client)) return window;
    }
    return nullptr;
}

bool TopLevelWindow::PaintAll()
{
    // A window's painting may destroy another top-level window: look each up again.
    std::vector<WindowHandle> handles;
    for (TopLevelWindow* window : All()) handles.push_back(window->Handle());
    bool painted = false;
    for (WindowHandle handle : handles) {
        if (auto* window = dynamic_cast<TopLevelWindow*>(WindowFromHandle(handle)))
            painted = window->Paint() || painted;
    }
    return painted;
}

}  // namespace q72::ui
