/*
 * Implements the widget base: a tree of parent and child pointers, a per-thread input state that
 * holds the focus, capture and hover as window handles, and the routing of events and window
 * messages to virtual handlers. Changes to text, colour, shape, position or z-order only add to
 * the top-level window's dirty area through Invalidate, and painting happens later through
 * TopLevelWindow. Focus and capture are looked up through FromHandle on each use, so a destroyed
 * window yields null. Calls that run handlers keep their own handle and check IsWindow afterwards,
 * because a handler may destroy the widget.
 */
#include "platform/ui/Widget.h"

#include "platform/Messaging.h"
#include "platform/ui/InputState.h"
#include "platform/ui/Timer.h"
#include "platform/ui/TopLevelWindow.h"

#include <algorithm>

namespace q72::ui {

InputState& InputState::Current()
{
    // One state per thread, matching the rule that windows are used only on the thread that
    // created them.
    thread_local InputState state;
    return state;
}

// Ids of Timer objects start here, clear of the small ids that widgets pass to SetTimer.
constexpr TimerId FirstOwnedTimerId = 0x10000;

Widget* Widget::FromHandle(WindowHandle handle)
{
    return handle ? dynamic_cast<Widget*>(platform::WindowFromHandle(handle)) : nullptr;
}

// Timer objects on this widget take their ids from here upward.
Widget::Widget() : nextTimerId_(FirstOwnedTimerId) {}

Widget::~Widget()
{
    // Destroy while the object is still whole enough to be told of it.
    Destroy();
    // Also unlinks the children, whose parent pointer would otherwise point at the freed object.
    DetachFromParent();
}

bool Widget::CreateChild(Widget& parent, const Rect& rect, int id, bool visible, std::string_view className)
{
    return CreateWindow(&parent, rect, id, visible, className, {});
}

bool Widget::CreateWindow(Widget* parent, const Rect& rect, int id, bool visible, std::string_view className,
                          std::string_view name)
{
    // A widget is created once; a second call fails without touching its fields.
    if (IsCreated()) return false;
    parent_ = parent;
    rect_ = rect;
    id_ = id;
    visible_ = visible;
    // The widget joins the parent's list before Create, so OnCreate already finds it in the tree;
    // a failed Create takes it out again.
    if (parent_) parent_->children_.push_back(this);
    platform::CreateParameters parameters;
    parameters.ClassName = std::string(className);
    parameters.Name = std::string(name);
    parameters.Parent = parent ? parent->Handle() : WindowHandle{};
    if (!Create(parameters)) {
        DetachFromParent();
        return false;
    }
    if (visible_) Invalidate();
    return true;
}

void Widget::DetachFromParent()
{
    if (parent_) {
        // The area the widget covered in the parent is repainted, unless the widget was hidden or
        // the parent's window is gone.
        if (visible_ && parent_->IsCreated()) parent_->Invalidate(rect_);
        std::erase(parent_->children_, this);
        parent_ = nullptr;
    }
    // Children become roots with no parent, so their TopLevel is null and their invalidations are
    // dropped.
    for (Widget* child : children_) child->parent_ = nullptr;
    children_.clear();
}

void Widget::OnFinalDestroy()
{
    InputState& input = InputState::Current();
    // A stale handle is cleared whichever window it named, since the input state outlives every
    // window.
    if (input.Capture && !platform::IsWindow(input.Capture)) input.Capture = {};
    if (input.Focus && !platform::IsWindow(input.Focus)) input.Focus = {};
    if (input.Hover && !platform::IsWindow(input.Hover)) input.Hover = {};
    DetachFromParent();
}

TopLevelWindow* Widget::TopLevel()
{
    Widget* w = this;
    while (w->parent_) w = w->parent_;
    return dynamic_cast<TopLevelWindow*>(w);
}

Widget* Widget::ChildById(int id) const
{
    // Searches direct children only and returns the first one with the id.
    for (Widget* child : children_) {
        if (child->id_ == id) return child;
    }
    return nullptr;
}

void Widget::Move(const Rect& rect)
{
    if (rect == rect_) return;
    const Rect old = rect_;
    // The old area is invalidated in parent coordinates before rect_ changes; a top-level window
    // has no parent and skips this.
    if (parent_ && visible_) parent_->Invalidate(old);
    rect_ = rect;
    // The handle is taken first because OnMove or OnResize may destroy the window.
    const WindowHandle self = Handle();
    if (old.TopLeft() != rect.TopLeft()) OnMove(rect.TopLeft());
    if (old.Width() != rect.Width() || old.Height() != rect.Height()) OnResize({rect.Width(), rect.Height()});
    if (platform::IsWindow(self)) Invalidate();
}

void Widget::Show(bool visible)
{
    if (visible == visible_) return;
    visible_ = visible;
    const WindowHandle self = Handle();
    OnShow(visible);
    // Stops when OnShow destroyed the window; a widget whose handle is empty goes on.
    if (self && !platform::IsWindow(self)) return;
    if (parent_) parent_->Invalidate(rect_);
    // Focus on this widget or any descendant is cleared, found by walking up from the focus; the
    // capture is released only when this widget itself holds it.
    if (!visible) {
        // A hidden window keeps neither the focus nor the capture.
        InputState& input = InputState::Current();
        for (Widget* w = Focused(); w; w = w->parent_) {
            if (w == this) {
                ClearFocus();
                break;
            }
        }
        if (input.Capture == Handle()) ReleaseCapture();
    }
}

bool Widget::IsShown() const
{
    // Shown only when the widget and every ancestor are visible and its window exists.
    for (const Widget* w = this; w; w = w->parent_) {
        if (!w->visible_) return false;
    }
    return IsCreated();
}

void Widget::Enable(bool enabled)
{
    if (enabled == enabled_) return;
    enabled_ = enabled;
    const WindowHandle self = Handle();
    OnEnable(enabled);
    if (platform::IsWindow(self)) Invalidate();
}

bool Widget::IsEnabledInTree() const
{
    for (const Widget* w = this; w; w = w->parent_) {
        if (!w->enabled_) return false;
    }
    return true;
}

void Widget::BringToTop()
{
    if (!parent_) return;
    auto& siblings = parent_->children_;
    std::erase(siblings, this);
    siblings.push_back(this);
    Invalidate();
}

void Widget::SendToBottom()
{
    if (!parent_) return;
    auto& siblings = parent_->children_;
    std::erase(siblings, this);
    siblings.insert(siblings.begin(), this);
    Invalidate();
}

void Widget::Invalidate()
{
    Invalidate(ClientRect());
}

void Widget::Invalidate(const Rect& client)
{
    // Cut the area by every ancestor, as the parts outside them are never seen.
    Rect area = client.Intersected(ClientRect());
    // Example: a 30 by 40 child at (10, 20) in a 100 by 50 parent gives (10, 20, 40, 60), which is
    // cut to (10, 20, 40, 50).
    const Widget* w = this;
    while (w->parent_) {
        area = area.Offset(w->rect_.left, w->rect_.top).Intersected(w->parent_->ClientRect());
        w = w->parent_;
    }
    // The area is now in the top-level window's client coordinates; it is dropped when empty or
    // when the root is not a top-level window.
    if (auto* top = const_cast<Widget*>(w)->TopLevel(); top && !area.IsEmpty()) top->AddDirty(area);
}

void Widget::Update()
{
    if (TopLevelWindow* top = TopLevel()) top->Paint();
}

Point Widget::OffsetInTopLevel() const
{
    Point offset;
    // The root's own rect is left out, since it is in screen coordinates.
    for (const Widget* w = this; w->parent_; w = w->parent_) {
        offset.x += w->rect_.left;
        offset.y += w->rect_.top;
    }
    return offset;
}

Point Widget::ClientToScreen(Point p) const
{
    const Widget* root = this;
    while (root->parent_) root = root->parent_;
    const Point offset = OffsetInTopLevel();
    // Example: the point (1, 1) in a child at (5, 5) of a top-level window at (100, 200) maps to
    // (106, 206).
    return {p.x + offset.x + root->rect_.left, p.y + offset.y + root->rect_.top};
}

Point Widget::ScreenToClient(Point p) const
{
    const Point origin = ClientToScreen({0, 0});
    return {p.x - origin.x, p.y - origin.y};
}

Widget* Widget::ChildFromPoint(Point client)
{
    if (!ClientRect().Contains(client) || (shape_ && !shape_->Contains(client))) return nullptr;
    // Later siblings are drawn over earlier ones, so they are tried first; hidden children are
    // skipped, disabled ones are not.
    for (auto child = children_.rbegin(); child != children_.rend(); ++child) {
        if (!(*child)->visible_) continue;
        const Point inner{client.x - (*child)->rect_.left, client.y - (*child)->rect_.top};
        if (Widget* found = (*child)->ChildFromPoint(inner)) return found;
    }
    return this;
}

void Widget::SetText(std::u16string_view text)
{
    if (text == text_) return;
    text_ = text;
    Invalidate();
}

void Widget::SetFont(const Font& font)
{
    font_ = font;
    Invalidate();
}

void Widget::SetBackground(std::optional<Colour> colour)
{
    background_ = colour;
    Invalidate();
}

void Widget::SetShape(std::optional<Region> shape)
{
    shape_ = std::move(shape);
    if (parent_) parent_->Invalidate(rect_);
}

void Widget::SetFocus()
{
    InputState& input = InputState::Current();
    if (input.Focus == Handle()) return;
    const WindowHandle old = input.Focus;
    // The focus moves before FocusOut is sent, so the old window's handler already sees itself
    // without the focus.
    input.Focus = Handle();
    if (Widget* previous = FromHandle(old)) previous->Dispatch(Event(EventType::FocusOut));
    // The old window's handler may have moved the focus on again.
    if (input.Focus == Handle()) Dispatch(Event(EventType::FocusIn));
}

bool Widget::HasFocus() const
{
    return IsCreated() && InputState::Current().Focus == Handle();
}

Widget* Widget::Focused()
{
    return FromHandle(InputState::Current().Focus);
}

void Widget::ClearFocus()
{
    InputState& input = InputState::Current();
    const WindowHandle old = input.Focus;
    input.Focus = {};
    if (Widget* previous = FromHandle(old)) previous->Dispatch(Event(EventType::FocusOut));
}

void Widget::SetCapture()
{
    InputState& input = InputState::Current();
    if (input.Capture == Handle()) return;
    // The previous holder gets CaptureLost before the capture moves here.
    ReleaseCapture();
    input.Capture = Handle();
}

void Widget::ReleaseCapture()
{
    InputState& input = InputState::Current();
    const WindowHandle old = input.Capture;
    input.Capture = {};
    if (Widget* previous = FromHandle(old)) previous->Dispatch(Event(EventType::CaptureLost));
}

Widget* Widget::Captured()
{
    return FromHandle(InputState::Current().Capture);
}

bool Widget::IsKeyDown(std::uint16_t virtualKey)
{
    // Only the low eight bits index the key set, so 0x1A5 and 0xA5 read the same entry.
    return InputState::Current().KeysDown.test(virtualKey & 0xFF);
}

void Widget::Dispatch(const Event& event)
{
    // Each case casts to the class that belongs to its type, so an event's type must match its
    // class; a type without a case does nothing.
    switch (event.Type()) {
    case EventType::MouseMove: OnMouseMove(static_cast<const MouseEvent&>(event)); break;
    case EventType::MouseDown: OnMouseDown(static_cast<const MouseEvent&>(event)); break;
    case EventType::MouseUp: OnMouseUp(static_cast<const MouseEvent&>(event)); break;
    case EventType::MouseDoubleClick: OnDoubleClick(static_cast<const MouseEvent&>(event)); break;
    case EventType::MouseWheel: OnMouseWheel(static_cast<const MouseEvent&>(event)); break;
    case EventType::MouseEnter: OnMouseEnter(); break;
    case EventType::MouseLeave: OnMouseLeave(); break;
    case EventType::KeyDown: OnKeyDown(static_cast<const KeyEvent&>(event)); break;
    case EventType::KeyUp: OnKeyUp(static_cast<const KeyEvent&>(event)); break;
    case EventType::Char: OnChar(static_cast<const KeyEvent&>(event)); break;
    case EventType::FocusIn: OnFocusIn(); break;
    case EventType::FocusOut: OnFocusOut(); break;
    case EventType::CaptureLost: OnCaptureLost(); break;
    case EventType::EraseBackground: OnEraseBackground(static_cast<const PaintEvent&>(event).Target); break;
    case EventType::Paint: OnPaint(static_cast<const PaintEvent&>(event).Target); break;
    case EventType::Timer: OnTimer(static_cast<const TimerEvent&>(event).Id); break;
    }
}

void Widget::OnEraseBackground(Canvas& canvas)
{
    if (background_) canvas.FillRect(ClientRect(), *background_);
}

void Widget::OnClose()
{
    Destroy();
}

void Widget::FireTimer(TimerId id)
{
    // A Timer object registered on this widget with the id runs its own callback; otherwise
    // OnTimer gets the id.
    for (Timer* timer : timers_) {
        if (timer->id_ == id) {
            timer->Fire();
            return;
        }
    }
    Dispatch(TimerEvent(id));
}

LResult Widget::WindowProc(MessageId id, WParam w, LParam l)
{
    switch (id) {
    // Returning -1 from WM_CREATE makes the creation fail.
    case platform::WM_CREATE: return OnCreate() ? 0 : -1;
    case platform::WM_DESTROY: OnDestroy(); return 0;
    case platform::WM_CLOSE: OnClose(); return 0;
    case platform::WM_TIMER: FireTimer(w); return 0;
    case platform::WM_COPYDATA: {
        const auto* data = reinterpret_cast<const platform::CopyData*>(l);
        // A missing block, or a null byte pointer with a non-zero size, is answered with 0 and
        // never reaches the handler.
        if (data == nullptr || (data->Bytes == nullptr && data->Size != 0)) return 0;
        // The first parameter carries the sender's window handle.
        return OnCopyData(WindowHandle(w), data->Identifier,
                          {static_cast<const std::byte*>(data->Bytes), static_cast<std::size_t>(data->Size)});
    }
    case TopLevelWindow::InputMessage:
        // Only a top-level window routes its queued input; on any other widget the message does
        // nothing.
        if (auto* top = dynamic_cast<TopLevelWindow*>(this)) top->RouteInput(w);
        return 0;
    // The system gives these messages addresses as parameters. Our widgets get the same
    // things through typed calls, so as messages they are dropped: one from another
    // program must never be read as memory here.
    case platform::WM_SETTEXT:
    case platform::WM_GETTEXT:
    case platform::WM_PAINT:
    case platform::WM_ERASEBKGND:
    case platform::WM_NOTIFY:
    case platform::WM_DRAWITEM:
    case platform::WM_MEASUREITEM:
    case platform::WM_GETMINMAXINFO:
    case platform::WM_WINDOWPOSCHANGED: return 0;
    default: return OnMessage(id, w, l);
    }
}

bool Widget::NotifyParent(int code, Notification details)
{
    // The handle is taken before the call because the parent's handler may delete this widget.
    const WindowHandle self = Handle();
    // With no parent nothing can delete the widget, so it counts as still existing.
    if (!parent_) return true;
    // These fields are filled here, so a control always reports its own pointer and id.
    details.Control = this;
    details.Id = id_;
    details.Code = code;
    parent_->OnNotify(details);
    return platform::IsWindow(self);
}

}  // namespace q72::ui
