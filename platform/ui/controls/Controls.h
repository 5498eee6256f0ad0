#pragma once

#include "platform/Messages.h"
#include "platform/ui/Widget.h"

#include <cstdint>

namespace q72::ui {

// Virtual keys the controls act on, with the system's values.
inline constexpr std::uint16_t VK_BACK = 0x08;
inline constexpr std::uint16_t VK_TAB = 0x09;
inline constexpr std::uint16_t VK_RETURN = 0x0D;
inline constexpr std::uint16_t VK_SHIFT = 0x10;
inline constexpr std::uint16_t VK_CONTROL = 0x11;
inline constexpr std::uint16_t VK_ESCAPE = 0x1B;
inline constexpr std::uint16_t VK_SPACE = 0x20;
inline constexpr std::uint16_t VK_PRIOR = 0x21;
inline constexpr std::uint16_t VK_NEXT = 0x22;
inline constexpr std::uint16_t VK_END = 0x23;
inline constexpr std::uint16_t VK_HOME = 0x24;
inline constexpr std::uint16_t VK_LEFT = 0x25;
inline constexpr std::uint16_t VK_UP = 0x26;
inline constexpr std::uint16_t VK_RIGHT = 0x27;
inline constexpr std::uint16_t VK_DOWN = 0x28;
inline constexpr std::uint16_t VK_DELETE = 0x2E;

// Notification codes in the high word of WM_COMMAND's first parameter, with the
// system's values where it has one.
inline constexpr std::uint16_t BN_CLICKED = 0;
inline constexpr std::uint16_t BN_DOUBLECLICKED = 5;
inline constexpr std::uint16_t EN_SETFOCUS = 0x0100;
inline constexpr std::uint16_t EN_KILLFOCUS = 0x0200;
inline constexpr std::uint16_t EN_CHANGE = 0x0300;
inline constexpr std::uint16_t EN_MAXTEXT = 0x0501;
// Our edit reports Enter and Escape (on release) to its parent.
inline constexpr std::uint16_t EN_RETURN = 0x0A00;
inline constexpr std::uint16_t EN_ESCAPE = 0x0A01;
inline constexpr std::uint16_t LBN_SELCHANGE = 1;
inline constexpr std::uint16_t LBN_DBLCLK = 2;

// WM_NOTIFY codes of the list view, with the system's values.
inline constexpr int NM_CLICK = -2;
inline constexpr int NM_DBLCLK = -3;
inline constexpr int NM_RCLICK = -5;
inline constexpr int LVN_ITEMCHANGED = -101;

// What WM_NOTIFY's second parameter points to while the parent handles it.
struct NotifyHeader {
    WindowHandle From;
    int Id = 0;
    int Code = 0;
    int Row = -1;
    int Column = -1;
    Point Position;  // in the control's client coordinates
};

// Sends WM_COMMAND (id, code) with the control's handle to the control's parent.
LResult NotifyCommand(const Widget& control, std::uint16_t code);
LResult NotifyParent(const Widget& control, NotifyHeader header);

}  // namespace q72::ui
