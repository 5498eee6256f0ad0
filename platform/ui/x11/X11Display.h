#pragma once

#include "platform/ui/Display.h"

#include <memory>

namespace q72::ui {

// Top-level windows as X11 windows: XShape for shaped windows, X input turned into
// window messages with virtual-key codes, scan codes and the extended flag, and the
// CLIPBOARD selection for Unicode text. The connection is watched by the message loop
// of the thread that opened it, which must be the thread of the windows.
class X11Display : public Display {
public:
    // Null when the server cannot be reached. A null name means $DISPLAY.
    static std::unique_ptr<X11Display> Open(const char* name = nullptr);
    ~X11Display() override;

    std::unique_ptr<Surface> CreateSurface(TopLevelWindow& window, const Rect& screen, SurfaceKind kind) override;
    Size ScreenSize() override;
    Point CursorPosition() override;
    bool SetClipboardText(std::u16string_view text) override;
    std::u16string ClipboardText() override;

    // Handles every event the server has sent so far.
    void ProcessEvents();
    // The native X window of a top-level window (0 when it has none), for tests and tools.
    unsigned long NativeWindow(const TopLevelWindow& window) const;

    struct Connection;

private:
    explicit X11Display(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> connection_;
};

}  // namespace q72::ui
