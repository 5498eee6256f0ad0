/*
 * Gives the one-button notice its look: only BTN_EXIT, read from the WARNDLG2 section, over its
 * own warn3 pictures and mask, with the message wrapped.
 */
#include "settings/controls/CwarnDlg3.h"

namespace q72 {

namespace {

constexpr std::u16string_view Buttons[] = {u"BTN_EXIT"};
// The over picture is left empty, so the exit button hovers with its down picture.
constexpr WarnDialogLook Look{u"WARNDLG2",
                              Buttons,
                              u"Warn3_normal.jpg",
                              {},
                              u"warn3_down.jpg",
                              u"warn3_mask.bmp",
                              WarnDialogLook::Message::Wrapped};

}  // namespace

CwarnDlg3::CwarnDlg3(DataFiles& files, platform::RegistryStore& store) : WarnDialog(files, Look, store) {}

}  // namespace q72
