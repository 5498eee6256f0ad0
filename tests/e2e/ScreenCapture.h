#pragma once
// What the X display shows, as the user sees it: the whole screen read with
// xwd and turned into a picture the tests compare and save as PNG.

#include "platform/ui/Bitmap.h"

#include <optional>
#include <string>

namespace q72::test {

std::optional<ui::Bitmap> CaptureScreen(const std::string& display);

}  // namespace q72::test
