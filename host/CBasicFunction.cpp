/*
 * Maps a basic-function code to a fixed modifier-plus-key pair by a linear search of a constant
 * table, then plays that pair as four key steps with a pause between each. Lock_PC has no row and
 * is routed to the desktop instead.
 */
#include "host/CBasicFunction.h"

#include "common/MacroEvent.h"
#include "platform/VirtualKeys.h"

namespace q72 {
namespace {

using platform::VK_CONTROL, platform::VK_F4, platform::VK_LMENU, platform::VK_LWIN;

struct ShortcutRow {
    BasicFunction function;
    CBasicFunction::Shortcut keys;
};

// Row order matters only if a code appears twice, since the search returns the first match; codes
// absent here, Lock_PC among them, yield no shortcut.
constexpr ShortcutRow Shortcuts[] = {
    {BasicFunction::Cut, {VK_CONTROL, 'X'}},
    {BasicFunction::Copy, {VK_CONTROL, 'C'}},
    {BasicFunction::Paste, {VK_CONTROL, 'V'}},
    {BasicFunction::Select_All, {VK_CONTROL, 'A'}},
    {BasicFunction::Find, {VK_CONTROL, 'F'}},
    {BasicFunction::New, {VK_CONTROL, 'N'}},
    {BasicFunction::Print, {VK_CONTROL, 'P'}},
    {BasicFunction::Save, {VK_CONTROL, 'S'}},
    {BasicFunction::Close_Window, {VK_LMENU, VK_F4}},
    {BasicFunction::Open_Explorer, {VK_LWIN, 'E'}},
    {BasicFunction::Run, {VK_LWIN, 'R'}},
    {BasicFunction::Show_Desktop, {VK_LWIN, 'D'}},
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
    // Tested before the lookup because Lock_PC has no table row and would otherwise do nothing.
    if (code == static_cast<std::uint8_t>(BasicFunction::Lock_PC)) {
        desktop.LockWorkstation();
        return;
    }
    const auto shortcut = ShortcutOf(code);
    if (!shortcut) return;
    // For Copy: control down, 50 ms, 'C' down, 50 ms, 'C' up, 50 ms, control up, so 150 ms of
    // waits in all.
    keys.Press(shortcut->Modifier);
    timeline.Wait(StepPause);
    keys.Press(shortcut->Key);
    timeline.Wait(StepPause);
    keys.Release(shortcut->Key);
    timeline.Wait(StepPause);
    keys.Release(shortcut->Modifier);
}

}  // namespace q72
