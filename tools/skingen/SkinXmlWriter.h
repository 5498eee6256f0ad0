#pragma once

#include "tools/skingen/SkinDescription.h"

#include <string>

namespace q72::skingen {

// skin.xml's text: root SKIN, one element per section, one per entry. A control's
// entry is "id,left,top,right,bottom,face,TRUE|FALSE"; a font entry keeps the height
// in the left field and zeros for the rest of the rectangle.
std::string SkinXmlText(const SkinDescription& description);

}  // namespace q72::skingen
