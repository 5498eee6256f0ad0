/*
 * Converts the system's MK_ flags into HeldKeys by testing each flag bit on its own, so any other
 * bits are ignored.
 */
#include "platform/ui/Event.h"

#include "platform/Messages.h"

namespace q72::ui {

HeldKeys HeldKeys::FromFlags(std::uint64_t flags)
{
    using namespace platform;
    return {(flags & MK_LBUTTON) != 0, (flags & MK_RBUTTON) != 0, (flags & MK_MBUTTON) != 0, (flags & MK_SHIFT) != 0,
            (flags & MK_CONTROL) != 0};
}

}  // namespace q72::ui
