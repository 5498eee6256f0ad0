/*
 * Turns hook reports into macro events and picks, from the target record's DelayType, the delay
 * event placed before each one, so both recorders apply the same caps and limits.
 */
#include "common/RecordingRules.h"

#include <algorithm>

namespace q72 {
namespace {

bool Is(std::uint8_t field, DelayType type)
{
    return field == static_cast<std::uint8_t>(type);
}

MacroEvent DelayEvent(std::uint32_t milliseconds)
{
    // Longer waits are clamped, so 70000 ms is stored as 65535.
    return MacroEvent{DelayEventCode, 0, static_cast<std::uint16_t>(std::min(milliseconds, LongestDelay))};
}

}  // namespace

std::size_t RecordingLimit(const KeyRecord& target)
{
    // A NoDelay target may hold 1360 events before a key; any other type stops at 1359.
    return Is(target.DelayType, DelayType::NoDelay) ? MacroEventCapacity : MacroEventCapacity - 1;
}

bool IsRecordableKey(std::uint64_t virtualKey)
{
    // Only codes 1..0xFE pass.
    return virtualKey != EndOfListCode && virtualKey < DelayEventCode;
}

MacroEvent RecordedKeyEvent(std::uint64_t virtualKey, std::uint64_t flags)
{
    return MacroEvent{static_cast<std::uint8_t>(virtualKey), 0,
                      static_cast<std::uint16_t>((flags & HookReleaseFlag) == 0 ? KeyPressValue : 0)};
}

std::optional<MacroEvent> RecordingDelay(const KeyRecord& target, std::uint32_t now, std::uint32_t lastEventTick,
                                         const CryptoRandom& random)
{
    if (Is(target.DelayType, DelayType::RecordedDelay)) {
        // Unsigned, so a tick count that wrapped since the last event still measures right.
        const std::uint32_t elapsed = now - lastEventTick;
        // Two events in the same tick get no delay between them.
        if (elapsed == 0) return std::nullopt;
        return DelayEvent(elapsed);
    }
    if (Is(target.DelayType, DelayType::DefaultDelay)) {
        if (target.DefaultDelayTime == 0) return std::nullopt;
        return DelayEvent(target.DefaultDelayTime);
    }
    if (Is(target.DelayType, DelayType::RandomDelay)) {
        if (target.RandomDelayTime == 0) return std::nullopt;
        // A bound of 5 gives 2..6 ms; a failed random source gives a delay event of 0 ms.
        return DelayEvent(DrawRandomDelay(target.RandomDelayTime, random));
    }
    return std::nullopt;
}

}  // namespace q72
