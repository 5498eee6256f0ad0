#include "settings/assign/MacroRecorder.h"

#include "common/RecordingRules.h"

#include <algorithm>

namespace q72 {
namespace {

RecordStep StepOf(RecordOutcome outcome, std::optional<MacroEvent> event = std::nullopt)
{
    RecordStep step;
    step.Outcome = outcome;
    step.Event = event;
    return step;
}

}  // namespace

MacroRecorder::MacroRecorder(CryptoRandom random) : random_(std::move(random)) {}

void MacroRecorder::Start()
{
    heldKeys_.clear();
    lastRawEvent_ = {};
}

RecordStep MacroRecorder::RecordKey(KeyRecord& record, std::uint64_t code, std::uint64_t flags, std::uint32_t tick,
                                    EventNames& names)
{
    const std::size_t count = EventCount(record);
    if (count >= RecordingLimit(record)) return StepOf(RecordOutcome::LimitReached);
    const RawKeyEvent raw{code, flags};
    // The auto-repeat of a held key reports the same message again.
    if (raw == lastRawEvent_) return {};
    if (!IsRecordableKey(code)) return {};
    const MacroEvent key = RecordedKeyEvent(code, flags);
    // A key the list could not name would show as an empty row.
    if (names.KeyName(key.Code).empty()) return {};
    if (!TrackHeldKey(key.Code, !IsKeyPress(key))) return {};

    RecordStep step = StepOf(RecordOutcome::Appended);
    if (count > 0) {
        step.Delay = RecordingDelay(record, tick, lastEventTime_, random_);
        if (step.Delay) InsertEvent(record, count, *step.Delay);
    }
    // The limit left room for the delay and the key.
    InsertEvent(record, EventCount(record), key);
    step.Event = key;
    lastRawEvent_ = raw;
    lastEventTime_ = tick;
    return step;
}

bool MacroRecorder::TrackHeldKey(std::uint32_t code, bool released)
{
    const auto held = std::find(heldKeys_.begin(), heldKeys_.end(), code);
    if (released) {
        // A key pressed before the recording began is released all the same.
        if (held != heldKeys_.end()) heldKeys_.erase(held);
        return true;
    }
    if (held != heldKeys_.end()) return false;
    heldKeys_.push_back(code);
    return true;
}

RecordStep MacroRecorder::AppendFunction(KeyRecord& record, std::uint64_t code, std::uint32_t tick)
{
    if (ListIsFull(record)) return StepOf(RecordOutcome::LimitReached);
    // Any other code would be read back as a key, a delay or the list's end.
    if (code > 0xFF || ClassOf(static_cast<std::uint8_t>(code)) != MacroEventClass::BasicFunction) return {};
    const MacroEvent function{static_cast<std::uint8_t>(code), 0, 0};
    InsertEvent(record, EventCount(record), function);
    lastEventTime_ = tick;
    return StepOf(RecordOutcome::Appended, function);
}

RecordStep MacroRecorder::AppendDelay(KeyRecord& record, std::uint64_t milliseconds)
{
    const std::size_t count = EventCount(record);
    if (count >= MacroEventCapacity) return StepOf(RecordOutcome::LimitReached);
    if (count == 0 || milliseconds == 0) return {};
    const MacroEvent delay{DelayEventCode, 0, ClampDelay(milliseconds)};
    InsertEvent(record, count, delay);
    return StepOf(RecordOutcome::Appended, delay);
}

}  // namespace q72
