/*
 * Gives the wrapped-message confirmation its look: OK, Cancel and the don't-show box from section
 * WARNDLG2. It has no over picture, so the buttons hover with the down picture.
 */
#include "settings/controls/CwarnDlg2.h"

namespace q72 {

namespace {

constexpr std::u16string_view Buttons[] = {u"BTN_OK", u"BTN_CANCEL", u"CHK_DISPLAY"};
constexpr WarnDialogLook Look{
    u"WARNDLG2", Buttons, u"Warn_normal.jpg", {}, u"warn_down.jpg", u"warn_mask.bmp", WarnDialogLook::Message::Wrapped};

}  // namespace

CwarnDlg2::CwarnDlg2(DataFiles& files, platform::RegistryStore& store) : WarnDialog(files, Look, store) {}

}  // namespace q72
