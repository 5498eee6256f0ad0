#pragma once

#include "platform/ui/Bitmap.h"

#include <cstdint>
#include <filesystem>
#include <span>

namespace q72::ui {

// Decodes JPEG, PNG or BMP, chosen by the data's signature rather than the file name.
// Anything else, or a damaged picture, gives an empty bitmap.
Bitmap DecodePicture(std::span<const std::uint8_t> data);

// Reads the whole file and decodes it. The skin names its pictures in mixed letter
// case, so when the exact name is missing a name that differs only in case is taken.
// A missing or unreadable file gives an empty bitmap.
Bitmap LoadPicture(const std::filesystem::path& path);

// Writing replaces the file; false when the bitmap is empty or the file cannot be written.
bool SavePng(const Bitmap& bitmap, const std::filesystem::path& path);
bool SaveJpeg(const Bitmap& bitmap, const std::filesystem::path& path, int quality = 92);
bool SaveBmp(const Bitmap& bitmap, const std::filesystem::path& path);

}  // namespace q72::ui
