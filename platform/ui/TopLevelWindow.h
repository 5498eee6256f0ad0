#pragma once

#include "platform/ui/Bitmap.h"
#include "platform/ui/Display.h"
#include "platform/ui/Input.h"
#include "platform/ui/Widget.h"

#include <deque>
#include <memory>
#include <vector>

namespace q72::ui {

// A window without a parent: it has a place on the screen, a surface on the display
// and one back buffer that it and all its children are drawn into. Invalid areas are
// repainted when the thread's queue runs empty, or at once by Paint.
class TopLevelWindow : public Widget {
public:
    TopLevelWindow();
    ~TopLevelWindow() override;

    // `screen` is the window's rectangle in screen coordinates. The owner (for a popup
    // or dialog) is disabled while a modal loop runs on this window.
    bool CreateTopLevel(const Rect& screen, std::string_view name, std::string_view className = "TopLevelWindow",
                        SurfaceKind kind = SurfaceKind::Normal, WindowHandle owner = {}, bool visible = false);

    WindowHandle Owner() const { return owner_; }
    void Move(const Rect& screen) override;
    void Show(bool visible) override;
    // A shaped window shows and takes the mouse only inside the region (client coordinates).
    void SetWindowShape(std::optional<Region> shape);
    // Shows the window above the others of the display.
    void Raise();
    // The window's name, which is also the title the display shows.
    void SetTitle(std::string_view title);
    // A popup (a menu, a drop-down list) that goes away when the user presses a mouse
    // button in another window of this thread: while shown, it gets a close request
    // (OnClose) before the press is routed. Windows it owns count as part of it.
    void SetClosesOnOutsidePress(bool closes) { closesOnOutsidePress_ = closes; }

    const Bitmap& BackBuffer() const { return backBuffer_; }
    Rect DirtyArea() const { return dirty_; }
    void AddDirty(const Rect& area);
    // Repaints the invalid area and shows it; false when nothing was invalid.
    bool Paint();

    // Input from the display. It is queued as it comes and routed when the thread's
    // queue reaches it, in order with the messages that change the capture and the
    // focus: to the captured window or the window under the mouse, or to the focus,
    // as things stand then. The typed event passes FilterEvent of the target and its
    // ancestors and is dispatched.
    void DeliverMouse(const MouseInput& input);
    void DeliverKey(const KeyStroke& input);

    // This thread's top-level windows from the bottom to the top.
    static std::vector<TopLevelWindow*> All();
    // The topmost shown window whose shape holds the screen point.
    static TopLevelWindow* FromScreenPoint(Point screen);
    // Repaints every top-level window of this thread; true when any was invalid.
    static bool PaintAll();

protected:
    void OnFinalDestroy() override;

private:
    friend class Widget;
    // Wakes the window for its next queued input; the first parameter is the input's
    // sequence number. It carries nothing else, so one from elsewhere routes nothing
    // that the display did not report.
    static constexpr MessageId InputMessage = 0xBF00;
    struct QueuedInput {
        std::uint64_t Sequence = 0;
        platform::Tick Time = 0;
        bool IsMouse = true;
        MouseInput Mouse;
        KeyStroke Key;
    };

    void Queue(QueuedInput input);
    // Close requests to the shown popups that a press in this window lies outside.
    void CloseOutsidePopups();
    bool IsOwnedBy(const TopLevelWindow& window) const;
    // Routes the queued input up to the sequence number.
    void RouteInput(WParam sequence);
    void RouteMouse(const MouseInput& input, platform::Tick time);
    void RouteKey(const KeyStroke& input);
    static void DispatchInput(WindowHandle target, const Event& event);
    void PaintTree(Widget& widget, Canvas& canvas, Point offset, const Rect& clip);
    void PaintShaped(Widget& widget, Canvas& canvas, Point offset, const Rect& area);

    std::deque<QueuedInput> input_;
    std::uint64_t nextSequence_ = 1;
    std::unique_ptr<Surface> surface_;
    Bitmap backBuffer_;
    Rect dirty_;
    WindowHandle owner_;
    bool closesOnOutsidePress_ = false;
};

}  // namespace q72::ui
