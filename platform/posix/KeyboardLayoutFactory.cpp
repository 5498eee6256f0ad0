#include "platform/KeyboardLayout.h"
#include "platform/posix/KeyboardTable.h"
#include "platform/posix/TableKeyboardLayout.h"

#include <X11/Xlib.h>

namespace q72::platform {

std::unique_ptr<KeyboardLayout> CreateUsKeyboardLayout()
{
    return std::make_unique<TableKeyboardLayout>();
}

// The display's keymap is read once: the tables then answer without a round
// trip to the X server on every injected key.
std::unique_ptr<KeyboardLayout> CreateKeyboardLayout()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return CreateUsKeyboardLayout();
    auto layout = std::make_unique<TableKeyboardLayout>([display](uint32_t keysym) -> uint16_t {
        const KeyCode keycode = XKeysymToKeycode(display, keysym);
        // X keycodes are the kernel's input event codes moved up by 8.
        return keycode >= 8 ? ScanCodeForEvdevCode(keycode - 8u) : 0;
    });
    XCloseDisplay(display);
    return layout;
}

}  // namespace q72::platform
