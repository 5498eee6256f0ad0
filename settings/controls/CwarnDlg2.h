#pragma once

#include "platform/Registry.h"
#include "settings/controls/WarnDialog.h"

namespace q72 {

// The confirmation with OK (1), Cancel (2) and a "don't ask again" box that
// stores its choice under the value the caller names ("warnhwpb", "warndelbtn",
// "warndelpro"; "Display" unless set). The message is word-wrapped.
class CwarnDlg2 : public WarnDialog {
public:
    explicit CwarnDlg2(DataFiles& files, platform::RegistryStore& store = platform::Registry());

    void SetMessageText(std::u16string_view text) { SetMessage(text); }
    void SetValueName(std::string_view name) { SetDontShowValueName(name); }
};

}  // namespace q72
