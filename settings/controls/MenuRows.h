#pragma once

#include "settings/controls/CBitmapBtn.h"
#include "settings/frame/SkinPictures.h"

#include <memory>
#include <string_view>
#include <vector>

namespace q72 {

// The row buttons of an image menu or side menu, each with its faces cut out of
// the menu's pictures where it lies. A menu has at most MaxRows rows; later rows
// get no button.
class MenuRows {
public:
    static constexpr int MaxRows = 20;

    // A row at `rect` in the menu's client area; its faces come from `faceArea`
    // of the pictures (the row's rectangle, held inside the pictures).
    void Add(ui::Widget& menu, const SkinStatePictures& pictures, const ui::Rect& rect, const ui::Rect& faceArea,
             std::u16string_view caption);
    void Clear() { rows_.clear(); }

    int Count() const { return static_cast<int>(rows_.size()); }
    CBitmapBtn* Row(int index) const;
    // The row a control is, or −1.
    int IndexOf(const ui::Widget* control) const;
    // The row whose rectangle holds the menu's client point, or −1.
    int IndexAt(ui::Point client) const;

private:
    std::vector<std::unique_ptr<CBitmapBtn>> rows_;
};

// A menu's background: its normal picture, or black where it has none.
void PaintMenuPicture(ui::Canvas& canvas, const ui::Bitmap& picture, const ui::Rect& client);

// The four pictures of a menu by their file names in the skins folder.
SkinStatePictures LoadMenuPictures(const DataFiles& files, std::u16string_view normal, std::u16string_view over,
                                   std::u16string_view down, std::u16string_view disable);

}  // namespace q72
