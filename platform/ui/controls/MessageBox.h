#pragma once

#include "platform/ui/Dialog.h"

#include <string_view>

namespace q72::ui {

inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

enum class MessageBoxButtons { Ok, YesNo };

// The plain message box: the text word-wrapped above its buttons, centred on the
// owner's top-level window (or the screen), modal to the owner. Enter chooses the
// first button, Escape the last. Returns IDOK, IDYES or IDNO (IDCANCEL or −1 when
// closed otherwise).
int ShowMessageBox(WindowHandle owner, std::u16string_view text, std::u16string_view caption,
                   MessageBoxButtons buttons = MessageBoxButtons::Ok);

}  // namespace q72::ui
