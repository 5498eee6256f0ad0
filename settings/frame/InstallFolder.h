#pragma once

#include "platform/RegistryStore.h"

#include <filesystem>

namespace q72 {

// The install folder the installer wrote into the machine key's "Path"; empty
// when the key or the value is missing, or when the value does not fit the
// 260 units of the system's path buffer (a cut path would name another folder).
std::filesystem::path InstallFolder(platform::RegistryStore& store);

// The default folder of the profile and macro file dialogs: "Velmora Software/
// Q72 keyboard" in the user's application-data folder, made when missing. Without
// an application-data folder it lies in the temporary folder instead.
std::filesystem::path UserDataFolder();

}  // namespace q72
