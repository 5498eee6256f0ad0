#pragma once

#include "platform/Registry.h"
#include "platform/ui/Dialog.h"
#include "settings/controls/CBitmapBtn.h"
#include "settings/controls/SurfaceDrag.h"
#include "settings/device/DeviceInformation.h"
#include "settings/frame/DataFiles.h"
#include "settings/frame/SkinPictures.h"

namespace q72 {

// The information dialog: the software version, the keyboard's USB identity and
// firmware and the operating system, written onto the skin's "Information" picture
// and shaped by its mask, with buttons that open the product's web page, copy all of
// it to the clipboard, and close. The host application opens it with
// ProcessFunction (4):
//
//     CInfoDlg(files).DoModal(hostWindow);
//
// Pressing the dialog's surface drags it; Enter closes it as OK does, Escape as Cancel.
class CInfoDlg : public ui::Dialog {
public:
    static constexpr int OkId = 1;  // IDOK
    static constexpr int InfoId = 1001;
    static constexpr int CopyId = 1002;
    // The dialog's size when its picture is missing, so that it still shows its texts.
    static constexpr ui::Size FallbackSize{480, 400};

    explicit CInfoDlg(DataFiles& files, platform::RegistryStore& store = platform::Registry());
    ~CInfoDlg() override;

    // Reads what it shows, builds the dialog centred on the screen, runs it modally
    // over the owner and returns once it is closed (IDOK; −1 when it could not open).
    int DoModal(platform::WindowHandle owner);

    const DeviceInformation& Information() const { return information_; }
    // The eight lines written onto the picture, in order.
    std::vector<std::u16string> Lines() const;

protected:
    void OnShow(bool visible) override;
    void OnEraseBackground(ui::Canvas&) override {}
    void OnPaint(ui::Canvas& canvas) override;
    void OnNotify(const ui::Notification& notification) override;
    void OnMouseDown(const ui::MouseEvent& event) override;
    void OnMouseMove(const ui::MouseEvent& event) override;
    void OnMouseUp(const ui::MouseEvent& event) override;
    void OnCaptureLost() override { drag_.CaptureLost(); }
    bool FilterEvent(ui::Widget& target, const ui::Event& event) override;

private:
    bool Build(platform::WindowHandle owner);
    void AddButton(CBitmapBtn& button, std::u16string_view element, int id);
    void OpenWebPage();
    void CopyToClipboard();

    DataFiles& files_;
    platform::RegistryStore& store_;
    DeviceInformation information_;
    SkinStatePictures pictures_;
    ui::Bitmap face_;  // the normal picture with the lines written on it
    CBitmapBtn ok_;
    CBitmapBtn info_;
    CBitmapBtn copy_;
    SurfaceDrag drag_;
};

}  // namespace q72
