#pragma once

#include "platform/Messages.h"
#include "platform/Window.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Region.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace q72::ui {

using platform::LParam;
using platform::LResult;
using platform::MessageId;
using platform::WindowHandle;
using platform::WParam;

class TopLevelWindow;

// One of our windows. A child window has no surface of its own: it is drawn into its
// top-level window's back buffer at its place, after its parent and below its later
// siblings. Painting sends WM_ERASEBKGND and then WM_PAINT, each with the canvas to
// draw on as first parameter (CanvasOf); the canvas's origin is the window's client
// corner and its clip the part to repaint.
//
// Handlers run on the thread that created the window; so do all calls below.
class Widget : public platform::Window {
public:
    Widget();
    ~Widget() override;

    // A child window at `rect` in the parent's client coordinates.
    bool CreateChild(Widget& parent, const Rect& rect, int id, bool visible = true,
                     std::string_view className = "Widget");

    Widget* Parent() const { return parent_; }
    TopLevelWindow* TopLevel();
    const std::vector<Widget*>& Children() const { return children_; }
    int Id() const { return id_; }
    Widget* ChildById(int id) const;

    // In the parent's client coordinates; for a top-level window in screen coordinates.
    Rect WindowRect() const { return rect_; }
    Rect ClientRect() const { return {0, 0, rect_.Width(), rect_.Height()}; }
    // Sends WM_MOVE and WM_SIZE when position or size change, and repaints both places.
    virtual void Move(const Rect& rect);

    virtual void Show(bool visible);
    bool IsVisible() const { return visible_; }
    // Visible with every ancestor.
    bool IsShown() const;
    // Sends WM_ENABLE when it changes. A disabled window gets no mouse or keyboard input.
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
    // The colour WM_ERASEBKGND fills with by default; none leaves the background alone.
    void SetBackground(std::optional<Colour> colour);
    // A shaped child draws and takes the mouse only inside its region (client coordinates).
    void SetShape(std::optional<Region> shape);
    const std::optional<Region>& Shape() const { return shape_; }

    // Pressing a button twice quickly gives a double-click message instead of the second press.
    void SetWantsDoubleClicks(bool wants) { wantsDoubleClicks_ = wants; }
    bool WantsDoubleClicks() const { return wantsDoubleClicks_; }

    // The focus gets keyboard input. WM_KILLFOCUS goes to the old window (first
    // parameter the new one's handle value) and WM_SETFOCUS to the new one.
    void SetFocus();
    bool HasFocus() const;
    static Widget* Focused();
    static void ClearFocus();
    // While captured, every mouse message goes to this window in its client coordinates.
    void SetCapture();
    static void ReleaseCapture();
    static Widget* Captured();
    // Whether a key is held, as far as the keyboard messages of this thread tell.
    static bool IsKeyDown(std::uint16_t virtualKey);

    // Sees a message taken from the queue before it is dispatched, first in the target
    // window and then in each ancestor; true swallows it.
    virtual bool PreTranslateMessage(platform::Message& message);

    static Canvas& CanvasOf(WParam w) { return *reinterpret_cast<Canvas*>(w); }

protected:
    LResult WindowProc(MessageId id, WParam w, LParam l) override;
    void OnFinalDestroy() override;

    // The two halves of creation shared with top-level windows.
    bool CreateWindow(Widget* parent, const Rect& rect, int id, bool visible, std::string_view className,
                      std::string_view name);

    LResult SendToParent(MessageId id, WParam w, LParam l) const;
    bool PostToParent(MessageId id, WParam w, LParam l) const;

private:
    friend class TopLevelWindow;
    void DetachFromParent();

    Widget* parent_ = nullptr;
    std::vector<Widget*> children_;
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
