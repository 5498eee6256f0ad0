/*
 * Gives the linked-program notice its look: an exit button and the don't-show box of section
 * WARNDLG5. No message is drawn because the wording lies in the picture.
 */
#include "settings/controls/CwarnDlg5.h"

namespace q72 {

namespace {

constexpr std::u16string_view Buttons[] = {u"BTN_EXIT", u"CHK_DISPLAY"};
constexpr WarnDialogLook Look{u"WARNDLG5",       Buttons,           u"Warn5_normal.jpg",          {},
                              u"warn5_down.jpg", u"warn5_mask.bmp", WarnDialogLook::Message::None};

}  // namespace

CwarnDlg5::CwarnDlg5(DataFiles& files, platform::RegistryStore& store) : WarnDialog(files, Look, store) {}

}  // namespace q72
