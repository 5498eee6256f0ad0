/*
 * Runs a thread that hands each thread message to the engine until WM_QUIT arrives or GetMessage
 * fails; destruction stops playback, clears the key flags, then ends and joins the thread.
 */
#include "host/PlaybackThread.h"

#include "platform/MessageLoop.h"
#include "platform/Messaging.h"

namespace q72 {

PlaybackThread::PlaybackThread(HostState& state, ActionEngine& engine)
    : state_(state), engine_(engine), thread_([&engine] {
          platform::Message message;
          while (platform::GetMessage(message) && message.Id != platform::WM_QUIT)
              engine.HandlePlaybackMessage(message.Id, message.W, message.L);
      })
{
    // Published so other threads can post playback messages to this thread.
    state_.PlaybackThreadId = thread_.Id();
}

PlaybackThread::~PlaybackThread()
{
    // Playback is stopped before WM_QUIT is posted, so the loop can end and the thread can reach
    // WM_QUIT.
    engine_.StopPlayback();
    for (auto& flag : state_.ToggleFlags) flag = 0;
    for (auto& flag : state_.HeldFlags) flag = 0;
    platform::PostThreadMessage(thread_.Id(), platform::WM_QUIT);
    thread_.Join();
}

}  // namespace q72
