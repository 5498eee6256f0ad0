#pragma once

#include "platform/ui/TopLevelWindow.h"
#include "settings/controls/BmpMenuItem.h"
#include "settings/controls/MenuRows.h"

#include <vector>

namespace q72 {

// The side menu of one row of a CBmpMenu: a popup owned by the main menu, one row
// per sub-item, drawn from its own four pictures. It tells the main menu the
// sub-row chosen (SubMenuChosenMessage); the main menu opens and closes it.
class CSubBmpMenu : public ui::TopLevelWindow {
public:
    // `mainRow` is the index of its row in the main menu. Without pictures the rows
    // take `fallback`: the main menu's row height and width.
    CSubBmpMenu(const SkinStatePictures& pictures, int mainRow, ui::Size fallback);

    // Shown at the screen point, owned by the main menu's window.
    bool Open(ui::Point screen, platform::WindowHandle mainMenu, const std::vector<BmpMenuItem>& subItems);
    int MainRow() const { return mainRow_; }
    const MenuRows& Rows() const { return rows_; }

    // Its size for `count` sub-rows: the picture's width, and `count` rows of an
    // equal share of the picture's height, plus one pixel.
    ui::Size SizeFor(int count) const;

protected:
    void OnEraseBackground(ui::Canvas&) override {}
    void OnPaint(ui::Canvas& canvas) override;
    void OnNotify(const ui::Notification& notification) override;

private:
    int RowHeight(int count) const;

    const SkinStatePictures& pictures_;
    int mainRow_;
    ui::Size fallback_;
    platform::WindowHandle mainMenu_;
    std::vector<std::int32_t> codes_;
    MenuRows rows_;
};

}  // namespace q72
