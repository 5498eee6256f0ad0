#pragma once

#include "platform/KeyboardLayout.h"
#include "platform/ui/Dialog.h"
#include "settings/controls/CBitmapBtn.h"
#include "settings/frame/DataFiles.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace q72 {

// The modal dialog that waits for one key and answers its virtual-key code: a
// window shaped by "Single key_mask.bmp", centred on the screen, showing the name
// of the key captured so far.
//
// Every key press that is not an auto-repeat is captured, Enter, Escape and Space
// too (they do not close the dialog); Print Screen also on its release, as some
// systems report it only then. Shift, Control and Alt are stored as their left or
// right key (160..165).
class CSingleKey : public ui::Dialog {
public:
    static constexpr int ResultOk = ui::IDOK;
    static constexpr int ResultCancel = ui::IDCANCEL;
    // The size of a dialog whose pictures are missing: unskinned but working.
    static constexpr ui::Size FallbackSize{420, 200};

    // `initialKey` is shown from the start and answered when no key is pressed.
    CSingleKey(DataFiles& files, const platform::KeyboardLayout& layout, std::int32_t initialKey = 0);
    ~CSingleKey() override;

    // Loads the pictures and makes the window hidden with its shape and buttons,
    // centred on the screen. DoModal does it when it has not been done.
    bool Create(platform::WindowHandle owner = {});
    // ResultOk with a non-zero CapturedKey, ResultCancel, or −1 when the dialog
    // could not be made. OK without a key counts as cancel.
    int DoModal(platform::WindowHandle owner = {});

    std::int32_t CapturedKey() const { return capturedKey_; }
    // The button of an element ("BTN_OK"); null when the dialog has none.
    CBitmapBtn* Button(std::u16string_view element) const;

protected:
    void OnEraseBackground(ui::Canvas&) override {}
    void OnPaint(ui::Canvas& canvas) override;
    void OnNotify(const ui::Notification& notification) override;
    bool FilterEvent(ui::Widget& target, const ui::Event& event) override;

private:
    void Capture(std::int32_t code);
    void ShowKeyName();

    struct SkinnedButton {
        std::u16string Element;
        std::unique_ptr<CBitmapBtn> Control;
    };

    DataFiles& files_;
    const platform::KeyboardLayout& layout_;
    std::int32_t capturedKey_;
    ui::Bitmap normal_;
    std::vector<SkinnedButton> buttons_;
};

// The code a key is stored as: Shift, Control and Alt as their left or right key
// (160..165), told apart by the scan code (Shift) or the extended flag; Shift with
// another scan code stays 16. Every other key keeps its code.
std::int32_t SideSpecificKey(std::uint16_t virtualKey, std::uint8_t scanCode, bool extended);

}  // namespace q72
