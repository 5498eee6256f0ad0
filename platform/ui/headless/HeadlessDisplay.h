#pragma once

#include "platform/ui/Display.h"
#include "platform/ui/Input.h"

#include <cstdint>
#include <string>
#include <vector>

namespace q72::ui {

// An off-screen display: windows keep their pictures in memory, tests inject mouse
// and key input in screen coordinates and read the pixels or save them as PNG.
class HeadlessDisplay : public Display {
public:
    explicit HeadlessDisplay(Size screen = {1920, 1080});

    std::unique_ptr<Surface> CreateSurface(TopLevelWindow& window, const Rect& screen, SurfaceKind kind) override;
    Size ScreenSize() override { return screen_; }
    Point CursorPosition() override { return cursor_; }
    bool SetClipboardText(std::u16string_view text) override;
    std::u16string ClipboardText() override { return clipboard_; }

    // Mouse input at a screen point, to the captured window or the topmost window there.
    void MoveMouse(Point screen);
    void Press(MouseAction action, Point screen);
    void Click(Point screen);
    void RightClick(Point screen);
    void DoubleClick(Point screen);
    void Wheel(Point screen, int delta);
    // Key input to the window that has the focus (or the topmost window).
    void Key(const KeyStroke& input);
    void TypeKey(std::uint16_t virtualKey, std::u16string text = {});
    void TypeText(std::u16string_view text);

    // What the screen shows: every visible window in z-order, cut by its shape, on black.
    Bitmap Screenshot();
    int PresentCount() const { return presents_; }

private:
    class HeadlessSurface;
    void Deliver(MouseAction action, Point screen);

    Size screen_;
    Point cursor_;
    platform::WParam buttons_ = 0;
    std::u16string clipboard_;
    int presents_ = 0;
};

}  // namespace q72::ui
