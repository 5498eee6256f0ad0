#include "settings/frame/FileDialogFolder.h"

#include "common/RegistryNames.h"
#include "common/Utf16.h"
#include "platform/Environment.h"
#include "settings/frame/DataPath.h"
#include "settings/frame/InstallFolder.h"

#include <system_error>

namespace q72 {

std::filesystem::path FileDialogFolder(std::string_view valueName, std::u16string_view subfolder,
                                       platform::RegistryStore& store)
{
    const auto key = platform::OpenKey(SettingsKey, store);
    if (!key) return {};
    // A value too long for the system's path buffer could not have been read there either.
    if (const auto kept = key->ReadString(valueName); kept && !kept->empty() && kept->size() < TextFieldUnits)
        return PathFromText(*kept);
    std::filesystem::path folder = DataPath(UserDataFolder(), {subfolder});
    std::error_code ignored;  // a folder that cannot be made is still where the dialog starts
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

void RememberFileDialogFolder(std::string_view valueName, const std::filesystem::path& chosenFile,
                              platform::RegistryStore& store)
{
    auto key = platform::OpenKey(SettingsKey, store);
    if (!key) return;
    key->SetString(valueName, Utf8ToUtf16((chosenFile.parent_path() / "").string()));
}

std::filesystem::path ProgramFilesFolder()
{
    if (const auto folder = platform::GetEnvironmentVariable("PROGRAMFILES"); folder && !folder->empty())
        return *folder;
    return "/usr/bin";
}

}  // namespace q72
