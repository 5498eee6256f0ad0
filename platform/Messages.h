#pragma once
// Window message numbers and the types of a message's two parameters. The
// standard messages keep the values they have on Windows, so a number means the
// same in every process, in q72-msg and in a Windows build.

#include "platform/Clock.h"
#include "platform/WindowHandle.h"

#include <cstdint>

namespace q72::platform {

using MessageId = std::uint32_t;
using WParam = std::uint64_t;
using LParam = std::int64_t;
using LResult = std::int64_t;

// One message taken from a queue.
struct Message {
    WindowHandle Window;  // null for a thread message
    MessageId Id = 0;
    WParam W = 0;
    LParam L = 0;
    Tick Time = 0;  // when it was queued
};

// The data of WM_COPYDATA: the second parameter of the message points to it
// for as long as the receiver handles the message.
struct CopyData {
    std::uint64_t Identifier = 0;
    std::uint32_t Size = 0;
    const void* Bytes = nullptr;
};

inline constexpr MessageId WM_NULL = 0x0000;
inline constexpr MessageId WM_CREATE = 0x0001;
inline constexpr MessageId WM_DESTROY = 0x0002;
inline constexpr MessageId WM_MOVE = 0x0003;
inline constexpr MessageId WM_SIZE = 0x0005;
inline constexpr MessageId WM_ACTIVATE = 0x0006;
inline constexpr MessageId WM_SETFOCUS = 0x0007;
inline constexpr MessageId WM_KILLFOCUS = 0x0008;
inline constexpr MessageId WM_ENABLE = 0x000A;
inline constexpr MessageId WM_SETREDRAW = 0x000B;
inline constexpr MessageId WM_SETTEXT = 0x000C;
inline constexpr MessageId WM_GETTEXT = 0x000D;
inline constexpr MessageId WM_GETTEXTLENGTH = 0x000E;
inline constexpr MessageId WM_PAINT = 0x000F;
inline constexpr MessageId WM_CLOSE = 0x0010;
inline constexpr MessageId WM_QUIT = 0x0012;
inline constexpr MessageId WM_ERASEBKGND = 0x0014;
inline constexpr MessageId WM_SHOWWINDOW = 0x0018;
inline constexpr MessageId WM_ACTIVATEAPP = 0x001C;
inline constexpr MessageId WM_CANCELMODE = 0x001F;
inline constexpr MessageId WM_SETCURSOR = 0x0020;
inline constexpr MessageId WM_MOUSEACTIVATE = 0x0021;
inline constexpr MessageId WM_GETMINMAXINFO = 0x0024;
inline constexpr MessageId WM_DRAWITEM = 0x002B;
inline constexpr MessageId WM_MEASUREITEM = 0x002C;
inline constexpr MessageId WM_SETFONT = 0x0030;
inline constexpr MessageId WM_GETFONT = 0x0031;
inline constexpr MessageId WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr MessageId WM_COPYDATA = 0x004A;
inline constexpr MessageId WM_NOTIFY = 0x004E;
inline constexpr MessageId WM_CONTEXTMENU = 0x007B;
inline constexpr MessageId WM_NCCREATE = 0x0081;
inline constexpr MessageId WM_NCDESTROY = 0x0082;
inline constexpr MessageId WM_NCHITTEST = 0x0084;
inline constexpr MessageId WM_KEYDOWN = 0x0100;
inline constexpr MessageId WM_KEYUP = 0x0101;
inline constexpr MessageId WM_CHAR = 0x0102;
inline constexpr MessageId WM_SYSKEYDOWN = 0x0104;
inline constexpr MessageId WM_SYSKEYUP = 0x0105;
inline constexpr MessageId WM_SYSCHAR = 0x0106;
inline constexpr MessageId WM_INITDIALOG = 0x0110;
inline constexpr MessageId WM_COMMAND = 0x0111;
inline constexpr MessageId WM_SYSCOMMAND = 0x0112;
inline constexpr MessageId WM_TIMER = 0x0113;
inline constexpr MessageId WM_HSCROLL = 0x0114;
inline constexpr MessageId WM_VSCROLL = 0x0115;
inline constexpr MessageId WM_INITMENUPOPUP = 0x0117;
inline constexpr MessageId WM_MENUSELECT = 0x011F;
inline constexpr MessageId WM_ENTERIDLE = 0x0121;
inline constexpr MessageId WM_CTLCOLOREDIT = 0x0133;
inline constexpr MessageId WM_CTLCOLORLISTBOX = 0x0134;
inline constexpr MessageId WM_CTLCOLORBTN = 0x0135;
inline constexpr MessageId WM_CTLCOLORSTATIC = 0x0138;
inline constexpr MessageId WM_MOUSEMOVE = 0x0200;
inline constexpr MessageId WM_LBUTTONDOWN = 0x0201;
inline constexpr MessageId WM_LBUTTONUP = 0x0202;
inline constexpr MessageId WM_LBUTTONDBLCLK = 0x0203;
inline constexpr MessageId WM_RBUTTONDOWN = 0x0204;
inline constexpr MessageId WM_RBUTTONUP = 0x0205;
inline constexpr MessageId WM_RBUTTONDBLCLK = 0x0206;
inline constexpr MessageId WM_MBUTTONDOWN = 0x0207;
inline constexpr MessageId WM_MBUTTONUP = 0x0208;
inline constexpr MessageId WM_MBUTTONDBLCLK = 0x0209;
inline constexpr MessageId WM_MOUSEWHEEL = 0x020A;
inline constexpr MessageId WM_CAPTURECHANGED = 0x0215;
inline constexpr MessageId WM_DEVICECHANGE = 0x0219;
inline constexpr MessageId WM_MOUSELEAVE = 0x02A3;
inline constexpr MessageId WM_WTSSESSION_CHANGE = 0x02B1;
inline constexpr MessageId WM_HOTKEY = 0x0312;
inline constexpr MessageId WM_USER = 0x0400;
inline constexpr MessageId WM_APP = 0x8000;

// RegisterWindowMessage hands out numbers from this range.
inline constexpr MessageId FirstRegisteredMessage = 0xC000;
inline constexpr MessageId LastRegisteredMessage = 0xFFFF;

// Mouse-message first parameter: buttons and keys held.
inline constexpr WParam MK_LBUTTON = 0x0001;
inline constexpr WParam MK_RBUTTON = 0x0002;
inline constexpr WParam MK_SHIFT = 0x0004;
inline constexpr WParam MK_CONTROL = 0x0008;
inline constexpr WParam MK_MBUTTON = 0x0010;

// Scroll-bar request codes (low word of WM_HSCROLL / WM_VSCROLL's first parameter).
inline constexpr WParam SB_LINEUP = 0;
inline constexpr WParam SB_LINEDOWN = 1;
inline constexpr WParam SB_PAGEUP = 2;
inline constexpr WParam SB_PAGEDOWN = 3;
inline constexpr WParam SB_THUMBPOSITION = 4;
inline constexpr WParam SB_THUMBTRACK = 5;
inline constexpr WParam SB_TOP = 6;
inline constexpr WParam SB_BOTTOM = 7;
inline constexpr WParam SB_ENDSCROLL = 8;

// Mouse messages pack the client position in the second parameter (x low word, y high word).
constexpr LParam MakePointParameter(int x, int y)
{
    return static_cast<LParam>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) |
                               static_cast<std::uint16_t>(x));
}
constexpr int PointX(LParam l)
{
    return static_cast<std::int16_t>(l & 0xFFFF);
}
constexpr int PointY(LParam l)
{
    return static_cast<std::int16_t>((l >> 16) & 0xFFFF);
}
constexpr std::uint16_t LowWord(std::uint64_t value)
{
    return static_cast<std::uint16_t>(value & 0xFFFF);
}
constexpr std::uint16_t HighWord(std::uint64_t value)
{
    return static_cast<std::uint16_t>((value >> 16) & 0xFFFF);
}
constexpr WParam MakeWParam(std::uint16_t low, std::uint16_t high)
{
    return static_cast<WParam>(low) | (static_cast<WParam>(high) << 16);
}

}  // namespace q72::platform
