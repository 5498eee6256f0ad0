#pragma once

#include "settings/controls/CBitmapBtn.h"
#include "settings/controls/CXListCtrl.h"
#include "settings/frame/DataFiles.h"
#include "settings/frame/SkinPictures.h"

namespace q72 {

// Control ids of the Manage-profile page.
namespace manage_profile_control {
inline constexpr int Ok = 1201;
inline constexpr int Undo = 1202;
inline constexpr int New = 1203;
inline constexpr int Delete = 1204;
inline constexpr int Import = 1205;
inline constexpr int Export = 1206;
inline constexpr int Osd = 1207;
inline constexpr int Tray = 1208;
inline constexpr int PreviousDevice = 1209;
inline constexpr int NextDevice = 1210;
inline constexpr int HardwarePlayback = 1211;
inline constexpr int SaveToDevice = 1212;
inline constexpr int Progress = 1213;
inline constexpr int List = 4096;
}  // namespace manage_profile_control

// Every control of the Manage-profile page, placed by the skin's section
// MANAGEPROFILE (the device buttons by ASSIGNKEYS) and cut from the page's pictures,
// and the profile list with its three columns: lock box, name, linked program.
struct ManageProfileControls {
    // Where the list lies on the page, its column widths and its row height.
    static constexpr ui::Rect ListArea{44, 146, 824, 369};
    static constexpr int ColumnWidths[] = {230, 155, 360};
    static constexpr int RowHeight = 25;

    CBitmapBtn Ok;
    CBitmapBtn Undo;
    CBitmapBtn New;
    CBitmapBtn Delete;
    CBitmapBtn Import;
    CBitmapBtn Export;
    CBitmapBtn Osd;
    CBitmapBtn Tray;
    CBitmapBtn PreviousDevice;
    CBitmapBtn NextDevice;
    CBitmapBtn SaveToDevice;
    CBitmapBtn Progress;
    CBitmapBtn HardwarePlayback;
    CXListCtrl List;

    // Creates them all on the page in the order they stack. `pictures` are the
    // page's normal, over, down and disable pictures.
    void Build(ui::Widget& page, DataFiles& files, const SkinStatePictures& pictures);
};

}  // namespace q72
