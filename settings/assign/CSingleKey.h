#pragma once

#include "platform/KeyboardLayout.h"
#include "settings/controls/SkinnedDialog.h"
#include "settings/frame/DataFiles.h"

#include <cstdint>

namespace q72 {

// The modal dialog that waits for one key and answers its virtual-key code: a
// window shaped by "Single key_mask.bmp", centred on the screen, showing the name
// of the key captured so far. A press on its surface does not drag it.
//
// Every key press that is not an auto-repeat is captured, Enter, Escape and Space
// too (they do not close the dialog); Print Screen also on its release, as some
// systems report it only then. Shift, Control and Alt are stored as their left or
// right key (160..165).
class CSingleKey : public SkinnedDialog {
public:
    static constexpr int ResultOk = ui::IDOK;
    static constexpr int ResultCancel = ui::IDCANCEL;
    // The size of a dialog whose pictures are missing: unskinned but working.
    static constexpr ui::Size FallbackSize{420, 200};

    // `initialKey` is shown from the start and answered when no key is pressed.
    CSingleKey(DataFiles& files, const platform::KeyboardLayout& layout, std::int32_t initialKey = 0);

    // Loads the pictures and makes the window hidden with its shape and buttons,
    // centred on the screen. DoModal does it when it has not been done.
    bool Create(platform::WindowHandle owner = {});
    // ResultOk with a non-zero CapturedKey, ResultCancel, or −1 when the dialog
    // could not be made. OK without a key counts as cancel.
    int DoModal(platform::WindowHandle owner = {});

    std::int32_t CapturedKey() const { return capturedKey_; }

protected:
    void OnNotify(const ui::Notification& notification) override;
    bool FilterEvent(ui::Widget& target, const ui::Event& event) override;

private:
    void Capture(std::int32_t code);
    void ShowKeyName();

    DataFiles& files_;
    const platform::KeyboardLayout& layout_;
    std::int32_t capturedKey_;
};

// The code a key is stored as: Shift, Control and Alt as their left or right key
// (160..165), told apart by the scan code (Shift) or the extended flag; Shift with
// another scan code stays 16. Every other key keeps its code.
std::int32_t SideSpecificKey(std::uint16_t virtualKey, std::uint8_t scanCode, bool extended);

}  // namespace q72
