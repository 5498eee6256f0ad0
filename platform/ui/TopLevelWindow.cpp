/*
 * Runs the top-level windows of a thread: each owns a back buffer, a display surface and a dirty
 * rectangle. AddDirty grows the dirty area; an idle handler installed with the first window calls
 * PaintAll, which paints each window's widget tree into its buffer and presents the repainted
 * area. Mouse and key input arrives through DeliverMouse and DeliverKey, is queued with a sequence
 * number and time, and a posted message carrying that sequence later drains the queue through
 * RouteInput into focus, capture, hover and double-click handling. Because handlers may destroy
 * windows, routing and painting look windows up again by handle after each dispatch.
 */
#include "platform/ui/TopLevelWindow.h"

#include "platform/MessageLoop.h"
#include "platform/Messaging.h"
#include "platform/ui/InputState.h"

#include <algorithm>
#include <cstdlib>

namespace q72::ui {
namespace {

using namespace platform;

// The top-level windows of this thread, with the idle hook that paints them.
struct ThreadWindows {
    // Show and Raise move a window to the end and FromScreenPoint searches from the end, so the
    // last entry is the topmost.
    std::vector<TopLevelWindow*> windows;
    std::optional<WatchId> painter;
};

ThreadWindows& Windows()
{
    // Being thread_local, each thread has its own list and painter.
    thread_local ThreadWindows state;
    return state;
}

// The event and button of a mouse action; Move and Wheel press no button.
std::pair<EventType, MouseButton> EventFor(MouseAction action)
{
    switch (action) {
    case MouseAction::Move: return {EventType::MouseMove, MouseButton::None};
    case MouseAction::LeftDown: return {EventType::MouseDown, MouseButton::Left};
    case MouseAction::LeftUp: return {EventType::MouseUp, MouseButton::Left};
    case MouseAction::RightDown: return {EventType::MouseDown, MouseButton::Right};
    case MouseAction::RightUp: return {EventType::MouseUp, MouseButton::Right};
    case MouseAction::MiddleDown: return {EventType::MouseDown, MouseButton::Middle};
    case MouseAction::MiddleUp: return {EventType::MouseUp, MouseButton::Middle};
    case MouseAction::Wheel: return {EventType::MouseWheel, MouseButton::None};
    }
    // Reached only for values outside the listed actions.
    return {EventType::MouseMove, MouseButton::None};
}

}  // namespace

TopLevelWindow::TopLevelWindow() = default;

TopLevelWindow::~TopLevelWindow()
{
    Destroy();
    // Erasing a pointer that is absent does nothing, so this is harmless after OnFinalDestroy
    // already removed it.
    std::erase(Windows().windows, this);
}

bool TopLevelWindow::CreateTopLevel(const Rect& screen, std::string_view name, std::string_view className,
                                    SurfaceKind kind, WindowHandle owner, bool visible)
{
    owner_ = owner;
    // At least 1 by 1, so a zero-sized rectangle still gives a usable buffer.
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
    // The whole client area starts dirty so the first paint fills the buffer.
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
    // The buffer is replaced only on a size change; its contents start black until repainted.
    if (screen.Width() != old.Width() || screen.Height() != old.Height()) {
        backBuffer_ = Bitmap(std::max(1, screen.Width()), std::max(1, screen.Height()), colours::Black);
    }
    if (surface_) surface_->SetBounds(screen);
    Widget::Move(screen);
}

void TopLevelWindow::Show(bool visible)
{
    // Read before Widget::Show changes the visibility.
    const bool changed = visible != IsVisible();
    Widget::Show(visible);
    if (!changed || !surface_) return;
    if (visible) {
        // Move to the top of this thread's windows.
        auto& windows = Windows().windows;
        std::erase(windows, this);
        windows.push_back(this);
        AddDirty(ClientRect());
        // Painting before the surface becomes visible means it first shows current contents.
        Paint();
        surface_->Raise();
    }
    surface_->SetVisible(visible);
}

void TopLevelWindow::Raise()
{
    // A hidden window is raised by showing it, which also moves it to the top.
    if (!IsVisible()) return Show(true);
    auto& windows = Windows().windows;
    std::erase(windows, this);
    windows.push_back(this);
    if (surface_) surface_->Raise();
}

void TopLevelWindow::SetTitle(std::string_view title)
{
    platform::SetWindowName(Handle(), title);
    if (surface_) surface_->SetTitle(title);
}

void TopLevelWindow::SetWindowShape(std::optional<Region> shape)
{
    // The surface takes a pointer to the shape before it is moved into SetShape.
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
    // The dirty area is cleared before painting, so areas marked by paint handlers are kept for a
    // later pass.
    if (dirty_.IsEmpty() || !IsCreated()) return false;
    const Rect area = dirty_;
    dirty_ = {};
    Canvas canvas(backBuffer_);
    PaintTree(*this, canvas, {0, 0}, area);
    // A hidden window still paints into its buffer, but nothing reaches the surface.
    if (surface_ && IsVisible()) surface_->Present(backBuffer_, area);
    return true;
}

void TopLevelWindow::PaintTree(Widget& widget, Canvas& canvas, Point offset, const Rect& clip)
{
    // Area is in back-buffer coordinates and clipped to the parent's area, so a child never paints
    // outside its ancestors.
    const Rect area = Rect::FromSize(offset.x, offset.y, widget.rect_.Width(), widget.rect_.Height()).Intersected(clip);
    if (area.IsEmpty() || !widget.visible_ || !widget.IsCreated()) return;
    // The top-level window's own shape goes to the surface through SetWindowShape, so only child
    // shapes are composited here.
    if (widget.shape_ && &widget != this) {
        PaintShaped(widget, canvas, offset, area);
        return;
    }
    canvas.SetOrigin(offset);
    canvas.SetClip(area.Offset(-offset.x, -offset.y));
    const WindowHandle self = widget.Handle();
    widget.Dispatch(PaintEvent(EventType::EraseBackground, canvas));
    // The erase handler may destroy the widget; its handle tells whether it still exists.
    if (!IsWindow(self)) return;
    // Origin and clip are set again since the erase handler may have changed them.
    canvas.SetOrigin(offset);
    canvas.SetClip(area.Offset(-offset.x, -offset.y));
    widget.Dispatch(PaintEvent(EventType::Paint, canvas));
    if (!IsWindow(self)) return;
    // A handler may create or destroy windows: walk the children by handle.
    std::vector<WindowHandle> children;
    for (Widget* child : widget.children_) children.push_back(child->Handle());
    for (WindowHandle handle : children) {
        Widget* child = Widget::FromHandle(handle);
        // Children destroyed or moved to another parent during painting are skipped.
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
    // Scratch coordinates put the area's top-left at 0,0: with area left 40, top 30 and offset
    // (50,35), the widget paints at (10,5).
    const Point scratchOffset{offset.x - area.left, offset.y - area.top};
    const Rect scratchArea = area.Offset(-area.left, -area.top);
    // The shape is taken off while painting so the recursive call takes the plain path instead of
    // coming back here, and is put back afterwards.
    const auto shape = std::move(widget.shape_);
    widget.shape_.reset();
    PaintTree(widget, scratchCanvas, scratchOffset, scratchArea);
    widget.shape_ = shape;
    // The shape, in widget coordinates, is shifted to buffer coordinates and clipped to the area.
    const Region visible = shape->Offset(offset.x, offset.y).Intersected(area);
    for (const Rect& piece : visible.Rects()) {
        canvas.SetOrigin({0, 0});
        canvas.ResetClip();
        // Only pixels inside the shape are copied back; elsewhere the buffer keeps what lay
        // beneath.
        canvas.Blit(scratch, piece.Offset(-area.left, -area.top), piece.TopLeft());
    }
}

void TopLevelWindow::DeliverMouse(const MouseInput& input)
{
    QueuedInput queued;
    queued.Mouse = input;
    Queue(std::move(queued));
}

void TopLevelWindow::DeliverKey(const KeyStroke& input)
{
    QueuedInput queued;
    queued.IsMouse = false;
    queued.Key = input;
    Queue(std::move(queued));
}

void TopLevelWindow::Queue(QueuedInput input)
{
    // Sequences only grow; the posted message carries the newest one so the queue is drained in
    // order.
    input.Sequence = nextSequence_++;
    input.Time = Clock::Current().Now();
    const WParam sequence = input.Sequence;
    input_.push_back(std::move(input));
    PostMessage(Handle(), InputMessage, sequence, 0);
}

void TopLevelWindow::RouteInput(WParam sequence)
{
    const WindowHandle self = Handle();
    // Drains every entry up to the message's sequence; if an earlier message already drained it, a
    // later message finds nothing to do.
    while (!input_.empty() && input_.front().Sequence <= sequence) {
        // The entry is taken off the queue before routing, since handlers may add input or destroy
        // the queue.
        const QueuedInput input = std::move(input_.front());
        input_.pop_front();
        if (input.IsMouse)
            RouteMouse(input.Mouse, input.Time);
        else
            RouteKey(input.Key);
        // A handler may have destroyed this window and its queued input with it.
        if (!IsWindow(self)) return;
    }
}

void TopLevelWindow::DispatchInput(WindowHandle target, const Event& event)
{
    Widget* widget = Widget::FromHandle(target);
    for (Widget* w = widget; w; w = w->Parent()) {
        // Filters run from the target up through its ancestors; the first returning true consumes
        // the event.
        if (w->FilterEvent(*widget, event)) return;
        // A filter may destroy the window it was asked about.
        if (!IsWindow(target)) return;
    }
    if (widget) widget->Dispatch(event);
}

bool TopLevelWindow::IsOwnedBy(const TopLevelWindow& window) const
{
    // Owners form a chain; the bound guards against a cycle made by hand.
    const TopLevelWindow* w = this;
    // Example: a popup owned by a menu owned by this window is reached in two steps; a window
    // counts as owned by itself.
    for (int depth = 0; w && depth < 64; ++depth) {
        if (w == &window) return true;
        // An owner that is not a top-level window gives null and ends the chain.
        w = dynamic_cast<TopLevelWindow*>(Widget::FromHandle(w->owner_));
    }
    return false;
}

void TopLevelWindow::CloseOutsidePopups()
{
    std::vector<WindowHandle> popups;
    for (TopLevelWindow* window : All()) {
        if (window->closesOnOutsidePress_ && window->IsVisible() && !IsOwnedBy(*window))
            popups.push_back(window->Handle());
    }
    // Handles are collected first since closing changes the window list; each close is sent
    // synchronously.
    for (WindowHandle popup : popups) SendMessage(popup, WM_CLOSE, 0, 0);
}

void TopLevelWindow::RouteMouse(const MouseInput& input, Tick time)
{
    // Any button press first closes popups that do not belong to this window's owner chain, which
    // may include this window.
    if (input.Action == MouseAction::LeftDown || input.Action == MouseAction::RightDown ||
        input.Action == MouseAction::MiddleDown) {
        const WindowHandle self = Handle();
        CloseOutsidePopups();
        if (!IsWindow(self)) return;
    }
    InputState& state = InputState::Current();
    // A captured window gets all mouse input regardless of position.
    Widget* target = Widget::FromHandle(state.Capture);
    if (!target) {
        target = ChildFromPoint(input.Position);
        // Input for a disabled window (or a window whose owner runs a modal loop) is dropped.
        if (target && !target->IsEnabledInTree()) target = nullptr;
    }
    const WindowHandle targetHandle = target ? target->Handle() : WindowHandle{};
    // Hover changes only on moves: the old window gets MouseLeave, then the new one MouseEnter.
    if (state.Hover != targetHandle && input.Action == MouseAction::Move) {
        const WindowHandle left = state.Hover;
        state.Hover = targetHandle;
        if (left) DispatchInput(left, Event(EventType::MouseLeave));
        if (targetHandle && IsWindow(targetHandle)) DispatchInput(targetHandle, Event(EventType::MouseEnter));
    }
    if (!target || !IsWindow(targetHandle)) return;

    const Point screen = ClientToScreen(input.Position);
    const HeldKeys held = HeldKeys::FromFlags(input.Keys);
    auto [type, button] = EventFor(input.Action);
    if (type == EventType::MouseWheel) {
        // The wheel goes to the focus, as in the system.
        Widget* focus = Widget::Focused();
        Widget& receiver = focus ? *focus : *target;
        DispatchInput(receiver.Handle(),
                      MouseEvent(type, receiver.ScreenToClient(screen), screen, button, held, input.WheelDelta));
        return;
    }
    if (type == EventType::MouseDown) {
        // A second press counts as a double click only on the same window and button, within
        // DoubleClickTime and within DoubleClickDistance pixels on each axis.
        const bool again = target->WantsDoubleClicks() && state.LastPressWindow == targetHandle &&
                           state.LastPressButton == button && time - state.LastPressTime <= DoubleClickTime &&
                           std::abs(screen.x - state.LastPressScreen.x) <= DoubleClickDistance &&
                           std::abs(screen.y - state.LastPressScreen.y) <= DoubleClickDistance;
        state.LastPressWindow = targetHandle;
        // A third press starts over.
        state.LastPressButton = again ? MouseButton::None : button;
        state.LastPressTime = time;
        state.LastPressScreen = screen;
        if (again) type = EventType::MouseDoubleClick;
    }
    DispatchInput(targetHandle, MouseEvent(type, target->ScreenToClient(screen), screen, button, held));
}

void TopLevelWindow::RouteKey(const KeyStroke& input)
{
    // Key state is indexed by the low byte of the virtual key.
    InputState::Current().KeysDown.set(input.VirtualKey & 0xFF, input.Down);
    Widget* target = Widget::Focused();
    // When the focus is in another top-level window, or there is none, this window takes the key.
    if (!target || target->TopLevel() != this) target = this;
    if (!target->IsEnabledInTree()) return;
    const WindowHandle handle = target->Handle();
    DispatchInput(handle, KeyEvent(input.Down ? EventType::KeyDown : EventType::KeyUp, input.VirtualKey, input.ScanCode,
                                   input.Extended, input.Repeat));
    if (!input.Down) return;
    // Each UTF-16 unit is a separate Char event, so a surrogate pair arrives as two.
    for (char16_t unit : input.Text) {
        // The characters go where the focus is now: the key's handler may have moved it.
        Widget* focus = Widget::Focused();
        const WindowHandle receiver = focus && focus->TopLevel() == this ? focus->Handle() : Handle();
        if (!IsWindow(receiver) || !Widget::FromHandle(receiver)->IsEnabledInTree()) return;
        DispatchInput(receiver, KeyEvent(EventType::Char, 0, input.ScanCode, input.Extended, input.Repeat, unit));
    }
}

std::vector<TopLevelWindow*> TopLevelWindow::All()
{
    // A copy is returned so callers can iterate while windows are added or removed.
    return Windows().windows;
}

TopLevelWindow* TopLevelWindow::FromScreenPoint(Point screen)
{
    const auto& windows = Windows().windows;
    // Searching from the top, the first visible window that has a child under the point wins.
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
        // The cast gives null for a handle destroyed meanwhile or not a top-level window.
        if (auto* window = dynamic_cast<TopLevelWindow*>(WindowFromHandle(handle)))
            painted = window->Paint() || painted;
    }
    return painted;
}

}  // namespace q72::ui
