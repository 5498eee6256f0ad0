/*
 * Creates page buttons at their skin rectangles and fits their faces to a ButtonLook. The first
 * overload reads the skin entry and hands it to the second.
 */
#include "settings/controls/SkinnedButton.h"

namespace q72 {

bool CreateSkinnedButton(CBitmapBtn& button, ui::Widget& page, DataFiles& files, const SkinStatePictures& pictures,
                         std::u16string_view section, std::u16string_view element, int id, ButtonLook look)
{
    return CreateSkinnedButton(button, page, files.LoadParsedSkinEntry(section, element), pictures, id, look);
}

bool CreateSkinnedButton(CBitmapBtn& button, ui::Widget& page, const SkinEntry& entry,
                         const SkinStatePictures& pictures, int id, ButtonLook look)
{
    // A button that could not be made gets no faces, and the caller gets false.
    if (!button.Create(page, entry, id)) return false;
    const ui::Bitmap& normal = pictures[SkinState::Normal];
    switch (look) {
    // All four pictures are used as given.
    case ButtonLook::Push: button.SetStateImages(pictures, entry); break;
    case ButtonLook::Toggle:
        // Disabled, a switch takes the disable picture, so that a switch that cannot
        // be used never looks on.
        button.SetStateImages(normal, normal, pictures[SkinState::Down], pictures[SkinState::Disable], entry);
        button.SetToggleMode(true);
        break;
    // Every state shows the normal picture, so a label never visibly reacts.
    case ButtonLook::Label: button.SetStateImages(normal, normal, normal, normal, entry); break;
    }
    return true;
}

}  // namespace q72
