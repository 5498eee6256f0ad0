#pragma once
// Questions about the user's desktop. Each answer may be "cannot tell"
// (nullopt): no display is reachable, or the desktop does not say.

#include "platform/Process.h"

#include <optional>

namespace q72::platform {

// The process that owns the foreground window.
std::optional<ProcessId> ForegroundProcess();

// Whether the screen saver is running now.
std::optional<bool> ScreenSaverRunning();

}  // namespace q72::platform
