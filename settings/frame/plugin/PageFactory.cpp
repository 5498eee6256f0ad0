#include "settings/frame/plugin/PageFactory.h"

#include "settings/assign/CAssignKeys.h"
#include "settings/backlight/CBackLight.h"
#include "settings/profiles/CManageProfile.h"

namespace q72 {

// Each page joins the plug-in by being made here; until then its tab shows an
// empty page area.
std::unique_ptr<SettingsPage> CreateSettingsPage(PageKind kind, PageHost& host)
{
    switch (kind) {
    case PageKind::AssignKeys: return std::make_unique<CAssignKeys>(host);
    case PageKind::ManageProfile: return std::make_unique<CManageProfile>(host);
    case PageKind::Backlight: return std::make_unique<CBackLight>(host);
    default: return nullptr;
    }
}

}  // namespace q72
