#include "settings/assign/MacroList.h"

#include "common/RecordingRules.h"

#include <algorithm>
#include <iterator>

namespace q72 {

ItemKind ItemKindOf(const MacroEvent& event)
{
    switch (ClassOf(event.Code)) {
    case MacroEventClass::Delay: return ItemKind::DelayItem;
    case MacroEventClass::BasicFunction: return ItemKind::FunctionItem;
    case MacroEventClass::KeyEvent: return IsKeyPress(event) ? ItemKind::KeyPressItem : ItemKind::KeyReleaseItem;
    case MacroEventClass::EndOfList: break;
    }
    return ItemKind::None;
}

std::u16string DelayText(std::uint32_t milliseconds, std::u16string_view delayWord)
{
    // Whole milliseconds print exactly as "%.3f" of the seconds, and with a
    // point whatever the locale.
    std::u16string text;
    for (const char digit : std::to_string(milliseconds / 1000)) text += static_cast<char16_t>(digit);
    const std::uint32_t fraction = milliseconds % 1000;
    text += u'.';
    text += static_cast<char16_t>(u'0' + fraction / 100);
    text += static_cast<char16_t>(u'0' + fraction / 10 % 10);
    text += static_cast<char16_t>(u'0' + fraction % 10);
    text += u' ';
    text += delayWord;
    return text;
}

std::uint32_t DelayTextMilliseconds(std::u16string_view text)
{
    // Read as decimal digits rather than through a floating-point number: 0.029
    // seconds times 1000 is 28.999..., which truncation would show as 28.
    const auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    std::uint64_t seconds = 0;
    std::size_t at = 0;
    for (; at < text.size() && isDigit(text[at]); ++at)
        seconds = std::min<std::uint64_t>(seconds * 10 + (text[at] - u'0'), LongestDelay);
    std::uint64_t milliseconds = seconds * 1000;
    if (at < text.size() && text[at] == u'.') {
        std::uint64_t scale = 100;
        for (++at; at < text.size() && isDigit(text[at]); ++at, scale /= 10) milliseconds += (text[at] - u'0') * scale;
    }
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(milliseconds, 0xFFFFFFFFu));
}

std::uint16_t ClampDelay(std::uint64_t milliseconds)
{
    return static_cast<std::uint16_t>(std::min<std::uint64_t>(milliseconds, LongestDelay));
}

EventNames::EventNames(DataFiles& files, const platform::KeyboardLayout& layout, std::u16string delayWord)
    : files_(files), layout_(layout), delayWord_(std::move(delayWord)), table_(files)
{}

const std::u16string& EventNames::KeyName(std::uint8_t code)
{
    auto& name = keyNames_[code];
    if (!name) name = table_.KeyDisplayName(files_, layout_, code);
    return *name;
}

const std::u16string& EventNames::FunctionName(std::uint8_t code)
{
    auto& name = functionNames_[code];
    if (!name) name = table_.AssignmentCodeName(files_, code);
    return *name;
}

EventRow EventNames::RowFor(const MacroEvent& event)
{
    const ItemKind kind = ItemKindOf(event);
    switch (kind) {
    case ItemKind::DelayItem: return {DelayText(event.Value, delayWord_), kind};
    case ItemKind::FunctionItem: return {FunctionName(event.Code), kind};
    default: return {KeyName(event.Code), kind};
    }
}

std::vector<EventRow> MacroRows(const KeyRecord& record, EventNames& names)
{
    const std::size_t count = EventCount(record);
    std::vector<EventRow> rows;
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) rows.push_back(names.RowFor(record.MacroInfo[i]));
    return rows;
}

bool ListIsFull(const KeyRecord& record)
{
    return EventCount(record) >= MacroEventCapacity;
}

bool InsertEvent(KeyRecord& record, std::size_t index, MacroEvent event)
{
    const std::size_t count = EventCount(record);
    if (count >= MacroEventCapacity || event.Code == EndOfListCode) return false;
    index = std::min(index, count);
    MacroEvent* const events = record.MacroInfo;
    std::move_backward(events + index, events + count, events + count + 1);
    events[index] = MacroEvent{event.Code, 0, event.Value};
    // The entries after the end marker may hold anything; the list must end
    // where it grew to, not run on into them.
    if (count + 1 < MacroEventCapacity) events[count + 1] = MacroEvent{};
    return true;
}

bool DeleteEvent(KeyRecord& record, std::size_t index)
{
    const std::size_t count = EventCount(record);
    if (index >= count) return false;
    MacroEvent* const events = record.MacroInfo;
    std::move(events + index + 1, events + count, events + index);
    events[count - 1] = MacroEvent{};
    return true;
}

std::size_t RemoveDelays(KeyRecord& record)
{
    MacroEvent kept[MacroEventCapacity]{};
    const std::size_t count = EventCount(record);
    const auto end = std::copy_if(record.MacroInfo, record.MacroInfo + count, kept,
                                  [](const MacroEvent& event) { return event.Code != DelayEventCode; });
    std::copy(std::begin(kept), std::end(kept), record.MacroInfo);
    return static_cast<std::size_t>(end - kept);
}

bool StoreEditedDelay(KeyRecord& record, std::size_t index, std::uint64_t milliseconds)
{
    if (index >= EventCount(record)) return false;
    MacroEvent& event = record.MacroInfo[index];
    const MacroEvent delay{DelayEventCode, event.Unused, ClampDelay(milliseconds)};
    if (event.Code == delay.Code && event.Value == delay.Value) return false;
    event = delay;
    return true;
}

}  // namespace q72
