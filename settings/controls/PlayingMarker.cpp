/*
 * Loads the marker's two pictures from the skins folder, the even-tick picture first.
 */
#include "settings/controls/PlayingMarker.h"

#include "settings/frame/SkinPictures.h"

namespace q72 {

PlayingMarker PlayingMarker::Load(const DataFiles& files)
{
    return {LoadSkinPicture(files, u"arrow2.png"), LoadSkinPicture(files, u"arrow1.png")};
}

}  // namespace q72
