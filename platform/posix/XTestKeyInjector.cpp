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

XTestKeyInjector::XTestKeyInjector(_XDisplay* display) : display_(display) {}

XTestKeyInjector::~XTestKeyInjector()
{
    XCloseDisplay(display_);
}

unsigned XTestKeyInjector::KeycodeFor(const KeyInput& key) const
{
    for (const auto& row : UsKeyboardTable()) {
        if (row.virtualKey != key.virtualKey) continue;
        if (const KeyCode keycode = XKeysymToKeycode(display_, row.keysym); keycode != 0) return keycode;
        break;
    }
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
