#pragma once

#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ui/Geometry.h"

#include <cstdint>
#include <string>

namespace q72::ui {

enum class MouseAction { Move, LeftDown, LeftUp, RightDown, RightUp, MiddleDown, MiddleUp, Wheel };

// Mouse input as a display reports it to a top-level window.
struct MouseInput {
    MouseAction Action = MouseAction::Move;
    Point Position;             // in the top-level window's client coordinates
    platform::WParam Keys = 0;  // the system's MK_ flags held after the action
    int WheelDelta = 0;         // multiples of 120 for Wheel
};

// A key going down or up as a display reports it, already in the system's terms.
struct KeyStroke {
    bool Down = true;
    std::uint16_t VirtualKey = 0;
    std::uint8_t ScanCode = 0;
    bool Extended = false;
    bool Repeat = false;  // a key held down repeating
    std::u16string Text;  // the characters a press types, each a Char event
};

// Two presses of a button this close in time and place make a double click.
inline constexpr platform::Tick DoubleClickTime = 500;
inline constexpr int DoubleClickDistance = 2;

}  // namespace q72::ui
