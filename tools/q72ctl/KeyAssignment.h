#pragma once
// What `q72ctl key assign` writes into a key record, and how `key show`
// describes one.

#include "common/KeyRecord.h"
#include "tools/q72ctl/KeyTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace q72 {

// The delay a recorder with the default settings puts between events.
inline constexpr std::uint16_t DefaultEventDelay = 50;

// The events that type `text` on a US layout, `delay` ms apart (none for 0);
// nothing when a character cannot be typed.
std::optional<std::vector<MacroEvent>> TextMacro(std::string_view text, std::uint16_t delay);
// The events of shortcuts such as "ctrl+c" or "ctrl+a ctrl+c": each one's keys
// pressed in order and released in reverse; nothing when a name is unknown.
std::optional<std::vector<MacroEvent>> ShortcutMacro(std::string_view shortcuts, std::uint16_t delay,
                                                     const KeyTable& keys);
// The code of a basic function by its name ("Copy", "select_all", "Lock PC").
std::optional<std::uint8_t> BasicFunctionCode(std::string_view name);
std::string BasicFunctionName(std::uint8_t code);

// How a macro repeats: "once", a count, "held" or "toggle".
struct LoopChoice {
    LoopType Type = LoopType::PlayOnce;
    std::uint16_t Count = 1;
};
std::optional<LoopChoice> ParseLoop(std::string_view text);

// Replaces the record's event list by `events` (at most MacroEventCapacity).
void SetMacro(KeyRecord& record, const std::vector<MacroEvent>& events, std::u16string_view name);

// A few lines that say what the record does.
std::string DescribeRecord(const KeyRecord& record, const KeyTable& keys);

}  // namespace q72
