#pragma once

#include <cstddef>
#include <cstdint>

namespace q72 {

// One entry of a key record's event list (also the layout of "tmpmacroevent").
struct MacroEvent {
    std::uint8_t Code;
    std::uint8_t Unused;
    std::uint16_t Value;  // key event: 1 press, anything else release; delay event: milliseconds
};
static_assert(sizeof(MacroEvent) == 4);
static_assert(offsetof(MacroEvent, Code) == 0);
static_assert(offsetof(MacroEvent, Unused) == 1);
static_assert(offsetof(MacroEvent, Value) == 2);

inline constexpr std::size_t MacroEventCapacity = 1360;
inline constexpr std::uint8_t EndOfListCode = 0x00;
inline constexpr std::uint8_t DelayEventCode = 0xFF;
inline constexpr std::uint16_t KeyPressValue = 1;

// Codes 0xC1..0xD4 each stand for one whole shortcut; 0xC9..0xCF are reserved and do nothing.
enum class BasicFunction : std::uint8_t {
    Cut = 0xC1,
    Copy = 0xC2,
    Paste = 0xC3,
    Select_All = 0xC4,
    Find = 0xC5,
    New = 0xC6,
    Print = 0xC7,
    Save = 0xC8,
    Close_Window = 0xD0,
    Lock_PC = 0xD1,
    Open_Explorer = 0xD2,
    Run = 0xD3,
    Show_Desktop = 0xD4,
};
inline constexpr std::uint8_t FirstBasicFunctionCode = 0xC1;
inline constexpr std::uint8_t LastBasicFunctionCode = 0xD4;

enum class MacroEventClass { EndOfList, KeyEvent, BasicFunction, Delay };

constexpr MacroEventClass ClassOf(std::uint8_t code)
{
    if (code == EndOfListCode) return MacroEventClass::EndOfList;
    if (code == DelayEventCode) return MacroEventClass::Delay;
    if (code >= FirstBasicFunctionCode && code <= LastBasicFunctionCode) return MacroEventClass::BasicFunction;
    return MacroEventClass::KeyEvent;
}

// True for the thirteen codes that name a shortcut; the reserved ones in between are false.
constexpr bool IsNamedBasicFunction(std::uint8_t code)
{
    return (code >= 0xC1 && code <= 0xC8) || (code >= 0xD0 && code <= 0xD4);
}

constexpr bool IsKeyPress(const MacroEvent& event)
{
    return event.Value == KeyPressValue;
}

}  // namespace q72
