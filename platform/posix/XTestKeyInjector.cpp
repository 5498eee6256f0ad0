#include "platform/posix/XTestKeyInjector.h"

#include "platform/posix/KeyboardTable.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace q72::platform {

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
    // virtual key without a key behind it.
    if (keycode == 0) return;
    XTestFakeKeyEvent(display_, keycode, key.action == KeyAction::Press ? True : False, CurrentTime);
    XFlush(display_);
}

}  // namespace q72::platform
