#pragma once

#include "host/Desktop.h"
#include "host/KeyOutput.h"
#include "host/Timeline.h"

#include <cstdint>
#include <optional>

namespace q72 {

// The built-in shortcuts of a macro's basic-function events. Stateless.
class CBasicFunction {
public:
    struct Shortcut {
        std::uint8_t Modifier;
        std::uint8_t Key;
    };

    // The keys of a shortcut code; none for Lock_PC and the reserved codes.
    static std::optional<Shortcut> ShortcutOf(std::uint8_t code);

    // Modifier down, key down, key up, modifier up, 50 ms between the steps;
    // Lock_PC locks the workstation instead; reserved codes do nothing.
    static void Perform(std::uint8_t code, KeyOutput& keys, Timeline& timeline, Desktop& desktop);
};

}  // namespace q72
