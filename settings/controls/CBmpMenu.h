#pragma once

#include "settings/controls/BmpMenuItem.h"
#include "settings/controls/CSubBmpMenu.h"
#include "settings/controls/MenuRows.h"
#include "settings/controls/PopupWindow.h"
#include "settings/frame/DataFiles.h"

#include <memory>
#include <string_view>
#include <vector>

namespace q72 {

// A popup menu drawn from pictures: one picture per look (normal, over, down,
// disable), one CBitmapBtn row per item with its faces cut out of the pictures
// where the row lies. A row with sub-items opens a side menu (CSubBmpMenu) when
// the mouse comes over it.
//
// The choice reaches the owner as MenuChosenMessage (see MenuMessages.h); a click
// on a row that has sub-items reports nothing. The owner closes the menu when it
// hears of the choice. A press outside the menu or Escape closes it without one.
// Only one CBmpMenu is open on a thread: opening one closes another.
class CBmpMenu : public PopupWindow {
public:
    static constexpr int DefaultRowHeight = 20;
    // The width of a menu whose normal picture is missing, so that its rows can
    // still be chosen.
    static constexpr int FallbackWidth = 200;

    CBmpMenu(DataFiles& files, platform::WindowHandle owner);
    ~CBmpMenu() override;

    // The top-left corner on the screen.
    void SetPosition(ui::Point screen) { position_ = screen; }
    void SetMargins(int left, int top);
    // Heights below 1 are taken as 1.
    void SetRowHeight(int height);
    // Pictures of the skins folder by file name; a missing one leaves its face empty.
    void SetMenuPictures(std::u16string_view normal, std::u16string_view over, std::u16string_view down,
                         std::u16string_view disable);
    void SetSubMenuPictures(std::u16string_view normal, std::u16string_view over, std::u16string_view down,
                            std::u16string_view disable);

    // Texts longer than the system's row text are cut.
    void AddItem(std::u16string_view text, std::int32_t code);
    // Adds to the last main row; nothing before the first AddItem.
    void AddSubItem(std::u16string_view text, std::int32_t code);

    // Creates the window at the position and shows it with its rows.
    bool Open();
    // Closes the side menu and the window and forgets the items.
    void CloseMenu();

    const std::vector<BmpMenuItem>& Items() const { return items_; }
    const MenuRows& Rows() const { return rows_; }
    CSubBmpMenu* SideMenu() const { return sideMenu_.get(); }
    // The open menu of this thread; null when none is.
    static CBmpMenu* OpenMenu();

protected:
    void OnDismiss() override { CloseMenu(); }
    void OnEraseBackground(ui::Canvas&) override {}
    void OnPaint(ui::Canvas& canvas) override;
    void OnMouseMove(const ui::MouseEvent& event) override { FollowMouse(event.ScreenPosition); }
    void OnNotify(const ui::Notification& notification) override;
    platform::LResult OnMessage(platform::MessageId id, platform::WParam w, platform::LParam l) override;

private:
    ui::Size MenuSize() const;
    // Opens the side menu of the row under the mouse and closes one the mouse left.
    void FollowMouse(ui::Point screen);
    void OpenSideMenu(int row);
    void CloseSideMenu();
    void ReportChoice(int row, int subRow, std::uint16_t subCode);

    DataFiles& files_;
    platform::WindowHandle owner_;
    ui::Point position_;
    int leftMargin_ = 0;
    int topMargin_ = 0;
    int rowHeight_ = DefaultRowHeight;
    SkinStatePictures pictures_;
    SkinStatePictures sidePictures_;
    std::vector<BmpMenuItem> items_;
    MenuRows rows_;
    std::unique_ptr<CSubBmpMenu> sideMenu_;
};

}  // namespace q72
