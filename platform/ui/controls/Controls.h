#pragma once
// What the standard controls tell their parent (Widget::OnNotify): the notification
// codes, with the system's values where it has one, so that a page can key its
// behaviour on a control's id and code as the system's pages do.

#include "platform/Messages.h"
#include "platform/VirtualKeys.h"
#include "platform/ui/Widget.h"

namespace q72::ui {

// Push buttons.
inline constexpr int BN_CLICKED = 0;
// Edits. Ours also reports Enter and Escape (on release).
inline constexpr int EN_SETFOCUS = 0x0100;
inline constexpr int EN_KILLFOCUS = 0x0200;
inline constexpr int EN_CHANGE = 0x0300;
inline constexpr int EN_MAXTEXT = 0x0501;
inline constexpr int EN_RETURN = 0x0A00;
inline constexpr int EN_ESCAPE = 0x0A01;
// List boxes.
inline constexpr int LBN_SELCHANGE = 1;
inline constexpr int LBN_DBLCLK = 2;
// List views: Row and Column say where, Position the point in the list's client area.
inline constexpr int NM_CLICK = -2;
inline constexpr int NM_DBLCLK = -3;
inline constexpr int NM_RCLICK = -5;
inline constexpr int LVN_ITEMCHANGED = -101;
// Scroll bars ask with the SB_ request codes of platform/Messages.h; Value carries the
// thumb position for SB_THUMBTRACK and SB_THUMBPOSITION.

}  // namespace q72::ui
