#pragma once

#include "platform/ui/Bitmap.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Region.h"

#include <memory>
#include <string>
#include <string_view>

namespace q72::ui {

class TopLevelWindow;

enum class SurfaceKind {
    Normal,  // a framed application window
    Popup,   // placed exactly where asked, no frame, not managed by the window manager
};

// What a display shows of one top-level window.
class Surface {
public:
    virtual ~Surface() = default;
    virtual void SetBounds(const Rect& screen) = 0;
    virtual void SetVisible(bool visible) = 0;
    // Null returns to the full rectangle. In window coordinates.
    virtual void SetShape(const Region* shape) = 0;
    virtual void SetTitle(std::string_view title) = 0;
    virtual void Raise() = 0;
    // Shows the area of the window's back buffer.
    virtual void Present(const Bitmap& backBuffer, const Rect& area) = 0;
};

// The screen that top-level windows appear on: an X11 display or a headless one.
// Input from the display reaches the windows through TopLevelWindow::DeliverMouse
// and DeliverKey.
class Display {
public:
    virtual ~Display() = default;

    // The display of this process: the one set, or else the X11 display named by
    // $DISPLAY when it opens, or else a headless one.
    static Display& Current();
    // Tests and programs choose their display before creating windows.
    static void SetCurrent(std::unique_ptr<Display> display);

    virtual std::unique_ptr<Surface> CreateSurface(TopLevelWindow& window, const Rect& screen, SurfaceKind kind) = 0;
    virtual Size ScreenSize() = 0;
    virtual Point CursorPosition() = 0;
    // Unicode text on the clipboard; false when the display cannot own it.
    virtual bool SetClipboardText(std::u16string_view text) = 0;
    virtual std::u16string ClipboardText() = 0;
};

}  // namespace q72::ui
