#pragma once

#include "platform/Registry.h"
#include "settings/controls/WarnDialog.h"

namespace q72 {

// The notice with one button (1) and a word-wrapped message. Its button is
// BTN_EXIT of the second warning's skin section.
class CwarnDlg3 : public WarnDialog {
public:
    explicit CwarnDlg3(DataFiles& files, platform::RegistryStore& store = platform::Registry());

    void SetMessageText(std::u16string_view text) { SetMessage(text); }
};

}  // namespace q72
