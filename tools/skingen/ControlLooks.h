#pragma once

#include "tools/skingen/ShapePainter.h"
#include "tools/skingen/SkinDescription.h"

#include <string>

namespace q72::skingen {

// The visual states a picture set can have; each picture shows every control in one.
enum class FaceState { Normal, Over, Down, Disable, Setted };

// Unknown names give nullopt.
std::optional<FaceState> FaceStateFromName(const std::string& name);

// The looks a control can have, by name; PaintControl draws them.
bool IsKnownLook(const std::string& look);

// Draws one control's face in one state into its rectangle of the picture.
void PaintControl(ShapePainter& painter, const SkinControl& control, FaceState state);

}  // namespace q72::skingen
