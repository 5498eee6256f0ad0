#pragma once
// A request to end the process from outside (a service manager's SIGTERM, an
// interrupt from the terminal), turned into a call on the calling thread's
// message loop, where a program can end as it would on its own.

#include <functional>

namespace q72::platform {

// Calls `handler` from the calling thread's message loop whenever the process
// is asked to end. Once per process; later calls replace nothing and answer false.
bool CallOnTerminationRequest(std::function<void()> handler);

}  // namespace q72::platform
