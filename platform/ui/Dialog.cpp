#include "platform/ui/Dialog.h"

#include "platform/MessageLoop.h"
#include "platform/Messaging.h"
#include "platform/ui/MessagePump.h"

namespace q72::ui {

int Dialog::RunModal()
{
    if (!IsCreated() || modal_) return -1;
    const WindowHandle self = Handle();
    auto* owner = dynamic_cast<Widget*>(platform::WindowFromHandle(Owner()));
    const bool ownerWasEnabled = owner && owner->IsEnabled();
    // The focus goes back where it was when the loop ends.
    Widget* focused = Widget::Focused();
    const WindowHandle previousFocus = focused && focused->TopLevel() != this ? focused->Handle() : WindowHandle{};
    if (ownerWasEnabled) owner->Enable(false);
    modal_ = true;
    ended_ = false;
    result_ = -1;
    Show(true);

    platform::Message message;
    // The window may be destroyed by a handler; then the loop ends with -1.
    while (!ended_ && platform::IsWindow(self)) {
        if (!platform::GetMessage(message)) {
            platform::PostQuitMessage(static_cast<int>(message.W));
            break;
        }
        if (!PreTranslate(message)) platform::DispatchMessage(message);
    }
    const int result = platform::IsWindow(self) ? result_ : -1;
    if (platform::IsWindow(self)) {
        modal_ = false;
        Show(false);
    }
    if (ownerWasEnabled && platform::IsWindow(Owner())) owner->Enable(true);
    if (auto* restore = dynamic_cast<Widget*>(platform::WindowFromHandle(previousFocus))) restore->SetFocus();
    return result;
}

void Dialog::EndModal(int result)
{
    result_ = result;
    ended_ = true;
    // Wake the loop so that it notices.
    platform::PostMessage(Handle(), platform::WM_NULL, 0, 0);
}

LResult Dialog::WindowProc(MessageId id, WParam w, LParam l)
{
    if (id == platform::WM_CLOSE && modal_) {
        EndModal(IDCANCEL);
        return 0;
    }
    return TopLevelWindow::WindowProc(id, w, l);
}

}  // namespace q72::ui
