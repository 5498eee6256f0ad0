#include "settings/frame/plugin/PageFactory.h"

namespace q72 {

// Each page joins the plug-in by being made here; until then its tab shows an
// empty page area.
std::unique_ptr<SettingsPage> CreateSettingsPage(PageKind, PageHost&)
{
    return nullptr;
}

}  // namespace q72
