#include "platform/ui/Dialog.h"

#include "platform/MessageLoop.h"
#include "platform/Messaging.h"

namespace q72::ui {

int Dialog::RunModal()
{
    if (!IsCreated() || modal_) return -1;
    // A handler may destroy the dialog, and a dialog may delete itself then: after each
    // message the loop looks at the object only once its handle says it still exists.
    // The owner may go the same way, so it too is kept as a handle.
    const WindowHandle self = Handle();
    const WindowHandle owner = Owner();
    Widget* ownerWidget = Widget::FromHandle(owner);
    const bool ownerWasEnabled = ownerWidget && ownerWidget->IsEnabled();
    // The focus goes back where it was when the loop ends.
    Widget* focused = Widget::Focused();
    const WindowHandle previousFocus = focused && focused->TopLevel() != this ? focused->Handle() : WindowHandle{};
    if (ownerWasEnabled) ownerWidget->Enable(false);
    modal_ = true;
    ended_ = false;
    result_ = -1;
    Show(true);

    platform::Message message;
    while (platform::IsWindow(self) && !ended_) {
        if (!platform::GetMessage(message)) {
            platform::PostQuitMessage(static_cast<int>(message.W));
            break;
        }
        platform::DispatchMessage(message);
    }
    int result = -1;
    if (platform::IsWindow(self)) {
        result = result_;
        modal_ = false;
        Show(false);
    }
    if (Widget* restored = Widget::FromHandle(owner); ownerWasEnabled && restored) restored->Enable(true);
    if (Widget* restore = Widget::FromHandle(previousFocus)) restore->SetFocus();
    return result;
}

void Dialog::EndModal(int result)
{
    result_ = result;
    ended_ = true;
    // Wake the loop so that it notices.
    platform::PostMessage(Handle(), platform::WM_NULL, 0, 0);
}

void Dialog::OnClose()
{
    if (modal_)
        EndModal(IDCANCEL);
    else
        TopLevelWindow::OnClose();
}

}  // namespace q72::ui
