#pragma once
// The numbered messages and notification codes the skinned controls send to the
// dialog or page they lie on. They stay inside the plug-in's own windows.

#include "platform/Messages.h"

namespace q72 {

// Posted by a CBitmapBtn whose in-place edit was committed: wparam the button's
// window handle, lparam 0. The caption already holds the new text.
inline constexpr platform::MessageId EditCommittedMessage = 1283;

// A side menu tells its main menu which sub-row was chosen: wparam the main row
// in the high word and the sub-row in the low word, lparam the sub-row's code.
inline constexpr platform::MessageId SubMenuChosenMessage = 1280;

// A CBmpMenu tells its owner the choice: wparam the main row in the high word
// (and the sub-row in the low word), lparam the main row's code in the high word
// (and the sub-row's code in the low word). Only the codes' low 16 bits travel.
inline constexpr platform::MessageId MenuChosenMessage = 1281;

// A CProfileMenu tells its owner the profile the user selected: wparam its index
// in the directory, lparam 0.
inline constexpr platform::MessageId ProfileChosenMessage = 1282;

// A modeless CwarnDlg4 tells its owner that OK was pressed: wparam 1, lparam 0.
inline constexpr platform::MessageId WarningConfirmedMessage = 1284;

// Posted by a slider bar when the user chose a value: wparam the value (as a
// signed int), lparam the bar's control id. Its thumb tells the bar the same way.
inline constexpr platform::MessageId NotifyValue = 1039;

// The notification code of a secondary-button press on a CBitmapBtn, sent before
// the button handles the press itself.
inline constexpr int SecondaryClickCode = 255;

// The control id of a slider bar's thumb.
inline constexpr int SliderThumbId = 5025;

}  // namespace q72
