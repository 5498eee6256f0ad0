#pragma once

#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ui/Geometry.h"

namespace q72::ui {

// The keyboard focus, the mouse capture, the window under the mouse and the last
// press (for double clicks) of the calling thread's windows. Kept as handles, so a
// window that is gone is simply not found.
struct InputState {
    platform::WindowHandle Focus;
    platform::WindowHandle Capture;
    platform::WindowHandle Hover;
    platform::WindowHandle LastPressWindow;
    platform::MessageId LastPressMessage = 0;
    platform::Tick LastPressTime = 0;
    Point LastPressScreen;

    static InputState& Current();
};

} // namespace q72::ui
