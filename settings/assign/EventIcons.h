#pragma once

#include "platform/ui/Bitmap.h"
#include "settings/assign/MacroList.h"

namespace q72 {

// The 16 × 16 icon of an event row's kind: a key going down, a key coming up,
// a clock for a delay, a gear for a basic function. Empty for ItemKind::None
// and any other value. Drawn once per process and kept.
const ui::Bitmap& EventIcon(ItemKind kind);

}  // namespace q72
