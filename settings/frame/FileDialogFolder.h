#pragma once

#include "platform/Registry.h"

#include <filesystem>
#include <string_view>

namespace q72 {

// The folder the profile and macro file dialogs open in: the folder of the last
// file chosen for that kind, kept under the settings key in `valueName`
// ("profilepath", "gkeypath"); without one, `subfolder` of UserDataFolder, made
// when missing. Empty when the settings key cannot be opened.
std::filesystem::path FileDialogFolder(std::string_view valueName, std::u16string_view subfolder,
                                       platform::RegistryStore& store = platform::Registry());

// Keeps the folder of the chosen file, with a trailing separator as the dialogs
// give it. Nothing is written when the settings key cannot be opened.
void RememberFileDialogFolder(std::string_view valueName, const std::filesystem::path& chosenFile,
                              platform::RegistryStore& store = platform::Registry());

// The folder the launch-program dialog opens in: the folder programs are
// installed in, from the ProgramFiles environment variable ($PROGRAMFILES here,
// %ProgramFiles% on Windows); /usr/bin when it is not set or empty.
std::filesystem::path ProgramFilesFolder();

}  // namespace q72
