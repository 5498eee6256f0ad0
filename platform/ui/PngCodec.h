#pragma once

#include "platform/ui/Bitmap.h"

#include <cstdint>
#include <span>
#include <vector>

namespace q72::ui {

// PNG through libpng, with straight alpha. Bad data gives an empty bitmap.
Bitmap DecodePng(std::span<const std::uint8_t> data);
std::vector<std::uint8_t> EncodePng(const Bitmap& bitmap);

}  // namespace q72::ui
