/*
 * Sizes a popup to its sub-items, cutting the Normal picture into equal horizontal bands, one per
 * row, and places a row control over each band. The row controls and codes_ are filled in the same
 * order, so the index of a clicked row also finds its code. OnNotify then reports that choice to
 * the main menu.
 */
#include "settings/controls/CSubBmpMenu.h"

#include "platform/Messaging.h"
#include "platform/ui/controls/Controls.h"
#include "settings/controls/ControlMessages.h"

#include <algorithm>

namespace q72 {

CSubBmpMenu::CSubBmpMenu(const SkinStatePictures& pictures, int mainRow, ui::Size fallback)
    : pictures_(pictures), mainRow_(mainRow), fallback_(fallback)
{}

// Integer division: a picture 101 pixels tall split into 4 rows gives 25-pixel rows, and the last
// pixel row is left over.
int CSubBmpMenu::RowHeight(int count) const
{
    const ui::Bitmap& normal = pictures_[SkinState::Normal];
    if (normal.IsEmpty() || count <= 0) return fallback_.height;
    return normal.Height() / count;
}

ui::Size CSubBmpMenu::SizeFor(int count) const
{
    const ui::Bitmap& normal = pictures_[SkinState::Normal];
    const int width = normal.IsEmpty() ? fallback_.width : normal.Width();
    // Four rows of 25 pixels give a height of 101.
    return {width, count * RowHeight(count) + 1};
}

bool CSubBmpMenu::Open(ui::Point screen, platform::WindowHandle mainMenu, const std::vector<BmpMenuItem>& subItems)
{
    // A menu already created is neither moved nor refilled.
    if (IsCreated()) return true;
    mainMenu_ = mainMenu;
    // Sub-items beyond MenuRows::MaxRows get no row.
    const int count = std::min(static_cast<int>(subItems.size()), MenuRows::MaxRows);
    const ui::Size size = SizeFor(count);
    if (!CreateTopLevel(ui::Rect::FromSize(screen.x, screen.y, size.width, size.height), "CSubBmpMenu", "CSubBmpMenu",
                        ui::SurfaceKind::Popup, mainMenu)) {
        return false;
    }
    const int height = RowHeight(count);
    const ui::Rect picture = pictures_[SkinState::Normal].Bounds();
    for (int j = 0; j < count; ++j) {
        const ui::Rect rect{0, j * height, size.width, (j + 1) * height};
        // Each row takes the part of the picture behind it; where the picture is smaller than the
        // menu, the slice is clipped or empty.
        rows_.Add(*this, pictures_, rect, rect.Intersected(picture), subItems[static_cast<std::size_t>(j)].Text);
        codes_.push_back(subItems[static_cast<std::size_t>(j)].ItemCode);
    }
    Show(true);
    return true;
}

void CSubBmpMenu::OnPaint(ui::Canvas& canvas)
{
    PaintMenuPicture(canvas, pictures_[SkinState::Normal], ClientRect());
}

void CSubBmpMenu::OnNotify(const ui::Notification& notification)
{
    if (notification.Code != ui::BN_CLICKED) return;
    const int j = rows_.IndexOf(notification.Control);
    if (j < 0) return;
    // Main row 2 and sub-row 1 give a wparam of 2·65536 + 1, and a code of 70000 travels as its
    // low 16 bits, 4464.
    platform::PostMessage(mainMenu_, SubMenuChosenMessage,
                          platform::MakeWParam(static_cast<std::uint16_t>(j), static_cast<std::uint16_t>(mainRow_)),
                          platform::LowWord(static_cast<std::uint32_t>(codes_[static_cast<std::size_t>(j)])));
}

}  // namespace q72
