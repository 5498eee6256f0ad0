#pragma once
// What the Assign-keys page's recording appends for each key message of the
// hook library, with delays by the target key's DelayType.
//
// How the page uses it: StartRecording calls Start(); RecordKeyMessage, after its
// own checks (recording active, no in-place edit open, a target key chosen),
// calls RecordKey with the target record and the tick count; on LimitReached it
// stops the recording and shows "warn_1"; for each event of an Appended step it
// adds EventNames::RowFor(event) to the list, selects the last row and sets
// EventCursor to EventCount(record); the answer to message 1034 is 1 exactly
// for Appended. Message 1035 while recording goes to AppendFunction, message
// 1036 to AppendDelay: both select the last row unless the list was full.

#include "common/KeyRecord.h"
#include "common/MacroEvent.h"
#include "common/RandomDelay.h"
#include "settings/assign/MacroList.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace q72 {

enum class RecordOutcome {
    Ignored,       // nothing appended
    LimitReached,  // the list has no room for the message
    Appended,
};

// What one message appended: Delay (if any) before Event.
struct RecordStep {
    RecordOutcome Outcome = RecordOutcome::Ignored;
    std::optional<MacroEvent> Delay;
    std::optional<MacroEvent> Event;
};

// The raw (virtual key, flags) of a hook report.
struct RawKeyEvent {
    std::uint64_t Code = 0;
    std::uint64_t Flags = 0;

    bool operator==(const RawKeyEvent&) const = default;
};

class MacroRecorder {
public:
    // `random` is the cryptographic source of random delays.
    explicit MacroRecorder(CryptoRandom random);

    // A new recording: no keys held, no last event.
    void Start();
    // A recording taken over with events already in the list: the next recorded
    // delay is measured from `tick`.
    void ContinueFrom(std::uint32_t tick) { lastEventTime_ = tick; }

    // A key message (virtual key, flags with bit 7 for a release) at `tick`
    // milliseconds, appended to the record's list: nothing for the auto-repeat
    // of the last message, for a key without a name, for a code that cannot be
    // an event, or for a second press of a key still held; otherwise the delay
    // the record's DelayType asks for (not before the first event) and the key.
    RecordStep RecordKey(KeyRecord& record, std::uint64_t code, std::uint64_t flags, std::uint32_t tick,
                         EventNames& names);

    // A basic function chosen in the advanced pane while recording: appended
    // without a delay before it; other codes are ignored.
    RecordStep AppendFunction(KeyRecord& record, std::uint64_t code, std::uint32_t tick);

    // The delay pane's add-delay button while recording: the delay (clamped)
    // after the first event; nothing for 0 ms or an empty list.
    static RecordStep AppendDelay(KeyRecord& record, std::uint64_t milliseconds);

    const std::vector<std::uint32_t>& HeldKeys() const { return heldKeys_; }
    RawKeyEvent LastRawEvent() const { return lastRawEvent_; }
    std::uint32_t LastEventTime() const { return lastEventTime_; }

private:
    // False when the key message is not to be recorded (a second press of a held key).
    bool TrackHeldKey(std::uint32_t code, bool released);

    CryptoRandom random_;
    std::vector<std::uint32_t> heldKeys_;
    RawKeyEvent lastRawEvent_;
    std::uint32_t lastEventTime_ = 0;
};

}  // namespace q72
