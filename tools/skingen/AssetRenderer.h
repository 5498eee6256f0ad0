#pragma once

#include "platform/ui/Bitmap.h"
#include "tools/skingen/SkinDescription.h"

namespace q72::skingen {

bool IsKnownAssetKind(const std::string& kind);

// Pictures that no control is cut from: the profile list's backdrop, the playing
// markers, the slider thumbs, the preview key cap and the device pictures.
ui::Bitmap RenderAsset(const SkinAsset& asset);

}  // namespace q72::skingen
