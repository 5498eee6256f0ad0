#pragma once

#include "settings/controls/SkinnedDialog.h"
#include "settings/frame/DataFiles.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace q72 {

// The modal dialog that asks for a profile's new name. A click on the name field
// opens an editor over it that takes at most NameLimit characters; any button and
// any press on the dialog take the editor's text into the field first. OK answers
// ResultOk with Name() the field's text; Cancel and Escape answer ResultCancel.
// Enter does nothing. Whether the name clashes with another profile's is the
// caller's to check.
class CRenameProfile : public SkinnedDialog {
public:
    static constexpr int ResultOk = 1;
    static constexpr int ResultCancel = 2;
    static constexpr std::size_t NameLimit = 40;
    // The size of a dialog whose pictures are missing: unskinned but working.
    static constexpr ui::Size FallbackSize{420, 180};

    CRenameProfile(DataFiles& files, std::u16string_view currentName);
    ~CRenameProfile() override;

    // Loads the pictures and makes the window hidden with its shape and buttons,
    // centred on the screen. DoModal does it when it has not been done.
    bool Create(platform::WindowHandle owner = {});
    // ResultOk, ResultCancel, or −1 when the dialog could not be made.
    int DoModal(platform::WindowHandle owner = {});

    // The name as the field shows it; after OK, the new name.
    const std::u16string& Name() const { return name_; }

protected:
    void OnNotify(const ui::Notification& notification) override;
    void OnMouseDown(const ui::MouseEvent& event) override;
    bool FilterEvent(ui::Widget& target, const ui::Event& event) override;

private:
    // Closes an open editor, its text becoming the field's caption.
    void TakeEditedName();

    DataFiles& files_;
    std::u16string name_;
};

}  // namespace q72
