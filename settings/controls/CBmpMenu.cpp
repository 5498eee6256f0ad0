/*
 * Builds and runs a picture menu. Items gathered with AddItem and AddSubItem become one button row
 * each when Open creates the popup, and CloseMenu drops rows and items together, so a menu is
 * filled again before each opening. Mouse moves, whether seen by the popup or posted by its rows,
 * go through FollowMouse, which opens and closes the single side menu. A click on a plain row, or
 * a SubMenuChosenMessage from the side menu, is turned by ReportChoice into one MenuChosenMessage
 * posted to the owner. A thread-local handle lets opening one menu close the one already open.
 */
#include "settings/controls/CBmpMenu.h"

#include "platform/Messaging.h"
#include "platform/ui/Display.h"
#include "platform/ui/controls/Controls.h"
#include "settings/controls/ControlMessages.h"

#include <algorithm>

namespace q72 {

namespace {

std::u16string RowText(std::u16string_view text)
{
    // Keeps at most BmpMenuItem::TextWidth UTF-16 units; shorter text is kept whole.
    return std::u16string(text.substr(0, BmpMenuItem::TextWidth));
}

// The open menu of this thread, by handle so that a destroyed one is not found.
platform::WindowHandle& OpenMenuHandle()
{
    thread_local platform::WindowHandle handle;
    return handle;
}

}  // namespace

CBmpMenu::CBmpMenu(DataFiles& files, platform::WindowHandle owner) : files_(files), owner_(owner) {}

CBmpMenu::~CBmpMenu()
{
    // Destroying a menu that is still open closes its side menu and window first.
    CloseMenu();
}

CBmpMenu* CBmpMenu::OpenMenu()
{
    return dynamic_cast<CBmpMenu*>(ui::Widget::FromHandle(OpenMenuHandle()));
}

void CBmpMenu::SetMargins(int left, int top)
{
    leftMargin_ = left;
    topMargin_ = top;
}

void CBmpMenu::SetRowHeight(int height)
{
    rowHeight_ = std::max(1, height);
}

void CBmpMenu::SetMenuPictures(std::u16string_view normal, std::u16string_view over, std::u16string_view down,
                               std::u16string_view disable)
{
    pictures_ = LoadMenuPictures(files_, normal, over, down, disable);
}

void CBmpMenu::SetSubMenuPictures(std::u16string_view normal, std::u16string_view over, std::u16string_view down,
                                  std::u16string_view disable)
{
    sidePictures_ = LoadMenuPictures(files_, normal, over, down, disable);
}

void CBmpMenu::AddItem(std::u16string_view text, std::int32_t code)
{
    BmpMenuItem item;
    item.Text = RowText(text);
    item.ItemCode = code;
    items_.push_back(std::move(item));
}

void CBmpMenu::AddSubItem(std::u16string_view text, std::int32_t code)
{
    if (items_.empty()) return;
    BmpMenuItem item;
    item.Text = RowText(text);
    item.ItemCode = code;
    items_.back().SubItems.push_back(std::move(item));
}

ui::Size CBmpMenu::MenuSize() const
{
    const ui::Bitmap& normal = pictures_[SkinState::Normal];
    if (!normal.IsEmpty()) return normal.GetSize();
    // Without a normal picture the height fits the rows Open will make, capped at MaxRows as
    // there: a top margin of 4 and 12 rows of 20 pixels give 4 + 12 × 20 = 244.
    const int rows = std::min(static_cast<int>(items_.size()), MenuRows::MaxRows);
    return {FallbackWidth, topMargin_ + rows * rowHeight_};
}

bool CBmpMenu::Open()
{
    // A second Open of an open menu keeps its rows and window as they are.
    if (IsOpen()) return true;
    // Closing the other menu also clears its items, so that menu must be filled again before it
    // next opens.
    if (CBmpMenu* other = OpenMenu()) other->CloseMenu();
    const ui::Size size = MenuSize();
    if (!CreatePopup(ui::Rect::FromSize(position_.x, position_.y, size.width, size.height), owner_, "CBmpMenu")) {
        return false;
    }
    // Recorded only once the window exists, so a failed creation leaves the earlier record in
    // place.
    OpenMenuHandle() = Handle();
    const int pictureHeight = pictures_[SkinState::Normal].Height();
    const int rows = std::min(static_cast<int>(items_.size()), MenuRows::MaxRows);
    for (int i = 0; i < rows; ++i) {
        const ui::Rect rect{leftMargin_, topMargin_ + i * rowHeight_, size.width - leftMargin_,
                            topMargin_ + (i + 1) * rowHeight_};
        ui::Rect faceArea = rect;
        // A row reaching below the normal picture has its face area cut at the picture's height,
        // so its faces are taken only from what the picture holds.
        faceArea.bottom = std::min(faceArea.bottom, pictureHeight);
        rows_.Add(*this, pictures_, rect, faceArea, items_[static_cast<std::size_t>(i)].Text);
    }
    ShowPopup();
    return true;
}

void CBmpMenu::CloseMenu()
{
    CloseSideMenu();
    rows_.Clear();
    items_.clear();
    ClosePopup();
}

void CBmpMenu::OnPaint(ui::Canvas& canvas)
{
    PaintMenuPicture(canvas, pictures_[SkinState::Normal], ClientRect());
}

void CBmpMenu::FollowMouse(ui::Point screen)
{
    const int row = rows_.IndexAt(ScreenToClient(screen));
    if (row < 0) {
        // Off every row, the side menu stays while the mouse is over it, so the pointer can travel
        // into it.
        if (sideMenu_ && !sideMenu_->WindowRect().Contains(screen)) CloseSideMenu();
        return;
    }
    // Moving to another row closes the side menu of the row that was left; the new row may then
    // open its own.
    if (sideMenu_ && sideMenu_->MainRow() != row) CloseSideMenu();
    const BmpMenuItem& item = items_[static_cast<std::size_t>(row)];
    // SubMenuOpen keeps repeated moves over the same row from opening its side menu again.
    if (item.HasSubItems() && !item.SubMenuOpen) OpenSideMenu(row);
}

void CBmpMenu::OpenSideMenu(int row)
{
    BmpMenuItem& item = items_[static_cast<std::size_t>(row)];
    const int mainWidth = WindowRect().Width();
    auto side = std::make_unique<CSubBmpMenu>(sidePictures_, row, ui::Size{mainWidth, rowHeight_});
    const int count = std::min(static_cast<int>(item.SubItems.size()), MenuRows::MaxRows);
    const int sideWidth = side->SizeFor(count).width;
    const ui::Size screenSize = ui::Display::Current().ScreenSize();
    // With the menu at x 1800 and 200 wide, a side menu 150 wide and a 1920-pixel screen, 2000 +
    // 150 overflows, so the side menu moves to 2000 − 350 = 1650, just left of the menu.
    ui::Point at{position_.x + mainWidth, position_.y + row * rowHeight_};
    // Near the screen's right edge it opens on the left; near the bottom, upwards.
    if (at.x + sideWidth > screenSize.width) at.x -= sideWidth + mainWidth;
    // With 5 sub-items of 20 pixels, below is 80; when that passes the screen bottom the side menu
    // moves up 80, so its last row lines up with the main row.
    const int below = (count - 1) * rowHeight_;
    if (at.y + below > screenSize.height) at.y -= below;
    // On failure the new side menu is dropped and the row stays closed, so a later mouse move
    // tries again.
    if (!side->Open(at, Handle(), item.SubItems)) return;
    sideMenu_ = std::move(side);
    item.SubMenuOpen = true;
}

void CBmpMenu::CloseSideMenu()
{
    if (!sideMenu_) return;
    const auto row = static_cast<std::size_t>(sideMenu_->MainRow());
    if (row < items_.size()) items_[row].SubMenuOpen = false;
    sideMenu_.reset();
}

void CBmpMenu::OnNotify(const ui::Notification& notification)
{
    if (notification.Code != ui::BN_CLICKED) return;
    const int row = rows_.IndexOf(notification.Control);
    // Rows with sub-items answer through their side menu, so their own click is dropped.
    if (row < 0 || items_[static_cast<std::size_t>(row)].HasSubItems()) return;
    ReportChoice(row, 0, 0);
}

void CBmpMenu::ReportChoice(int row, int subRow, std::uint16_t subCode)
{
    const auto mainCode = static_cast<std::uint32_t>(items_[static_cast<std::size_t>(row)].ItemCode);
    // The wParam carries the sub-row in its low word and the row in its high word; the lParam
    // carries the sub-item's code low and the low 16 bits of the main code high. A main-row click
    // sends sub-row 0 and sub-code 0.
    platform::PostMessage(owner_, MenuChosenMessage,
                          platform::MakeWParam(static_cast<std::uint16_t>(subRow), static_cast<std::uint16_t>(row)),
                          static_cast<platform::LParam>(platform::MakeWParam(subCode, platform::LowWord(mainCode))));
}

platform::LResult CBmpMenu::OnMessage(platform::MessageId id, platform::WParam w, platform::LParam l)
{
    switch (id) {
    case platform::WM_MOUSEMOVE:
        // Each row tells of the mouse moving over it, in screen coordinates.
        FollowMouse({platform::PointX(l), platform::PointY(l)});
        break;
    case SubMenuChosenMessage: {
        // From our own side menu; a row or sub-row that is not there any more is ignored.
        const int row = platform::HighWord(w);
        const std::size_t subRow = platform::LowWord(w);
        if (row < rows_.Count() && subRow < items_[static_cast<std::size_t>(row)].SubItems.size())
            ReportChoice(row, static_cast<int>(subRow), platform::LowWord(static_cast<std::uint64_t>(l)));
        break;
    }
    default: break;
    }
    return 0;
}

}  // namespace q72
