/*
 * Finds the two folders the settings pages start from: the install folder named in the machine
 * settings key, and the per-user data folder, which is created when it is missing.
 */
#include "settings/frame/InstallFolder.h"

#include "common/RegistryNames.h"
#include "common/Utf16.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "settings/frame/DataPath.h"

#include <system_error>

namespace q72 {

std::filesystem::path InstallFolder(platform::RegistryStore& store)
{
    const auto key = platform::OpenKey(MachineSettingsKey, store);
    if (!key) return {};
    const auto path = key->ReadString(RegistryValues::Path);
    // A value of TextFieldUnits units or more is refused rather than cut, and so is a missing
    // value.
    if (!path || path->size() >= TextFieldUnits) return {};
    return PathFromText(*path);
}

std::filesystem::path UserDataFolder()
{
    // When there is no application-data folder, the temporary folder is the base.
    const std::filesystem::path base = platform::UserApplicationDataFolder().value_or(platform::TemporaryFolder());
    std::filesystem::path folder = DataPath(base, {u"Velmora Software", u"Q72 keyboard"});
    std::error_code ignored;  // a folder that cannot be made is still the dialogs' starting point
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

}  // namespace q72
