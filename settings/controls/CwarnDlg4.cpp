/*
 * Builds the one-line OK/Cancel confirmation, which has its own hover picture, and lets it run
 * without a modal loop. ShowModeless creates and shows the window and arms OnConfirm, which then
 * posts WarningConfirmedMessage to the owner.
 */
#include "settings/controls/CwarnDlg4.h"

#include "platform/Messaging.h"
#include "settings/controls/ControlMessages.h"

namespace q72 {

namespace {

constexpr std::u16string_view Buttons[] = {u"BTN_OK", u"BTN_CANCEL"};
constexpr WarnDialogLook Look{u"WARNDLG4",
                              Buttons,
                              u"Warn4_normal.jpg",
                              u"Warn4_over.jpg",
                              u"warn4_down.jpg",
                              u"warn3_mask.bmp",
                              WarnDialogLook::Message::OneLine};

}  // namespace

CwarnDlg4::CwarnDlg4(DataFiles& files, platform::RegistryStore& store) : WarnDialog(files, Look, store) {}

bool CwarnDlg4::ShowModeless(platform::WindowHandle owner)
{
    // Create returns true at once when the window exists, so a second call only re-arms and
    // reshows it.
    if (!Create(owner)) return false;
    owner_ = owner;
    notifyOwner_ = true;
    Show(true);
    return true;
}

void CwarnDlg4::OnConfirm()
{
    // Only a dialog opened by ShowModeless notifies; a modal run reports OK through its result
    // instead.
    if (notifyOwner_) platform::PostMessage(owner_, WarningConfirmedMessage, 1, 0);
}

}  // namespace q72
