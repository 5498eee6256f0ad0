#pragma once

#include "platform/Messages.h"
#include "platform/Window.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Event.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Notification.h"
#include "platform/ui/Region.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace q72::ui {

using platform::LParam;
using platform::LResult;
using platform::MessageId;
using platform::TimerId;
using platform::WindowHandle;
using platform::WParam;

class Timer;
class TopLevelWindow;

// One of our windows. A child window has no surface of its own: it is drawn into its
// top-level window's back buffer at its place, after its parent and below its later
// siblings.
//
// A widget handles what happens to it by overriding the typed handlers below; the
// widget base turns every event and window message into one of these calls in one
// place (Dispatch for events, WindowProc for messages). Input arrives as typed
// events, never through a message's parameters. The system's own numbered messages
// (from other programs or windows, such as 2052) keep their numbers and two integer
// parameters and reach OnMessage.
//
// A parent does not own its children's objects: the class that holds a child (a page
// member, a std::unique_ptr) owns it, and destroying the object destroys the window.
// Handlers may delete the widget they run on; code that calls out (NotifyParent, a
// timer's callback) must check that the widget still exists before touching it again.
//
// Handlers run on the thread that created the window; so do all calls below.
class Widget : public platform::Window {
public:
    Widget();
    ~Widget() override;

    // A child window at `rect` in the parent's client coordinates.
    bool CreateChild(Widget& parent, const Rect& rect, int id, bool visible = true,
                     std::string_view className = "Widget");

    // The widget behind a window of this thread's process; null when the handle finds
    // nothing (the window is gone) or the window is not a widget.
    static Widget* FromHandle(WindowHandle handle);

    Widget* Parent() const { return parent_; }
    TopLevelWindow* TopLevel();
    const std::vector<Widget*>& Children() const { return children_; }
    int Id() const { return id_; }
    Widget* ChildById(int id) const;

    // In the parent's client coordinates; for a top-level window in screen coordinates.
    Rect WindowRect() const { return rect_; }
    Rect ClientRect() const { return {0, 0, rect_.Width(), rect_.Height()}; }
    // Calls OnMove and OnResize when position or size change, and repaints both places.
    virtual void Move(const Rect& rect);

    virtual void Show(bool visible);
    bool IsVisible() const { return visible_; }
    // Visible with every ancestor.
    bool IsShown() const;
    // Calls OnEnable when it changes. A disabled window gets no mouse or keyboard input.
    void Enable(bool enabled);
    bool IsEnabled() const { return enabled_; }
    bool IsEnabledInTree() const;
    // Z-order among siblings: on top of them all, or at the bottom.
    void BringToTop();
    void SendToBottom();

    void Invalidate();
    void Invalidate(const Rect& client);
    // Paints what is invalid in the whole top-level window now.
    void Update();

    Point OffsetInTopLevel() const;
    Point ClientToScreen(Point p) const;
    Point ScreenToClient(Point p) const;
    // The deepest shown child (or this window) under a client point; null outside.
    Widget* ChildFromPoint(Point client);

    virtual void SetText(std::u16string_view text);
    const std::u16string& Text() const { return text_; }
    void SetFont(const Font& font);
    const Font& GetFont() const { return font_; }
    // The colour OnEraseBackground fills with by default; none leaves the background alone.
    void SetBackground(std::optional<Colour> colour);
    // A shaped child draws and takes the mouse only inside its region (client coordinates).
    void SetShape(std::optional<Region> shape);
    const std::optional<Region>& Shape() const { return shape_; }

    // Pressing a button twice quickly gives MouseDoubleClick instead of the second press.
    void SetWantsDoubleClicks(bool wants) { wantsDoubleClicks_ = wants; }
    bool WantsDoubleClicks() const { return wantsDoubleClicks_; }

    // The focus gets keyboard input. FocusOut goes to the old window, then FocusIn to
    // the new one.
    void SetFocus();
    bool HasFocus() const;
    static Widget* Focused();
    static void ClearFocus();
    // While captured, every mouse event goes to this window in its client coordinates.
    void SetCapture();
    static void ReleaseCapture();
    static Widget* Captured();
    // Whether a key is held, as far as the keyboard events of this thread tell.
    static bool IsKeyDown(std::uint16_t virtualKey);

