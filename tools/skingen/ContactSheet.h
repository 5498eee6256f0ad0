#pragma once

#include "platform/ui/Bitmap.h"

#include <string>
#include <vector>

namespace q72::skingen {

// One row of the review sheet: a picture set's name and its pictures by state.
struct SheetRow {
    std::string title;
    std::vector<std::pair<std::string, ui::Bitmap>> pictures;  // caption, picture
};

enum class SheetScale { Full, HalveWide };

// Lays every row out under the other on a dark sheet, each picture captioned. With
// HalveWide, pictures wider than a dialog are shown at half size so that a page's
// states fit side by side. Transparent pictures sit on a checkerboard.
ui::Bitmap RenderContactSheet(const std::vector<SheetRow>& rows, SheetScale scale);

// Whether the overview sheet shows the picture at half size.
bool HalvedOnOverview(const ui::Bitmap& picture);

// Box-filtered half size.
ui::Bitmap HalfSize(const ui::Bitmap& source);

}  // namespace q72::skingen
