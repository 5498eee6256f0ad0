#pragma once

#include "common/ProfileDirectory.h"
#include "platform/ui/controls/ListBox.h"
#include "settings/controls/PopupWindow.h"
#include "settings/frame/DataFiles.h"

namespace q72 {

// The drop-down list of profiles under the Assign-keys page's profile button: a
// list of every profile's name in directory order, 20 pixels a row, at most 30
// rows tall and scrolling beyond, over the picture "Profile_Menu.bmp". Selecting
// a row tells the owner ProfileChosenMessage with its index; the owner closes
// the menu. A press outside it or Escape closes it without a choice.
class CProfileMenu : public PopupWindow {
public:
    static constexpr int ListId = 4113;
    static constexpr int RowHeight = 20;
    static constexpr int MaxVisibleRows = 30;
    // The width of a menu whose picture is missing.
    static constexpr int FallbackWidth = 196;
    static constexpr ui::Colour LineColour = ui::Colour::Rgb(0, 81, 114);

    CProfileMenu(DataFiles& files, platform::WindowHandle owner);

    // Creates and shows the menu at the screen point with the directory's profiles.
    bool Open(const ProfileDirectory& directory, ui::Point screen);
    void Close() { ClosePopup(); }

    ui::ListBox& List() { return list_; }
    // The list's height for a number of profiles.
    static int ListHeight(int profiles);

protected:
    void OnEraseBackground(ui::Canvas&) override {}
    void OnPaint(ui::Canvas& canvas) override;
    void OnNotify(const ui::Notification& notification) override;

private:
    platform::WindowHandle owner_;
    ui::Bitmap picture_;
    ui::ListBox list_;
};

}  // namespace q72
