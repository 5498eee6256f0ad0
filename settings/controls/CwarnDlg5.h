#pragma once

#include "platform/Registry.h"
#include "settings/controls/WarnDialog.h"

namespace q72 {

// The notice that a program is already linked to a profile: its wording is in its
// picture. One button (1) and a "don't show again" box that always stores its
// choice as "Display".
class CwarnDlg5 : public WarnDialog {
public:
    explicit CwarnDlg5(DataFiles& files, platform::RegistryStore& store = platform::Registry());
};

}  // namespace q72
