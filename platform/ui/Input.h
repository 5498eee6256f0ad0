#pragma once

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
    platform::WParam Keys = 0;  // MK_ flags held after the action
    int WheelDelta = 0;         // multiples of 120 for Wheel
};

// Key input as a display reports it, already in the system's terms.
struct KeyInput {
    bool Down = true;
    std::uint16_t VirtualKey = 0;
    std::uint8_t ScanCode = 0;
    bool Extended = false;
    bool Repeat = false;  // a key held down repeating
    std::u16string Text;  // the characters a press types, sent as WM_CHAR
};

// Two presses of a button this close in time and place make a double click.
inline constexpr platform::Tick DoubleClickTime = 500;
inline constexpr int DoubleClickDistance = 2;

// The second parameter of a key message: repeat count 1, scan code, extended flag,
// previous state and transition bits.
constexpr platform::LParam KeyMessageParameter(const KeyInput& key)
{
    std::uint32_t value = 1u | (std::uint32_t(key.ScanCode) << 16);
    if (key.Extended) value |= 1u << 24;
    if (!key.Down || key.Repeat) value |= 1u << 30;
    if (!key.Down) value |= 1u << 31;
    return static_cast<platform::LParam>(value);
}

}  // namespace q72::ui
