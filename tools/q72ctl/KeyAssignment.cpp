/*
 * Builds and describes the key records of q72ctl. TextMacro and ShortcutMacro turn typed text or
 * shortcut names into MacroEvent lists through EventList, which puts a delay event between every
 * two key events. SetMacro writes such a list and a name into a record. BasicFunctionCode and
 * BasicFunctionName map names and codes through one table, ParseLoop reads the loop option, and
 * DescribeRecord turns a record back into text using that table and the KeyTable's key names.
 */
#include "tools/q72ctl/KeyAssignment.h"

#include "common/NumberText.h"
#include "common/Utf16.h"
#include "platform/VirtualKeys.h"

#include <cctype>
#include <cstdio>
#include <sstream>

namespace q72 {
namespace {

// Serves both directions; names are compared folded, so "Lock PC" and "lock-pc" both become
// "lock_pc" and match "Lock_PC".
constexpr std::pair<std::string_view, BasicFunction> FunctionNames[] = {
    {"Cut", BasicFunction::Cut},
    {"Copy", BasicFunction::Copy},
    {"Paste", BasicFunction::Paste},
    {"Select_All", BasicFunction::Select_All},
    {"Find", BasicFunction::Find},
    {"New", BasicFunction::New},
    {"Print", BasicFunction::Print},
    {"Save", BasicFunction::Save},
    {"Close_Window", BasicFunction::Close_Window},
    {"Lock_PC", BasicFunction::Lock_PC},
    {"Open_Explorer", BasicFunction::Open_Explorer},
    {"Run", BasicFunction::Run},
    {"Show_Desktop", BasicFunction::Show_Desktop},
};

// Collects events with a delay event between every two of them.
class EventList {
public:
    // A delay of 0 means no delay events are added.
    explicit EventList(std::uint16_t delay) : delay_(delay) {}
    void Key(std::uint8_t code, bool press)
    {
        // The delay goes before every event except the first: three key events at 50 ms give key,
        // delay, key, delay, key, five events.
        if (!events_.empty() && delay_ != 0) events_.push_back({DelayEventCode, 0, delay_});
        // A press carries KeyPressValue and a release carries 0.
        events_.push_back({code, 0, static_cast<std::uint16_t>(press ? KeyPressValue : 0)});
    }
    std::vector<MacroEvent> Take() { return std::move(events_); }

private:
    std::uint16_t delay_;
    std::vector<MacroEvent> events_;
};

std::string FoldedFunctionName(std::string_view name)
{
    std::string folded;
    for (const char c : name) {
        // The cast to unsigned char keeps tolower defined for bytes above 127; spaces and hyphens
        // become underscores, so either spelling matches.
        folded += (c == ' ' || c == '-') ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return folded;
}

std::string LoopText(const KeyRecord& record)
{
    // A loop type outside the enum falls past the switch and is shown with its raw number.
    switch (static_cast<LoopType>(record.LoopType)) {
    case LoopType::PlayOnce: return "plays once";
    case LoopType::PlayCount: return "plays " + std::to_string(record.LoopNumber) + " times";
    case LoopType::PlayWhileHeld: return "repeats while held";
    case LoopType::PlayToggle: return "repeats until the next G-key press";
    }
    return "plays nothing (loop type " + std::to_string(record.LoopType) + ")";
}

}  // namespace

std::optional<std::vector<MacroEvent>> TextMacro(std::string_view text, std::uint16_t delay)
{
    EventList events(delay);
    // Each character is shift down, key down, key up, shift up: "A" at 50 ms gives four key events
    // and three delays, seven in all; empty text gives an empty list, not nothing.
    for (const char character : text) {
        const auto keys = KeyTable::KeysFor(character);
        if (!keys) return std::nullopt;
        if (keys->Shift) events.Key(platform::VK_SHIFT, true);
        events.Key(keys->VirtualKey, true);
        events.Key(keys->VirtualKey, false);
        if (keys->Shift) events.Key(platform::VK_SHIFT, false);
    }
    return events.Take();
}

std::optional<std::vector<MacroEvent>> ShortcutMacro(std::string_view shortcuts, std::uint16_t delay,
                                                     const KeyTable& keys)
{
    EventList events(delay);
    std::istringstream words{std::string(shortcuts)};
    std::string shortcut;
    bool any = false;
    // Shortcuts are separated by whitespace, and each is then split on '+'.
    while (words >> shortcut) {
        std::vector<std::uint8_t> codes;
        std::size_t start = 0;
        // The <= lets the name after the last '+' be read; tracing "ctrl++", the names are "ctrl"
        // and then "+", after which start is 7, past the size 6, and the loop stops.
        while (start <= shortcut.size()) {
            std::size_t end = shortcut.find('+', start);
            if (end == start && end + 1 == shortcut.size()) end = std::string::npos;  // "ctrl++": the plus key
            if (end == std::string::npos) end = shortcut.size();
            const auto code = keys.CodeOf(std::string_view(shortcut).substr(start, end - start));
            if (!code) return std::nullopt;
            codes.push_back(*code);
            start = end + 1;
        }
        // Presses go in order and releases in reverse: "ctrl+c" gives ctrl down, c down, c up,
        // ctrl up.
        for (const auto code : codes) events.Key(code, true);
        for (auto code = codes.rbegin(); code != codes.rend(); ++code) events.Key(*code, false);
        any = true;
    }
    // Text with no words gives nothing, unlike TextMacro, which returns an empty list for empty
    // text.
    if (!any) return std::nullopt;
    return events.Take();
}

std::optional<std::uint8_t> BasicFunctionCode(std::string_view name)
{
    const std::string folded = FoldedFunctionName(name);
    for (const auto& [known, code] : FunctionNames) {
        // Table names are folded on every comparison, so the table can keep its own spelling.
        if (FoldedFunctionName(known) == folded) return static_cast<std::uint8_t>(code);
    }
    return std::nullopt;
}

std::string BasicFunctionName(std::uint8_t code)
{
    for (const auto& [name, known] : FunctionNames) {
        if (static_cast<std::uint8_t>(known) == code) return std::string(name);
    }
    char text[32];
    // A code with no table entry is shown in hexadecimal rather than refused.
    std::snprintf(text, sizeof text, "reserved function 0x%02X", code);
    return text;
}

std::optional<LoopChoice> ParseLoop(std::string_view text)
{
    if (text == "once") return LoopChoice{LoopType::PlayOnce, 1};
    if (text == "held") return LoopChoice{LoopType::PlayWhileHeld, 1};
    if (text == "toggle") return LoopChoice{LoopType::PlayToggle, 1};
    // A count must lie in 1..65535; zero is refused, and once, held and toggle all store a count
    // of 1.
    const auto count = ParseUnsignedNumber(text, 0xFFFF);
    if (!count || *count == 0) return std::nullopt;
    return LoopChoice{LoopType::PlayCount, static_cast<std::uint16_t>(*count)};
}

void SetMacro(KeyRecord& record, const std::vector<MacroEvent>& events, std::u16string_view name)
{
    record.ButtonFunction = static_cast<std::uint8_t>(ButtonFunction::Macro);
    // Every slot is written: slots past the list are reset to empty events and events past the
    // capacity are dropped, so callers check the size first.
    for (std::size_t index = 0; index < MacroEventCapacity; ++index)
        record.MacroInfo[index] = index < events.size() ? events[index] : MacroEvent{};
    WriteTextField(record.MacroName, name);
}

std::string DescribeRecord(const KeyRecord& record, const KeyTable& keys)
{
    std::ostringstream text;
    switch (static_cast<ButtonFunction>(record.ButtonFunction)) {
    case ButtonFunction::Unassigned: text << "unassigned\n"; break;
    case ButtonFunction::LaunchProgram: text << "program " << ReadTextFieldUtf8(record.LaunchPath) << "\n"; break;
    case ButtonFunction::SingleKey:
        // A single key keeps its key code in the first event slot.
        text << "single key " << keys.NameOf(record.MacroInfo[0].Code) << " (held while the G-key is held)\n";
        break;
    case ButtonFunction::Macro: {
        const std::size_t count = EventCount(record);
        text << "macro \"" << ReadTextFieldUtf8(record.MacroName) << "\", " << count
             << (count == 1 ? " event, " : " events, ") << LoopText(record) << ", " << record.FixMacroDelay
             << " ms after each run\n";
        for (std::size_t index = 0; index < count; ++index) {
            const MacroEvent& event = record.MacroInfo[index];
            text << "  ";
            // Events are read by the class of their code: a delay prints its Value in ms, a basic
            // function its name, and anything else a key name with down or up.
            switch (ClassOf(event.Code)) {
            case MacroEventClass::Delay: text << "delay " << event.Value << " ms"; break;
            case MacroEventClass::BasicFunction: text << "function " << BasicFunctionName(event.Code); break;
            default: text << keys.NameOf(event.Code) << (IsKeyPress(event) ? " down" : " up"); break;
            }
            text << "\n";
        }
        break;
    }
    // An unknown button function is printed in hexadecimal.
    default: text << "nothing (function 0x" << std::hex << int(record.ButtonFunction) << ")\n"; break;
    }
    return text.str();
}

}  // namespace q72
