#pragma once

#include "common/KeyRecord.h"

#include <cstddef>

namespace q72 {

// The assignments of one profile: every key of every mode, mode-major.
struct ProfileImage {
    KeyRecord Records[ModeCount][KeyCount];
};
inline constexpr std::size_t ModeStride = KeyCount * sizeof(KeyRecord);
static_assert(ModeStride == 116928);
static_assert(sizeof(ProfileImage) == 350784);
static_assert(offsetof(ProfileImage, Records[1][0]) == ModeStride);
static_assert(offsetof(ProfileImage, Records[2][17]) == 344288);

// Byte offset of the record of `mode` (0..2) and `key` (0..17) inside an image.
constexpr std::size_t KeyRecordOffset(std::size_t mode, std::size_t key)
{
    return mode * ModeStride + key * sizeof(KeyRecord);
}

// Sets every record of the image to its key's default record.
void CreateDefaultImage(ProfileImage& image);

}  // namespace q72
