#pragma once

#include "platform/ui/Geometry.h"
#include "settings/frame/DataFiles.h"
#include "settings/frame/SkinPictures.h"

#include <array>
#include <cstddef>
#include <string>

namespace q72 {

// The host application's own controls, in the skin's section HOSTAPP.
enum class FrameControl { AssignTab, BacklightTab, ProfileTab, Information, Close };
inline constexpr std::size_t FrameControlCount = 5;

// The window's layout and looks from the skin: where the pages sit, each
// control's rectangle and the window's pictures in its three states.
struct FrameLayout {
    ui::Size WindowSize;
    ui::Rect Page;
    std::array<ui::Rect, FrameControlCount> Controls;
    SkinStatePictures Pictures;
    std::u16string Title;

    const ui::Rect& operator[](FrameControl control) const { return Controls[static_cast<std::size_t>(control)]; }
};

// Empty Page when the skin has no HOSTAPP section: the data files are missing.
FrameLayout LoadFrameLayout(DataFiles& files);

}  // namespace q72