    // The one switch from a typed event to its handler. The display's input comes here
    // through the top-level window; programs and tests may deliver events the same way.
    void Dispatch(const Event& event);

protected:
    // Window life. OnCreate returning false fails the creation. OnDestroy runs while
    // the window still exists; a widget whose OnDestroy must run destroys its window
    // before its own destructor ends. OnClose (a close request, WM_CLOSE) destroys the
    // window unless overridden.
    virtual bool OnCreate() { return true; }
    virtual void OnDestroy() {}
    virtual void OnClose();

    // Painting. OnEraseBackground fills with the background colour when one is set; a
    // widget that covers its whole area in OnPaint overrides it to do nothing.
    virtual void OnEraseBackground(Canvas& canvas);
    virtual void OnPaint(Canvas&) {}

    // The mouse, in client coordinates. The wheel goes to the focus.
    virtual void OnMouseMove(const MouseEvent&) {}
    virtual void OnMouseDown(const MouseEvent&) {}
    virtual void OnMouseUp(const MouseEvent&) {}
    virtual void OnDoubleClick(const MouseEvent&) {}
    virtual void OnMouseWheel(const MouseEvent&) {}
    virtual void OnMouseEnter() {}
    virtual void OnMouseLeave() {}
    virtual void OnCaptureLost() {}

    // The keyboard, at the focus. OnChar gets each UTF-16 unit a press types.
    virtual void OnKeyDown(const KeyEvent&) {}
    virtual void OnKeyUp(const KeyEvent&) {}
    virtual void OnChar(const KeyEvent&) {}
    virtual void OnFocusIn() {}
    virtual void OnFocusOut() {}

    // State changes made through the calls above.
    virtual void OnShow(bool /*visible*/) {}
    virtual void OnEnable(bool /*enabled*/) {}
    virtual void OnMove(Point /*topLeft*/) {}
    virtual void OnResize(Size /*size*/) {}

    // A timer set with SetTimer on this window; Timer objects call their own callback instead.
    virtual void OnTimer(TimerId) {}
    // A child control's notification.
    virtual void OnNotify(const Notification&) {}
    // WM_COPYDATA's bytes, also from another process; the answer goes back to the sender.
    virtual LResult OnCopyData(WindowHandle /*from*/, std::uint64_t /*identifier*/, std::span<const std::byte>)
    {
        return 0;
    }
    // Every other numbered message, with its two integer parameters.
    virtual LResult OnMessage(MessageId /*id*/, WParam /*w*/, LParam /*l*/) { return 0; }

    // Sees a mouse or keyboard event before its target, first in the target and then in
    // each ancestor; true swallows it.
    virtual bool FilterEvent(Widget& /*target*/, const Event& /*event*/) { return false; }

    // Tells the parent's OnNotify, filling in this control and its id. The parent may
    // delete this widget meanwhile: the answer says whether it still exists, and a
    // control touches nothing of itself after false.
    [[nodiscard]] bool NotifyParent(int code, Notification details = {});

    // The two halves of creation shared with top-level windows.
    bool CreateWindow(Widget* parent, const Rect& rect, int id, bool visible, std::string_view className,
                      std::string_view name);

    LResult WindowProc(MessageId id, WParam w, LParam l) final;
    void OnFinalDestroy() override;

private:
    friend class TopLevelWindow;
    friend class Timer;
    void DetachFromParent();
    void FireTimer(TimerId id);

    Widget* parent_ = nullptr;
    std::vector<Widget*> children_;
    std::vector<Timer*> timers_;
    TimerId nextTimerId_;
    int id_ = 0;
    Rect rect_;
    bool visible_ = false;
    bool enabled_ = true;
    bool wantsDoubleClicks_ = false;
    std::u16string text_;
    Font font_;
    std::optional<Colour> background_;
    std::optional<Region> shape_;
};

}  // namespace q72::ui
