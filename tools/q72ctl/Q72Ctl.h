#pragma once
// q72ctl: every user setting from the command line, on the same settings store
// as the settings pages, each change saved with their one-step undo and
// announced to the device host when it runs.

#include "platform/RegistryStore.h"
#include "tools/q72ctl/SystemLink.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace q72 {

struct Q72CtlContext {
    platform::RegistryStore& Store;
    SystemLink& System;
    std::filesystem::path DataFolder;  // String.xml and table.xml
    std::ostream& Out;
    std::ostream& Err;
};

// Exit status: 0 done, 1 refused (nothing changed), 2 bad command line.
int RunQ72Ctl(const std::vector<std::string>& arguments, Q72CtlContext& context);

extern const char* const Q72CtlUsage;

}  // namespace q72
