#pragma once

#include "platform/ui/Bitmap.h"
#include "tools/skingen/SkinDescription.h"

#include <string>
#include <vector>

namespace q72::skingen {

// A main page as a user would see it: its normal picture with some faces in other
// states, a pane, thumbs and sample captions laid on, as the page itself would.
// For the review sheets and the README; the plug-in never loads these.
struct Scene {
    std::string name;
    ui::Bitmap picture;
};

std::vector<Scene> RenderScenes(const SkinDescription& description);

}  // namespace q72::skingen
