#pragma once

#include "platform/ui/Bitmap.h"
#include "settings/frame/DataFiles.h"
#include "settings/frame/SkinEntry.h"

#include <array>
#include <initializer_list>
#include <string_view>

namespace q72 {

// A picture of the skins folder by its file name (any letter case); empty when
// the file is missing or cannot be decoded.
ui::Bitmap LoadSkinPicture(const DataFiles& files, std::u16string_view name);

// The entry's rectangle cut out of a picture: a bitmap of the rectangle's size,
// transparent where it reaches outside the picture. Empty when the picture or the
// rectangle is empty, or the rectangle is wider or taller than the picture.
ui::Bitmap CutSkinPicture(const ui::Bitmap& picture, const SkinEntry& entry);

// The looks of a whole dialog or page, one picture each, named
// "<base>_normal.jpg", "<base>_over.jpg" and so on.
enum class SkinState { Normal, Over, Down, Disable, Setted };
inline constexpr std::size_t SkinStateCount = 5;

struct SkinStatePictures {
    std::array<ui::Bitmap, SkinStateCount> States;
    const ui::Bitmap& operator[](SkinState state) const { return States[static_cast<std::size_t>(state)]; }
    ui::Bitmap& operator[](SkinState state) { return States[static_cast<std::size_t>(state)]; }
};

// Loads the states the dialog has; the others stay empty.
SkinStatePictures LoadSkinStatePictures(const DataFiles& files, std::u16string_view base,
                                        std::initializer_list<SkinState> states);

// A control's looks: the entry's rectangle cut out of each state of its dialog.
SkinStatePictures CutSkinStatePictures(const SkinStatePictures& dialog, const SkinEntry& entry);

}  // namespace q72
