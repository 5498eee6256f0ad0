#pragma once
// Events and records written briefly in the macro list's tests.

#include "common/KeyRecord.h"
#include "common/MacroEvent.h"
#include "common/Utf16.h"
#include "settings/assign/MacroList.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <vector>

namespace q72 {

// Found by argument-dependent lookup, so in the records' namespace; the unused
// byte counts, since the list writes it.
inline bool operator==(const MacroEvent& a, const MacroEvent& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline void PrintTo(const MacroEvent& event, std::ostream* out)
{
    *out << "{" << int(event.Code) << "," << int(event.Unused) << "," << event.Value << "}";
}

inline void PrintTo(const EventRow& row, std::ostream* out)
{
    *out << "{\"" << Utf16ToUtf8(row.Text) << "\"," << static_cast<std::uint32_t>(row.Kind) << "}";
}

namespace test {

constexpr MacroEvent Press(std::uint8_t code)
{
    return {code, 0, 1};
}
constexpr MacroEvent Release(std::uint8_t code)
{
    return {code, 0, 0};
}
constexpr MacroEvent Delay(std::uint16_t milliseconds)
{
    return {DelayEventCode, 0, milliseconds};
}

inline KeyRecord MacroOf(const std::vector<MacroEvent>& events, DelayType delayType = DelayType::DefaultDelay)
{
    KeyRecord record = DefaultKeyRecord(0);
    record.ButtonFunction = static_cast<std::uint8_t>(ButtonFunction::Macro);
    record.DelayType = static_cast<std::uint8_t>(delayType);
    std::copy(events.begin(), events.end(), record.MacroInfo);
    return record;
}

// The events of the list, up to its end.
inline std::vector<MacroEvent> EventsOf(const KeyRecord& record)
{
    return {record.MacroInfo, record.MacroInfo + EventCount(record)};
}

}  // namespace test
}  // namespace q72
