/*
 * Manages a popup's life. CreatePopup makes it hidden under the opener's top-level window, and
 * ShowPopup records where the focus was and takes it. ClosePopup destroys the window and gives the
 * focus back only if the popup held it.
 */
#include "settings/controls/PopupWindow.h"

#include "platform/VirtualKeys.h"

namespace q72 {

PopupWindow::~PopupWindow()
{
    // Closing here also returns the focus when the popup is destroyed while still open.
    ClosePopup();
}

bool PopupWindow::CreatePopup(const ui::Rect& screen, platform::WindowHandle owner, std::string_view className)
{
    // A popup belongs to the top-level window of the widget that opened it.
    ui::Widget* ownerWidget = ui::Widget::FromHandle(owner);
    ui::TopLevelWindow* ownerTop = ownerWidget ? ownerWidget->TopLevel() : nullptr;
    // If the handle has no known widget, it is used as the owner as given.
    const platform::WindowHandle topOwner = ownerTop ? ownerTop->Handle() : owner;
    if (!CreateTopLevel(screen, className, className, ui::SurfaceKind::Popup, topOwner)) return false;
    SetClosesOnOutsidePress(true);
    return true;
}

void PopupWindow::ShowPopup()
{
    ui::Widget* focused = ui::Widget::Focused();
    // Focus already inside the popup is not recorded, so closing never restores it into the
    // destroyed window.
    previousFocus_ = focused && focused->TopLevel() != this ? focused->Handle() : platform::WindowHandle{};
    Show(true);
    SetFocus();
}

void PopupWindow::ClosePopup()
{
    if (!IsCreated()) return;
    ui::Widget* focused = ui::Widget::Focused();
    // This is checked before Destroy, since afterwards nothing in the popup can hold the focus.
    const bool hadFocus = focused && focused->TopLevel() == this;
    Destroy();
    if (ui::Widget* restore = ui::Widget::FromHandle(previousFocus_); restore && hadFocus) restore->SetFocus();
    previousFocus_ = {};
}

void PopupWindow::OnKeyDown(const ui::KeyEvent& event)
{
    // Escape goes through OnDismiss, so a subclass's override decides what it does; other keys are
    // ignored.
    if (event.VirtualKey == platform::VK_ESCAPE) OnDismiss();
}

}  // namespace q72
