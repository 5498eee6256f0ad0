#pragma once
// The rules that the device host's on-the-fly recorder and the settings page's
// recorder share, so that a macro recorded either way comes out the same.

#include "common/KeyRecord.h"
#include "common/MacroEvent.h"
#include "common/RandomDelay.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace q72 {

// Bit 7 of a hook report's flags: the key was released.
inline constexpr std::uint64_t HookReleaseFlag = 0x80;

// The longest delay an event holds, in milliseconds.
inline constexpr std::uint32_t LongestDelay = 65535;

// How many events a recording into `target` may already hold and still take a
// key: room for a delay and the key, unless the target records no delays.
std::size_t RecordingLimit(const KeyRecord& target);

// A hook report that can be stored as a key event: code 0 would end the list,
// 0xFF would read as a delay, and wider codes do not fit the event.
bool IsRecordableKey(std::uint64_t virtualKey);

// The key event of a hook report: a press unless the release flag is set.
MacroEvent RecordedKeyEvent(std::uint64_t virtualKey, std::uint64_t flags);

// The delay event put before every recorded event but the first, by the
// target's DelayType: the time since the last event (capped), the default
// delay or a random one. None when the type asks for none or its time is 0.
std::optional<MacroEvent> RecordingDelay(const KeyRecord& target, std::uint32_t now, std::uint32_t lastEventTick,
                                         const CryptoRandom& random);

}  // namespace q72
