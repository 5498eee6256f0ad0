#pragma once

#include <string>
#include <string_view>

#include "platform/ui/Colour.h"

namespace q72 {

// How the display draws a notice around the colour and face the device host chose.
struct OsdLook {
    ui::Colour plate;
    ui::Colour border;
};

// The contrast ratio of two colours as readability guidelines define it: 1 (none) to 21.
double ContrastRatio(ui::Colour a, ui::Colour b);

// The notice's colour is the device host's; the plate behind it is whichever of a dark
// and a light one sets it off better, so every colour stays readable.
OsdLook LookFor(ui::Colour text);

// The device host names the system's stock face; here that is the face the skin uses.
std::u16string FaceFor(std::u16string_view noticeFace);

// The device host pads its text with a space; the margins are ours to draw evenly.
std::u16string_view TrimmedText(std::u16string_view text);

}  // namespace q72
