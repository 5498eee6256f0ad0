#pragma once

#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ui/Event.h"
#include "platform/ui/Geometry.h"

#include <bitset>

namespace q72::ui {

// The keyboard focus, the mouse capture, the window under the mouse and the last
// press (for double clicks) of the calling thread's windows. Kept as handles, so a
// window that is gone is simply not found.
struct InputState {
    platform::WindowHandle Focus;
    platform::WindowHandle Capture;
    platform::WindowHandle Hover;
    platform::WindowHandle LastPressWindow;
    MouseButton LastPressButton = MouseButton::None;
    platform::Tick LastPressTime = 0;
    Point LastPressScreen;
    std::bitset<256> KeysDown;  // virtual keys held, as the windows of this thread saw them

    static InputState& Current();
};

}  // namespace q72::ui
