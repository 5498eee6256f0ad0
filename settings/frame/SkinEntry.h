#pragma once

#include "platform/ui/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace q72 {

// One skin.xml entry as the pages use it: "name,left,top,right,bottom,...,extra,flag".
struct SkinEntry {
    // The widths of the system's fields, without their terminators; longer texts are cut.
    static constexpr std::size_t NameWidth = 39;
    static constexpr std::size_t ExtraWidth = 99;

    std::u16string Name;  // the control's identifier, kept in the control
    // The control's rectangle in its dialog and the area cut from the dialog's
    // state pictures; for a font entry Left is the height.
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    std::u16string Extra;  // the font face of a font entry
    bool Toggled = false;  // a toggle control that starts pressed

    // The rectangle with every side held to what a window or a picture can
    // have, so that its width and height are computed without overflow.
    ui::Rect Rectangle() const;

    friend bool operator==(const SkinEntry&, const SkinEntry&) = default;
};

// Never fails: fields the text does not give stay empty or 0.
SkinEntry ParseSkinEntry(std::u16string_view text);

// A skin's font height as a font can be made with it: the skin's number when
// it is positive and no taller than a page, else the default of 16.
int UsableFontHeight(int32_t height);

}  // namespace q72
