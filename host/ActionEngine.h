#pragma once
// Carries out G-key assignments: plays macros with their delays and loops,
// holds single keys with auto-repeat, performs basic functions and launches
// programs. A macro that plays once runs on the window thread; loops and
// single keys go to the playback thread as thread messages, one at a time.

#include "host/Desktop.h"
#include "host/HostPeers.h"
#include "host/HostState.h"
#include "host/KeyOutput.h"
#include "host/Timeline.h"
#include "platform/Clock.h"
#include "platform/Messages.h"

#include <cstddef>
#include <memory>

namespace q72 {

// A macro's shorter delays are skipped: they are below what a desktop tells
// apart, and skipping them keeps recorded macros from crawling.
inline constexpr std::uint16_t ShortestPlayedDelay = 20;

// Thread messages to the playback thread: first parameter mode, second key.
inline constexpr platform::MessageId PlayLoopMessage = 1556;
inline constexpr platform::MessageId HoldSingleKeyMessage = 1557;

struct ActionServices {
    KeyOutput& Keys;
    platform::Clock& Clock;
    HostPeers& Peers;
    q72::Desktop& Desktop;
};

class ActionEngine {
public:
    ActionEngine(HostState& state, ActionServices services);

    // Window thread: a press of G-key `key` in the current mode.
    void Dispatch(std::size_t key);
    // Window thread: the release of G-key `key`. It ends the single key that
    // this G-key started, whatever the mode or a recording did in between.
    void Release(std::size_t key);
    // Window thread: the cancel key ends every held and toggled loop after its run.
    void StopAll();
    // Any thread: loops that run now end after their current run.
    void StopLoops();
    // Any thread: loops end after their current run and a held single key is released at once.
    void StopPlayback();

    // Playback thread: one of its thread messages (others are ignored).
    void HandlePlaybackMessage(platform::MessageId message, platform::WParam w, platform::LParam l);

    // One run of a macro, on a consistent copy of its record. Used by both threads.
    void PlayMacro(std::size_t key, int mode, Timeline& timeline);

private:
    void PlayLoop(int mode, std::size_t key);
    void HoldSingleKey(int mode, std::size_t key);
    void PostToPlayback(platform::MessageId message, int mode, std::size_t key);
    // Repeats runs while `flag` stays set; a stop request ends the loop and clears both.
    void RepeatWhile(std::atomic<std::int32_t>& flag, int mode, std::size_t key, Timeline& timeline);
    void TellKeyPlaying(std::size_t key, bool playing);
    void EndSingleKeys();

    HostState& state_;
    ActionServices services_;
    // Wakes a held single key's waits on the playback thread when it may have to end.
    std::unique_ptr<platform::WakeSignal> singleKeyWake_;
};

}  // namespace q72
