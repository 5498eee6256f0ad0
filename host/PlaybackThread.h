#pragma once

#include "host/ActionEngine.h"
#include "platform/Thread.h"

namespace q72 {

// The thread that plays loops and held single keys, one thread message at a
// time, so that presses of other keys queue behind a running loop.
class PlaybackThread {
public:
    // Starts the thread and publishes its id in the state.
    PlaybackThread(HostState& state, ActionEngine& engine);
    // Ends every loop after its current run, then lets the thread finish.
    ~PlaybackThread();
    PlaybackThread(const PlaybackThread&) = delete;
    PlaybackThread& operator=(const PlaybackThread&) = delete;

    platform::ThreadId Id() const { return thread_.Id(); }

private:
    HostState& state_;
    ActionEngine& engine_;
    platform::Thread thread_;
};

}  // namespace q72
