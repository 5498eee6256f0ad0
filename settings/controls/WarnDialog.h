#pragma once

#include "platform/RegistryStore.h"
#include "platform/ui/Dialog.h"
#include "settings/controls/CBitmapBtn.h"
#include "settings/controls/SurfaceDrag.h"
#include "settings/frame/DataFiles.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace q72 {

// What a warning dialog is made of: its buttons' skin section and elements, its
// pictures in the skins folder and how its message is laid out.
struct WarnDialogLook {
    enum class Message { None, Wrapped, OneLine };
    std::u16string_view Section;
    std::span<const std::u16string_view> Buttons;  // BTN_OK, BTN_CANCEL, BTN_EXIT, CHK_DISPLAY
    std::u16string_view NormalPicture;
    std::u16string_view OverPicture;  // empty: the buttons hover with the down picture
    std::u16string_view DownPicture;
    std::u16string_view MaskPicture;
    Message Layout = Message::None;
};

// The base of the four warning dialogs: a borderless window shaped by its mask
// picture (every pixel that is not pure white belongs to it), drawn from its
// normal picture, centred on the screen, with skinned buttons. A press on its
// surface drags it.
//
// Buttons: BTN_OK and BTN_EXIT end it with 1, BTN_CANCEL with 2. CHK_DISPLAY, the
// "don't show again" box, writes a DWORD under the settings key as it is clicked:
// 0 when it is now ticked, 1 when it is now clear. Callers read that value before
// they show the warning and skip it when it is 0.
class WarnDialog : public ui::Dialog {
public:
    static constexpr int ResultOk = 1;
    static constexpr int ResultCancel = 2;
    // Where the message is drawn, in Arial of height 16 and weight 500, in white.
    static constexpr ui::Rect MessageRect{100, 60, 400, 130};
    // The size of a dialog whose pictures are missing: unskinned but working.
    static constexpr ui::Size FallbackSize{460, 200};

    ~WarnDialog() override;

    // Loads the pictures, makes the window hidden with its shape and buttons, centred
    // on the screen. RunModal does it when it has not been done.
    bool Create(platform::WindowHandle owner = {});
    // Shows the dialog modally; its result, or −1 when it could not be made.
    int DoModal(platform::WindowHandle owner = {});

    const std::u16string& MessageText() const { return message_; }
    // The button of an element ("BTN_OK"); null when the dialog has none.
    CBitmapBtn* Button(std::u16string_view element) const;

protected:
    WarnDialog(DataFiles& files, const WarnDialogLook& look, platform::RegistryStore& store);

    void SetMessage(std::u16string_view text);
    void SetDontShowValueName(std::string_view name) { dontShowValueName_ = name; }
    // Ends the dialog: the modal loop with its result, a modeless one by closing.
    void Finish(int result);
    // Before BTN_OK ends the dialog.
    virtual void OnConfirm() {}

    void OnEraseBackground(ui::Canvas&) override {}
    void OnPaint(ui::Canvas& canvas) override;
    void OnNotify(const ui::Notification& notification) override;
    void OnMouseDown(const ui::MouseEvent& event) override;
    void OnMouseMove(const ui::MouseEvent& event) override;
    void OnMouseUp(const ui::MouseEvent& event) override;
    void OnCaptureLost() override { drag_.CaptureLost(); }

private:
    struct SkinnedButton {
        std::u16string Element;
        std::unique_ptr<CBitmapBtn> Control;
    };
    void AddButton(std::u16string_view element, int id);
    void StoreDontShow(bool ticked);

    DataFiles& files_;
    platform::RegistryStore& store_;
    std::u16string section_;
    std::vector<std::u16string> elements_;
    std::u16string normalName_, overName_, downName_, maskName_;
    WarnDialogLook::Message layout_;
    std::u16string message_;
    ui::Font messageFont_;
    std::string dontShowValueName_ = "Display";
    ui::Bitmap normal_, over_, down_;
    std::vector<SkinnedButton> buttons_;
    SurfaceDrag drag_;
};

}  // namespace q72
