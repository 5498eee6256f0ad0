/*
 * Finds the selected key's record in the current mode, giving null for a negative or too-large key
 * index or an out-of-range mode.
 */
#include "settings/assign/OptionPaneOwner.h"

namespace q72 {

KeyRecord* OptionPaneOwner::SelectedRecord()
{
    PlugInState& state = State();
    const int key = state.CurrentKeyIndex;
    const std::uint32_t mode = state.Settings.CurrentMode;
    if (key < 0 || key >= static_cast<int>(KeyCount) || mode >= static_cast<std::uint32_t>(ModeCount)) return nullptr;
    return &state.Settings.Image.Records[mode][key];
}

}  // namespace q72
