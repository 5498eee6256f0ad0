#include "settings/frame/SkinPictures.h"

#include "platform/ui/Picture.h"

#include <string>

namespace q72 {
namespace {

std::u16string_view StateSuffix(SkinState state)
{
    switch (state) {
    case SkinState::Normal: return u"_normal.jpg";
    case SkinState::Over: return u"_over.jpg";
    case SkinState::Down: return u"_down.jpg";
    case SkinState::Disable: return u"_disable.jpg";
    case SkinState::Setted: return u"_setted.jpg";
    }
    return {};
}

}  // namespace

ui::Bitmap LoadSkinPicture(const DataFiles& files, std::u16string_view name)
{
    return ui::LoadPicture(files.SkinPicturePath(name));
}

ui::Bitmap CutSkinPicture(const ui::Bitmap& picture, const SkinEntry& entry)
{
    // A control cannot be larger than the dialog it lies on: such an entry is
    // malformed, and cutting it whole could take gigabytes. Rectangle() holds
    // the sides where their differences cannot overflow.
    const ui::Rect area = entry.Rectangle();
    if (area.Width() > picture.Width() || area.Height() > picture.Height()) return {};
    return picture.Cut(area);
}

SkinStatePictures LoadSkinStatePictures(const DataFiles& files, std::u16string_view base,
                                        std::initializer_list<SkinState> states)
{
    SkinStatePictures pictures;
    for (const SkinState state : states) {
        pictures[state] = LoadSkinPicture(files, std::u16string(base) + std::u16string(StateSuffix(state)));
    }
    return pictures;
}

SkinStatePictures CutSkinStatePictures(const SkinStatePictures& dialog, const SkinEntry& entry)
{
    SkinStatePictures control;
    for (std::size_t i = 0; i < SkinStateCount; ++i) control.States[i] = CutSkinPicture(dialog.States[i], entry);
    return control;
}

}  // namespace q72
