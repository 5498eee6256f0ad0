#pragma once

#include "platform/Messages.h"

namespace q72::ui {

// Offers a message taken from the queue to PreTranslateMessage of its window and then
// of each ancestor; true when one of them swallowed it.
bool PreTranslate(platform::Message& message);

// Handles every message queued now (pre-translated), then repaints what became
// invalid. Tests drive the windows with it after injecting input.
void PumpMessages();

// GetMessage, PreTranslate and DispatchMessage until WM_QUIT; returns its exit code.
int RunMessageLoop();

}  // namespace q72::ui
