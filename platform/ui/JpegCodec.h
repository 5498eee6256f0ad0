#pragma once

#include "platform/ui/Bitmap.h"

#include <cstdint>
#include <span>
#include <vector>

namespace q72::ui {

// JPEG through libjpeg-turbo. Decoding never throws: bad data gives an empty bitmap.
Bitmap DecodeJpeg(std::span<const std::uint8_t> data);
// Alpha is dropped. An empty bitmap encodes to nothing.
std::vector<std::uint8_t> EncodeJpeg(const Bitmap& bitmap, int quality);

}  // namespace q72::ui
