#pragma once

#include "settings/controls/CBitmapBtn.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace q72 {

// The numeric fields of the delay and playback panes: image buttons whose caption
// is edited in place, five digits at most, an entry above 65535 taken as 65535.
inline constexpr std::uint16_t NumericFieldMaximum = 65535;
inline constexpr std::size_t NumericFieldDigits = 5;
inline constexpr int NumericFieldEditInset = 5;

void MakeNumericField(CBitmapBtn& field);

// What a field keeps of an entry: its value, at least `minimum` and at most
// NumericFieldMaximum (an empty entry is 0), and the caption that shows it: the
// entry itself while it is in range, else the value.
struct FieldEntry {
    std::uint16_t Value = 0;
    std::u16string Caption;
};
FieldEntry ReadFieldEntry(std::u16string_view text, std::uint16_t minimum = 0);

// Closes the field's in-place edit and answers its text; nothing when none is open.
std::optional<std::u16string> TakeOpenEdit(CBitmapBtn& field);

}  // namespace q72
