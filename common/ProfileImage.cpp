/*
 * Fills a profile image with each key's default record in every mode.
 */
#include "common/ProfileImage.h"

namespace q72 {

void CreateDefaultImage(ProfileImage& image)
{
    for (auto& mode : image.Records) {
        for (std::size_t key = 0; key < KeyCount; ++key) mode[key] = DefaultKeyRecord(static_cast<std::uint8_t>(key));
    }
}

}  // namespace q72
