#pragma once
// The typed events a widget receives through its handlers (Widget::OnMouseDown,
// OnKeyDown, OnPaint...). Input travels as these objects from the display to the
// widget; nothing is packed into a window message's two parameters.

#include "platform/Window.h"
#include "platform/ui/Geometry.h"

#include <cstdint>

namespace q72::ui {

class Canvas;

enum class EventType : std::uint8_t {
    MouseMove,
    MouseDown,
    MouseUp,
    MouseDoubleClick,  // in place of the second press of a quick double click
    MouseWheel,
    MouseEnter,
    MouseLeave,
    KeyDown,
    KeyUp,
    Char,
    FocusIn,
    FocusOut,
    CaptureLost,
    EraseBackground,
    Paint,
    Timer,
};

class Event {
public:
    explicit constexpr Event(EventType type) : type_(type) {}
    EventType Type() const { return type_; }
    bool IsMouse() const { return type_ <= EventType::MouseLeave; }
    bool IsKey() const { return type_ >= EventType::KeyDown && type_ <= EventType::Char; }

private:
    EventType type_;
};

enum class MouseButton : std::uint8_t { None, Left, Right, Middle };

// The mouse buttons and modifier keys held when a mouse event happened (after it,
// for a press or release).
struct HeldKeys {
    bool Left = false;
    bool Right = false;
    bool Middle = false;
    bool Shift = false;
    bool Control = false;

    // From the system's MK_ flags, as displays report them.
    static HeldKeys FromFlags(std::uint64_t flags);
    friend bool operator==(const HeldKeys&, const HeldKeys&) = default;
};

class MouseEvent : public Event {
public:
    MouseEvent(EventType type, Point position, Point screenPosition, MouseButton button, HeldKeys held,
               int wheelDelta = 0)
        : Event(type), Position(position), ScreenPosition(screenPosition), Button(button), Held(held),
          WheelDelta(wheelDelta)
    {}

    Point Position;        // in the receiving widget's client coordinates
    Point ScreenPosition;  // on the screen
    MouseButton Button;    // the button pressed or released; None for moves and the wheel
    HeldKeys Held;
    int WheelDelta;  // wheel events: multiples of 120, positive away from the user
};

class KeyEvent : public Event {
public:
    KeyEvent(EventType type, std::uint16_t virtualKey, std::uint8_t scanCode = 0, bool extended = false,
             bool repeat = false, char16_t character = 0)
        : Event(type), VirtualKey(virtualKey), ScanCode(scanCode), Extended(extended), Repeat(repeat),
          Character(character)
    {}

    std::uint16_t VirtualKey;  // 0 for a Char event
    std::uint8_t ScanCode;
    bool Extended;
    bool Repeat;         // a held key repeating
    char16_t Character;  // the UTF-16 unit a Char event types
};

// EraseBackground and Paint: the canvas's origin is the widget's client corner and
// its clip the part to repaint.
class PaintEvent : public Event {
public:
    PaintEvent(EventType type, Canvas& target) : Event(type), Target(target) {}
    Canvas& Target;
};

class TimerEvent : public Event {
public:
    explicit TimerEvent(platform::TimerId id) : Event(EventType::Timer), Id(id) {}
    platform::TimerId Id;
};

}  // namespace q72::ui
