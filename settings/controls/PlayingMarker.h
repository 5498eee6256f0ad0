#pragma once

#include "platform/ui/Bitmap.h"
#include "settings/frame/DataFiles.h"

namespace q72 {

// The two pictures of the blinking marker a button shows while its key's macro
// plays: one while the button's tick count is even, the other while it is odd.
// Loaded once per page and handed to each button that starts playing.
struct PlayingMarker {
    ui::Bitmap EvenTicks;  // "arrow2.png"
    ui::Bitmap OddTicks;   // "arrow1.png"

    // Missing pictures stay empty; the button then shows no marker.
    static PlayingMarker Load(const DataFiles& files);
};

}  // namespace q72
