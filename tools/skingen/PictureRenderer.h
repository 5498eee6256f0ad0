#pragma once

#include "platform/ui/Bitmap.h"
#include "tools/skingen/ControlLooks.h"
#include "tools/skingen/SkinDescription.h"

namespace q72::skingen {

// Row height of every popup menu; the pages open their menus with it.
inline constexpr int MenuRowHeight = 29;

// The picture of a picture set in one state: its background and decorations, which
// are the same in every state, and every control in that state.
ui::Bitmap RenderPicture(const SkinPicture& picture, FaceState state);

// The window shape of a dialog: black inside, pure white where the window is cut away.
ui::Bitmap RenderMask(const SkinPicture& picture);

}  // namespace q72::skingen
