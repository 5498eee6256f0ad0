/*
 * Carries out G-key assignments across two threads. Dispatch and Release run on the window thread,
 * which plays a once-only macro in place and posts loops and single keys to the playback thread as
 * thread messages carrying mode and key. HandlePlaybackMessage checks those values before PlayLoop
 * or HoldSingleKey runs them. Both threads share per-key atomic flags in HostState (ToggleFlags,
 * HeldFlags, SingleKeyHeld) that say whether the work goes on. A change of the MacroStops counter
 * asks running loops to end after their current run.
 */
#include "host/ActionEngine.h"

#include "common/MessageCatalogue.h"
#include "host/CBasicFunction.h"
#include "platform/Messaging.h"

namespace q72 {
namespace {

using namespace std::chrono_literals;

// RunPause follows every loop run. A held single key first repeats after RepeatDelay and then
// every RepeatInterval.
constexpr auto RunPause = 50ms;
constexpr auto RepeatDelay = 400ms;
constexpr auto RepeatInterval = 40ms;

// Refuses a negative mode as well as any index past ModeCount or KeyCount.
bool InRange(int mode, std::size_t key)
{
    return mode >= 0 && mode < static_cast<int>(ModeCount) && key < KeyCount;
}

}  // namespace

ActionEngine::ActionEngine(HostState& state, ActionServices services)
    : state_(state), services_(services), singleKeyWake_(services_.Clock.CreateWakeSignal())
{}

void ActionEngine::TellKeyPlaying(std::size_t key, bool playing)
{
    services_.Peers.TellHostApp(message::KeyPlaying, key, playing ? 1 : 0);
}

void ActionEngine::PostToPlayback(platform::MessageId message, int mode, std::size_t key)
{
    platform::PostThreadMessage(state_.PlaybackThreadId.load(), message, static_cast<platform::WParam>(mode),
                                static_cast<platform::LParam>(key));
}

void ActionEngine::Dispatch(std::size_t key)
{
    if (state_.HardwarePlayback() || key >= KeyCount) return;
    const int mode = state_.CurrentMode.load();
    // The window thread is the only writer of the image, so it reads it in place.
    const KeyRecord& record = state_.Image.Records[mode][key];
    // A press of any G-key ends every running toggle loop after its current
    // run; a press of the toggled key itself does nothing more.
    for (std::size_t i = 0; i < KeyCount; ++i) {
        // Clearing a flag makes RepeatWhile end that loop after its run. If the cleared flag
        // belongs to record.ButtonID, the press does nothing more.
        if (state_.ToggleFlags[i].exchange(0) != 0 && i == record.ButtonID) return;
    }
    switch (static_cast<ButtonFunction>(record.ButtonFunction)) {
    case ButtonFunction::Macro:
        switch (static_cast<LoopType>(record.LoopType)) {
        case LoopType::PlayOnce: {
            TellKeyPlaying(key, true);
            Timeline timeline(services_.Clock);
            PlayMacro(key, mode, timeline);
            TellKeyPlaying(key, false);
            break;
        }
        case LoopType::PlayCount:
        case LoopType::PlayWhileHeld: PostToPlayback(PlayLoopMessage, mode, key); break;
        case LoopType::PlayToggle:
            if (state_.ToggleFlags[key].exchange(1) == 1) {
                state_.ToggleFlags[key] = 0;
            } else {
                // The flag was clear, so this press starts the loop. RepeatWhile keeps running it
                // while the flag stays 1.
                PostToPlayback(PlayLoopMessage, mode, key);
            }
            break;
        }
        break;
    case ButtonFunction::LaunchProgram: services_.Desktop.Launch(ReadTextField(record.LaunchPath)); break;
    case ButtonFunction::SingleKey:
        // A single key that still repeats is released now, so that this one,
        // queued behind it, goes down at once.
        EndSingleKeys();
        // The flag is set after EndSingleKeys has cleared all of them, so HoldSingleKey finds this
        // key held when its message arrives.
        state_.SingleKeyHeld[key] = 1;
        PostToPlayback(HoldSingleKeyMessage, mode, key);
        break;
    case ButtonFunction::Unassigned: break;
    }
}

void ActionEngine::Release(std::size_t key)
{
    if (key >= KeyCount) return;
    // Clearing HeldFlags ends a PlayWhileHeld loop after its run. Raising the signal lets
    // HoldSingleKey's wait see the cleared SingleKeyHeld at once, without sitting out the repeat
    // delay.
    state_.HeldFlags[key] = 0;
    state_.SingleKeyHeld[key] = 0;
    singleKeyWake_->Raise();
}

void ActionEngine::EndSingleKeys()
{
    for (auto& held : state_.SingleKeyHeld) held = 0;
    singleKeyWake_->Raise();
}

void ActionEngine::StopLoops()
{
    // Loops compare this counter with the value they captured at their start, so a single
    // increment stops every loop running now.
    ++state_.MacroStops;
}

void ActionEngine::StopPlayback()
{
    StopLoops();
    EndSingleKeys();
}

void ActionEngine::StopAll()
{
    for (std::size_t i = 0; i < KeyCount; ++i) {
        // Only keys whose flag was set are reported, so each running loop is told as stopped once
        // here.
        if (state_.HeldFlags[i].exchange(0) != 0) TellKeyPlaying(i, false);
    }
    for (std::size_t i = 0; i < KeyCount; ++i) {
        if (state_.ToggleFlags[i].exchange(0) != 0) TellKeyPlaying(i, false);
    }
}

void ActionEngine::HandlePlaybackMessage(platform::MessageId message, platform::WParam w, platform::LParam l)
{
    const int mode = static_cast<int>(w);
    const auto key = static_cast<std::size_t>(l);
    // The unsigned w is checked before the cast. For example, w = 2^32 + 1 would become mode 1 as
    // an int, but it is refused here. A negative l is refused before it becomes a size_t.
    if (w >= ModeCount || l < 0 || !InRange(mode, key)) return;
    if (message == PlayLoopMessage) PlayLoop(mode, key);
    if (message == HoldSingleKeyMessage) HoldSingleKey(mode, key);
}

void ActionEngine::HoldSingleKey(int mode, std::size_t key)
{
    // Only the first event of the record is held. Its code decides whether anything happens.
    const std::uint8_t virtualKey = state_.CopyRecord(mode, key).MacroInfo[0].Code;
    // The end of the list, a delay or a basic function is no key to hold.
    if (ClassOf(virtualKey) != MacroEventClass::KeyEvent) return;
    TellKeyPlaying(key, true);
    const auto held = [this, key] { return state_.SingleKeyHeld[key] != 0; };
    Timeline timeline(services_.Clock);
    services_.Keys.Press(virtualKey);
    // Another press goes out each time WaitWhile returns true: first after RepeatDelay, then after
    // each RepeatInterval. A release or EndSingleKeys clears the flag and raises the signal, which
    // ends the loop.
    for (auto wait = std::chrono::milliseconds(RepeatDelay); timeline.WaitWhile(wait, *singleKeyWake_, held);
         wait = RepeatInterval) {
        services_.Keys.Press(virtualKey);
    }
    // A single release goes out, however many repeats were sent.
    services_.Keys.Release(virtualKey);
    TellKeyPlaying(key, false);
}

void ActionEngine::RepeatWhile(std::atomic<std::int32_t>& flag, int mode, std::size_t key, Timeline& timeline)
{
    // The counter is captured before the first run, which always plays. A stop request is noticed
    // only between runs.
    const std::uint32_t stops = state_.MacroStops;
    PlayMacro(key, mode, timeline);
    timeline.Wait(RunPause);
    while (flag != 0) {
        if (state_.MacroStops != stops) {
            // The flag is cleared on a stop, so the next press of a toggle key starts a new loop
            // instead of ending one.
            flag = 0;
            return;
        }
        PlayMacro(key, mode, timeline);
        timeline.Wait(RunPause);
    }
}

void ActionEngine::PlayLoop(int mode, std::size_t key)
{
    TellKeyPlaying(key, true);
    Timeline timeline(services_.Clock);
    // The loop type is read from the record as it is now, since the window thread may have changed
    // it after posting.
    switch (static_cast<LoopType>(state_.ReadRecordField(mode, key, &KeyRecord::LoopType))) {
    case LoopType::PlayToggle: RepeatWhile(state_.ToggleFlags[key], mode, key, timeline); break;
    case LoopType::PlayWhileHeld: RepeatWhile(state_.HeldFlags[key], mode, key, timeline); break;
    case LoopType::PlayCount: {
        // The count is read anew before every run; each run plays the mode
        // that is current then.
        const std::uint32_t stops = state_.MacroStops;
        // Because the limit is read anew, lowering LoopNumber from 3 to 1 during the first run
        // ends the loop after that run.
        for (int run = 0; run < state_.ReadRecordField(mode, key, &KeyRecord::LoopNumber); ++run) {
            PlayMacro(key, state_.CurrentMode.load(), timeline);
            timeline.Wait(RunPause);
            // The stop is checked only after the run and its pause, so a requested stop still lets
            // the current run finish.
            if (state_.MacroStops != stops) break;
        }
        break;
    }
    case LoopType::PlayOnce: break;
    }
    TellKeyPlaying(key, false);
}

void ActionEngine::PlayMacro(std::size_t key, int mode, Timeline& timeline)
{
    // A run copies the record first: the window thread may replace the image between runs.
    const KeyRecord record = state_.CopyRecord(mode, key);
    const std::size_t count = EventCount(record);
    for (std::size_t i = 0; i < count; ++i) {
        const MacroEvent& event = record.MacroInfo[i];
        switch (ClassOf(event.Code)) {
        case MacroEventClass::Delay:
            // Shorter delays are skipped: a recorded 15 ms delay plays as nothing, while a 20 ms
            // delay waits.
            if (event.Value >= ShortestPlayedDelay) timeline.Wait(std::chrono::milliseconds(event.Value));
            break;
        case MacroEventClass::BasicFunction:
            CBasicFunction::Perform(event.Code, services_.Keys, timeline, services_.Desktop);
            break;
        case MacroEventClass::KeyEvent:
            services_.Keys.Send(event.Code,
                                IsKeyPress(event) ? platform::KeyAction::Press : platform::KeyAction::Release);
            break;
        case MacroEventClass::EndOfList: break;
        }
    }
    // The trailing pause comes from the live record, not the copy, after all events have played.
    // Zero adds no pause.
    const std::uint16_t pause = state_.ReadRecordField(mode, key, &KeyRecord::FixMacroDelay);
    if (pause > 0) timeline.Wait(std::chrono::milliseconds(pause));
}

}  // namespace q72
