#pragma once

#include "settings/controls/CBitmapBtn.h"
#include "settings/frame/DataFiles.h"
#include "settings/frame/SkinPictures.h"

#include <string_view>

namespace q72 {

// How a page's button takes its faces from the page's pictures.
enum class ButtonLook {
    Push,    // normal, over, down and disable
    Toggle,  // a switch: released looks normal (also under the mouse), pressed looks down
    Label,   // text on the normal picture, whatever its state
};

// Makes `button` a child of `page` at the skin entry of `section` and `element`, with
// its faces cut from the page's pictures. False when the button cannot be made.
bool CreateSkinnedButton(CBitmapBtn& button, ui::Widget& page, DataFiles& files, const SkinStatePictures& pictures,
                         std::u16string_view section, std::u16string_view element, int id,
                         ButtonLook look = ButtonLook::Push);
// The same, with the button's skin entry already read.
bool CreateSkinnedButton(CBitmapBtn& button, ui::Widget& page, const SkinEntry& entry,
                         const SkinStatePictures& pictures, int id, ButtonLook look = ButtonLook::Push);

}  // namespace q72
