#include "host/CBasicFunction.h"

#include "common/MacroEvent.h"

namespace q72 {
namespace {

constexpr std::uint8_t Control = 0x11;
constexpr std::uint8_t LeftAlt = 0xA4;
constexpr std::uint8_t LeftWindows = 0x5B;

struct ShortcutRow {
    BasicFunction function;
    CBasicFunction::Shortcut keys;
};

constexpr ShortcutRow Shortcuts[] = {
    {BasicFunction::Cut, {Control, 0x58}},          {BasicFunction::Copy, {Control, 0x43}},
    {BasicFunction::Paste, {Control, 0x56}},        {BasicFunction::Select_All, {Control, 0x41}},
    {BasicFunction::Find, {Control, 0x46}},         {BasicFunction::New, {Control, 0x4E}},
    {BasicFunction::Print, {Control, 0x50}},        {BasicFunction::Save, {Control, 0x53}},
    {BasicFunction::Close_Window, {LeftAlt, 0x73}}, {BasicFunction::Open_Explorer, {LeftWindows, 0x45}},
    {BasicFunction::Run, {LeftWindows, 0x52}},      {BasicFunction::Show_Desktop, {LeftWindows, 0x44}},
};

constexpr std::chrono::milliseconds StepPause{50};

}  // namespace

std::optional<CBasicFunction::Shortcut> CBasicFunction::ShortcutOf(std::uint8_t code)
{
    for (const auto& row : Shortcuts) {
        if (static_cast<std::uint8_t>(row.function) == code) return row.keys;
    }
    return std::nullopt;
}

void CBasicFunction::Perform(std::uint8_t code, KeyOutput& keys, Timeline& timeline, Desktop& desktop)
{
    if (code == static_cast<std::uint8_t>(BasicFunction::Lock_PC)) {
        desktop.LockWorkstation();
        return;
    }
    const auto shortcut = ShortcutOf(code);
    if (!shortcut) return;
    keys.Press(shortcut->Modifier);
    timeline.Wait(StepPause);
    keys.Press(shortcut->Key);
    timeline.Wait(StepPause);
    keys.Release(shortcut->Key);
    timeline.Wait(StepPause);
    keys.Release(shortcut->Modifier);
}

}  // namespace q72
