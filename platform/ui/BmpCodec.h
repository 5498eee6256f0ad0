#pragma once

#include "platform/ui/Bitmap.h"

#include <cstdint>
#include <span>
#include <vector>

namespace q72::ui {

// Windows BMP: uncompressed 1, 4, 8, 24 and 32 bits per pixel, bottom-up or top-down,
// 32-bit with or without bit-field masks. Every header field is checked against the
// data, so a malformed file gives an empty bitmap and never a read out of bounds.
Bitmap DecodeBmp(std::span<const std::uint8_t> data);
// 24-bit bottom-up, the form the skin's mask pictures take.
std::vector<std::uint8_t> EncodeBmp(const Bitmap& bitmap);

}  // namespace q72::ui
