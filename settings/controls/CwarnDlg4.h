#pragma once

#include "platform/Registry.h"
#include "settings/controls/WarnDialog.h"

namespace q72 {

// The confirmation with OK (1) and Cancel (2) and a one-line message cut with an
// ellipsis. Shown modeless, it closes itself and tells its owner of OK with
// WarningConfirmedMessage (1, 0) before it goes.
class CwarnDlg4 : public WarnDialog {
public:
    explicit CwarnDlg4(DataFiles& files, platform::RegistryStore& store = platform::Registry());

    void SetMessageText(std::u16string_view text) { SetMessage(text); }
    // Shows it without a modal loop; the owner hears of OK.
    bool ShowModeless(platform::WindowHandle owner);
    bool NotifiesOwner() const { return notifyOwner_; }

protected:
    void OnConfirm() override;

private:
    platform::WindowHandle owner_;
    bool notifyOwner_ = false;
};

}  // namespace q72
