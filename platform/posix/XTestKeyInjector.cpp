#include "platform/posix/XTestKeyInjector.h"

#include "platform/posix/KeyboardTable.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace q72::platform {

namespace {

void SetServerRepeat(Display* display, unsigned keycode, int mode)
{
    XKeyboardControl control{};
    control.key = static_cast<int>(keycode);
    control.auto_repeat_mode = mode;
    XChangeKeyboardControl(display, KBKey | KBAutoRepeatMode, &control);
}

}  // namespace

std::unique_ptr<XTestKeyInjector> XTestKeyInjector::Create()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return nullptr;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(display);
        return nullptr;
    }
    return std::unique_ptr<XTestKeyInjector>(new XTestKeyInjector(display));
}

// Xlib fetches the keymap on its first lookup; doing every lookup here keeps
// that round trip to the server out of the first injected key, which would
// otherwise come late against the delays that follow it.
XTestKeyInjector::XTestKeyInjector(_XDisplay* display) : display_(display)
{
    // The first row of a virtual key names its keysym, as in the layout tables.
    std::array<bool, 256> named{};
    for (const auto& row : UsKeyboardTable()) {
        if (named[row.virtualKey]) continue;
        named[row.virtualKey] = true;
        keycodes_[row.virtualKey] = XKeysymToKeycode(display_, row.keysym);
    }
}

XTestKeyInjector::~XTestKeyInjector()
{
    // The server keeps a key down, and its autorepeat off, past this connection.
    for (unsigned keycode = 0; keycode < held_.size(); ++keycode) {
        if (held_[keycode]) Release(keycode);
    }
    XCloseDisplay(display_);
}

unsigned XTestKeyInjector::KeycodeFor(const KeyInput& key) const
{
    if (keycodes_[key.virtualKey] != 0) return keycodes_[key.virtualKey];
    const uint16_t scanCode = key.extended ? 0xE000 | key.scanCode : key.scanCode;
    const unsigned evdevCode = EvdevCodeForScanCode(scanCode);
    return evdevCode == 0 ? 0 : evdevCode + 8;
}

void XTestKeyInjector::Inject(const KeyInput& key)
{
    std::lock_guard lock(mutex_);
    const unsigned keycode = KeycodeFor(key);
    // A key the display cannot produce is dropped, as the system drops a
    // virtual key without a key behind it; X keycodes end at 255.
    if (keycode == 0 || keycode >= held_.size()) return;
    if (key.action == KeyAction::Press) {
        Press(keycode);
    } else {
        Release(keycode);
    }
    XFlush(display_);
}

void XTestKeyInjector::Press(unsigned keycode)
{
    if (held_[keycode]) {
        XTestFakeKeyEvent(display_, keycode, False, CurrentTime);
    } else {
        XKeyboardState state{};
        XGetKeyboardControl(display_, &state);
        serverRepeated_[keycode] = (state.auto_repeats[keycode / 8] & (1 << (keycode % 8))) != 0;
        if (serverRepeated_[keycode]) SetServerRepeat(display_, keycode, AutoRepeatModeOff);
        held_[keycode] = true;
    }
    XTestFakeKeyEvent(display_, keycode, True, CurrentTime);
}

void XTestKeyInjector::Release(unsigned keycode)
{
    XTestFakeKeyEvent(display_, keycode, False, CurrentTime);
    if (!held_[keycode]) return;
    held_[keycode] = false;
    if (serverRepeated_[keycode]) SetServerRepeat(display_, keycode, AutoRepeatModeOn);
}

}  // namespace q72::platform
