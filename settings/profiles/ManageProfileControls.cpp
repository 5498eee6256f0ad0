/*
 * Builds every control of the Manage-profile page in a fixed order, which is also their stacking
 * order. Each button is created by the shared skinned-button helper, placed by its element in a
 * skin section and cut from the page's pictures. The profile list is created last, with three
 * columns.
 */
#include "settings/profiles/ManageProfileControls.h"

#include "settings/controls/SkinnedButton.h"

namespace q72 {

void ManageProfileControls::Build(ui::Widget& page, DataFiles& files, const SkinStatePictures& pictures)
{
    namespace id = manage_profile_control;
    // The helper fixes the MANAGEPROFILE section and the Push look unless a look is given. The two
    // device buttons below bypass it to take their places from ASSIGNKEYS.
    const auto add = [&](CBitmapBtn& button, std::u16string_view element, int control,
                         ButtonLook look = ButtonLook::Push) {
        CreateSkinnedButton(button, page, files, pictures, u"MANAGEPROFILE", element, control, look);
    };
    add(Ok, u"BTN_OK", id::Ok);
    add(Undo, u"BTN_CANCEL", id::Undo);
    add(New, u"BTN_NEW", id::New);
    add(Delete, u"BTN_DELETE", id::Delete);
    add(Import, u"BTN_IMPORT", id::Import);
    add(Export, u"BTN_EXPORT", id::Export);
    add(Osd, u"BTN_ENABLEOSD", id::Osd, ButtonLook::Toggle);
    add(Tray, u"BTN_ENABLETRAYICON", id::Tray, ButtonLook::Toggle);
    // The device buttons sit where they sit on the Assign-keys page.
    CreateSkinnedButton(PreviousDevice, page, files, pictures, u"ASSIGNKEYS", u"BTN_PREDEVICE", id::PreviousDevice);
    CreateSkinnedButton(NextDevice, page, files, pictures, u"ASSIGNKEYS", u"BTN_NEXTDEVICE", id::NextDevice);
    add(SaveToDevice, u"BTN_SAVETODEVICE", id::SaveToDevice);
    add(Progress, u"BTN_PROGRESSINFO", id::Progress, ButtonLook::Label);
    add(HardwarePlayback, u"BTN_HWPLAYBACK", id::HardwarePlayback, ButtonLook::Toggle);

    // If the list cannot be created, the buttons already made stay on the page and the list is
    // left without columns.
    if (!List.Create(page, ListArea, id::List)) return;
    // The headings are empty, and the widths 230, 155 and 360 add up to 745 pixels.
    for (int column = 0; column < 3; ++column) List.InsertColumn(column, u"", ColumnWidths[column]);
    List.SetImageHeight(RowHeight);
    // The page is set as the list's owner window.
    List.SetOwnerWindow(page.Handle());
}

}  // namespace q72
