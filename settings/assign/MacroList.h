#pragma once
// The macro of the selected key as the Assign-keys page shows and edits it. The
// events live in the record's MacroInfo; these functions edit them in place and
// give the rows the event list shows for them.
//
// How the page uses them: RefreshPage fills the event list with MacroRows and
// sets EventCursor to the number of rows; the event menu's insert commands call
// InsertEvent at row + 1 (after checking ListIsFull for "warn_1"), delete calls
// DeleteEvent, message 1037 calls RemoveDelays, message 13313 calls
// StoreEditedDelay and saves only when it reports a change. After every edit
// EventCursor is EventCount(record): the functions count the list themselves,
// so a stale cursor can never write past the list's end.

#include "common/KeyRecord.h"
#include "common/MacroEvent.h"
#include "platform/KeyboardLayout.h"
#include "settings/frame/DataFiles.h"
#include "settings/frame/KeyNames.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace q72 {

// What a row of the event list shows; also the id of the row's icon.
enum class ItemKind : std::uint32_t {
    None = 0,  // a text-only summary row of a key that is not a macro
    KeyPressItem = 5006,
    KeyReleaseItem = 5007,
    DelayItem = 5008,
    FunctionItem = 5009,
};

struct EventRow {
    std::u16string Text;
    ItemKind Kind = ItemKind::None;

    bool operator==(const EventRow&) const = default;
};

ItemKind ItemKindOf(const MacroEvent& event);

// A delay as the list shows it: seconds with three decimals, a space and the
// unit word ("0.050 delay" for 50 ms).
std::u16string DelayText(std::uint32_t milliseconds, std::u16string_view delayWord);

// The milliseconds of a delay row's text, read exactly from its decimal
// seconds up to the first space (digits after the third decimal are dropped);
// 0 when the text does not start with a number.
std::uint32_t DelayTextMilliseconds(std::u16string_view text);

// A delay entered by the user, held to what an event stores.
std::uint16_t ClampDelay(std::uint64_t milliseconds);

// Names the events of one fill of the list (or one recording step): table.xml is
// read at most once and each code named once, however many rows show it.
class EventNames {
public:
    // `delayWord` is String.xml's AssignKeys/delay_Str, which the page reads once.
    EventNames(DataFiles& files, const platform::KeyboardLayout& layout, std::u16string delayWord);

    // KeyDisplayName of a key event's code.
    const std::u16string& KeyName(std::uint8_t code);
    // AssignmentCodeName of a basic function's code.
    const std::u16string& FunctionName(std::uint8_t code);
    EventRow RowFor(const MacroEvent& event);

private:
    DataFiles& files_;
    const platform::KeyboardLayout& layout_;
    std::u16string delayWord_;
    KeyNameTable table_;
    std::array<std::optional<std::u16string>, 256> keyNames_;
    std::array<std::optional<std::u16string>, 256> functionNames_;
};

// One row per event of the list, in order.
std::vector<EventRow> MacroRows(const KeyRecord& record, EventNames& names);

// No event can be inserted: the list holds all 1360.
bool ListIsFull(const KeyRecord& record);

// Inserts the event at `index` (at the end when beyond it), moving the events
// from there up by one. False, with the record untouched, when the list is full
// or the event's code 0 would end the list.
bool InsertEvent(KeyRecord& record, std::size_t index, MacroEvent event);

// Deletes the event at `index`, moving the later ones down and zeroing the
// entry they leave. False when there is no such event.
bool DeleteEvent(KeyRecord& record, std::size_t index);

// Drops every delay event, keeping the others in order; the number of events left.
std::size_t RemoveDelays(KeyRecord& record);

// Makes the event at `index` a delay of the (clamped) milliseconds. True when
// that changed the record; false when it already was that delay or there is no
// such event.
bool StoreEditedDelay(KeyRecord& record, std::size_t index, std::uint64_t milliseconds);

}  // namespace q72
