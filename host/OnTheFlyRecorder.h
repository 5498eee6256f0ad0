#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "common/DriverProtocol.h"
#include "common/KeyRecord.h"
#include "common/MacroEvent.h"
#include "common/RandomDelay.h"
#include "common/RecordingRules.h"
#include "platform/Clock.h"

namespace q72 {

using RecordedEvents = std::span<const MacroEvent, MacroEventCapacity>;

// What the recorder needs of the device host.
class RecorderHost {
public:
    virtual ~RecorderHost() = default;
    virtual std::int32_t CurrentMode() const = 0;
    // A copy of the record, taken consistently while the playback thread may read.
    virtual KeyRecord Record(std::int32_t mode, std::int32_t key) const = 0;
    virtual void SetDeviceState(DeviceState state) = 0;
    // The tmpmacro values, through which the settings plug-in follows a recording.
    virtual void StoreRecording(RecordedEvents events, std::int32_t key, std::int32_t mode, std::int32_t count) = 0;
    // Makes the record a macro of these events, writes the image and tells the host application.
    virtual void SaveRecordedMacro(std::int32_t mode, std::int32_t key, RecordedEvents events) = 0;
    // Makes the mode current, shows it on the keyboard (command 20) and writes it.
    virtual void RestoreMode(std::int32_t mode) = 0;
    // The host application's window exists: the plug-in records by itself.
    virtual bool HostApplicationOpen() const = 0;
    // The stop-all of the cancel key.
    virtual void StopAllPlayback() = 0;
};

// Records a macro from the keyboard's record key: the next G-key chosen becomes
// the target, then every key the hook library reports is appended with the
// delays the target's DelayType asks for, and the end of the recording saves it.
class OnTheFlyRecorder {
public:
    OnTheFlyRecorder(RecorderHost& host, platform::Clock& clock, CryptoRandom random);

    void StartRecording();
    void StopRecording();
    // Message 1034 from the hook library; true when the event was recorded.
    bool RecordHookEvent(std::uint64_t virtualKey, std::uint64_t flags);
    // A G-key press or message 2052 while armed without a target; true when the
    // key became the target (and is not to be carried out).
    bool TakeTargetKey(std::int64_t key);
    // After a mode key: before the first event the recording follows the mode.
    void FollowMode();

    bool RecordingArmed() const { return recordingArmed_; }
    std::int32_t RecordTargetKey() const { return recordTargetKey_; }
    std::int32_t RecordMode() const { return recordMode_; }
    std::int32_t RecordCount() const { return recordCount_; }
    RecordedEvents RecordBuffer() const { return RecordedEvents(recordBuffer_); }

private:
    void Append(MacroEvent event);

    RecorderHost& host_;
    platform::Clock& clock_;
    CryptoRandom random_;
    bool recordingArmed_ = false;
    std::int32_t recordTargetKey_ = -1;
    std::int32_t recordStartMode_ = -1;
    std::int32_t recordMode_ = 0;
    std::array<MacroEvent, MacroEventCapacity> recordBuffer_{};
    std::int32_t recordCount_ = 0;
    std::uint64_t lastHookKey_ = 0;
    std::uint64_t lastHookFlags_ = 0;
    std::uint32_t lastEventTick_ = 0;
};

}  // namespace q72
