/*
 * Records a macro from the keyboard in a fixed order. StartRecording arms the recorder and clears
 * its state, TakeTargetKey picks the G-key, RecordHookEvent appends each hook event, with a delay
 * before it, and StopRecording saves the events and returns to the starting mode. A target of -1
 * means no G-key has been chosen yet. Each recorded event also republishes the whole buffer
 * through the host, so the settings plug-in can follow the recording.
 */
#include "host/OnTheFlyRecorder.h"

namespace q72 {

namespace {

constexpr std::uint64_t CancelKey = 0x03;

}  // namespace

OnTheFlyRecorder::OnTheFlyRecorder(RecorderHost& host, platform::Clock& clock, CryptoRandom random)
    : host_(host), clock_(clock), random_(std::move(random))
{}

void OnTheFlyRecorder::StartRecording()
{
    recordingArmed_ = true;
    lastHookKey_ = 0;
    lastHookFlags_ = 0;
    recordTargetKey_ = -1;
    // The starting mode is kept for StopRecording to restore, while recordMode_ may still follow
    // the mode until the first event.
    recordStartMode_ = host_.CurrentMode();
    recordMode_ = host_.CurrentMode();
    recordBuffer_.fill(MacroEvent{});
    host_.SetDeviceState(DeviceState::RecordingStarts);
    recordCount_ = 0;
}

void OnTheFlyRecorder::StopRecording()
{
    // Without a target there is nothing to save and no mode to restore, so the recorder is only
    // disarmed.
    if (recordTargetKey_ != -1) {
        // A recording with no events leaves the target's record as it was.
        if (recordCount_ > 0) host_.SaveRecordedMacro(recordMode_, recordTargetKey_, RecordBuffer());
        if (recordStartMode_ != -1) host_.RestoreMode(recordStartMode_);
        recordTargetKey_ = -1;
        recordStartMode_ = -1;
    }
    recordingArmed_ = false;
    host_.SetDeviceState(DeviceState::RecordingEnds);
    host_.SetDeviceState(DeviceState::RecordingEnds);
}

bool OnTheFlyRecorder::TakeTargetKey(std::int64_t key)
{
    // Only the first G-key chosen while armed becomes the target; any later press returns false
    // and is left to the caller.
    if (!recordingArmed_ || recordTargetKey_ != -1) return false;
    // The key may come from another process; only a G-key can take a recording.
    if (key < 0 || key >= static_cast<std::int64_t>(KeyCount)) return false;
    recordTargetKey_ = static_cast<std::int32_t>(key);
    return true;
}

void OnTheFlyRecorder::FollowMode()
{
    // Once an event is recorded the mode is fixed, so all events belong to one record.
    if (recordingArmed_ && recordCount_ == 0) recordMode_ = host_.CurrentMode();
}

bool OnTheFlyRecorder::RecordHookEvent(std::uint64_t virtualKey, std::uint64_t flags)
{
    // Releasing the cancel key stops all playback whether or not a recording runs, and before the
    // host application check.
    if (virtualKey == CancelKey && (flags & HookReleaseFlag) != 0) host_.StopAllPlayback();
    if (host_.HostApplicationOpen()) return false;
    if (recordTargetKey_ == -1) {
        // A key typed before a G-key was chosen cancels the recording.
        if (recordingArmed_) StopRecording();
        return false;
    }
    if (!recordingArmed_) return false;
    if (!IsRecordableKey(virtualKey)) return false;

    const KeyRecord target = host_.Record(recordMode_, recordTargetKey_);
    // When the count reaches the target's limit, further events are dropped.
    if (static_cast<std::size_t>(recordCount_) >= RecordingLimit(target)) return false;
    // The auto-repeat of a held key reports the same event again.
    if (virtualKey == lastHookKey_ && flags == lastHookFlags_) return false;

    const std::uint32_t now = clock_.TickCount();
    if (recordCount_ > 0) {
        // Every event except the first gets a delay from the ticks since the previous event, e.g.
        // 1000 then 1250 gives RecordingDelay a 250-tick gap; no result means no delay event.
        if (const auto delay = RecordingDelay(target, now, lastEventTick_, random_)) Append(*delay);
    }
    Append(RecordedKeyEvent(virtualKey, flags));
    lastEventTick_ = now;
    host_.StoreRecording(RecordBuffer(), recordTargetKey_, recordMode_, recordCount_);
    lastHookKey_ = virtualKey;
    lastHookFlags_ = flags;
    return true;
}

void OnTheFlyRecorder::Append(MacroEvent event)
{
    // recordCount_ is both the next free slot and the number of events stored.
    recordBuffer_[static_cast<std::size_t>(recordCount_)] = event;
    ++recordCount_;
}

}  // namespace q72
