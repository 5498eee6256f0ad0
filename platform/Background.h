#pragma once
// Running a program's service part in the background, detached from the
// terminal that started it, as `q72-sim start` does.

#include <functional>

namespace q72::platform {

// Runs body in a detached copy of this process (a session of its own, standard
// streams on the null device) and returns in the caller once the body reported
// through `ready` whether it is serving, or ended without saying. Call it
// before starting any thread.
using ReadyFunction = std::function<void(bool serving)>;
bool RunInBackground(const std::function<int(const ReadyFunction& ready)>& body);

}  // namespace q72::platform
