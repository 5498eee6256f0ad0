#pragma once

namespace q72::ui {

// Handles every message queued now, then repaints what became invalid, until
// nothing is left. Tests drive the windows with it after injecting input.
void PumpMessages();

}  // namespace q72::ui
