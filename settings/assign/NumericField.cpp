/*
 * Prepares the numeric fields of the delay and playback panes, turns a typed entry into a bounded
 * value with the caption to show, and closes an open in-place edit while handing back its text.
 */
#include "settings/assign/NumericField.h"

#include "settings/frame/DecimalText.h"

namespace q72 {

void MakeNumericField(CBitmapBtn& field)
{
    field.SetNumericEdit(true);
    field.SetEditLimit(NumericFieldDigits);
    field.SetNumericMax(NumericFieldMaximum);
}

FieldEntry ReadFieldEntry(std::u16string_view text, std::uint16_t minimum)
{
    const std::int32_t entered = ReadLeadingInteger(text);
    // With a minimum of 1, "70000" becomes 65535 with caption "65535", "0" becomes 1 with caption
    // "1", and "12" stays 12 with the typed text kept as its caption.
    if (entered > NumericFieldMaximum) return {NumericFieldMaximum, DecimalText(NumericFieldMaximum)};
    if (entered < minimum) return {minimum, DecimalText(minimum)};
    return {static_cast<std::uint16_t>(entered), std::u16string(text)};
}

std::optional<std::u16string> TakeOpenEdit(CBitmapBtn& field)
{
    if (!field.IsEditing()) return std::nullopt;
    std::u16string text = field.EditControl()->Text();
    field.EndEdit();
    return text;
}

}  // namespace q72
