#pragma once

#include "settings/frame/SettingsPage.h"

#include <memory>

namespace q72 {

// The page of a kind, not yet created; null for a kind this build has no page for.
std::unique_ptr<SettingsPage> CreateSettingsPage(PageKind kind, PageHost& host);

}  // namespace q72
