#pragma once
// The numbered messages and notification codes the skinned controls send to the
// dialog or page they lie on. They stay inside the plug-in's own windows.

#include "platform/Messages.h"

namespace q72 {

// Posted by a CBitmapBtn whose in-place edit was committed: wparam the button's
// window handle, lparam 0. The caption already holds the new text.
inline constexpr platform::MessageId EditCommittedMessage = 1283;

// Posted by a slider bar when the user chose a value: wparam the value (as a
// signed int), lparam the bar's control id. Its thumb tells the bar the same way.
inline constexpr platform::MessageId NotifyValue = 1039;

// The notification code of a secondary-button press on a CBitmapBtn, sent before
// the button handles the press itself.
inline constexpr int SecondaryClickCode = 255;

// The control id of a slider bar's thumb.
inline constexpr int SliderThumbId = 5025;

}  // namespace q72
