#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace q72 {

// One row of an image menu. Its text is usually empty: the menu's pictures show
// the wording.
struct BmpMenuItem {
    // The system keeps a row's text in 260 units with the terminator.
    static constexpr std::size_t TextWidth = 259;

    std::u16string Text;
    std::int32_t ItemCode = 0;  // reported when the row is chosen; only its low 16 bits travel
    bool SubMenuOpen = false;   // this row's side menu is shown
    std::vector<BmpMenuItem> SubItems;

    bool HasSubItems() const { return !SubItems.empty(); }
};

}  // namespace q72
