#include "settings/profiles/ProfileOperations.h"

#include "common/RegistryNames.h"
#include "common/SettingsStore.h"
#include "common/Utf16.h"
#include "settings/frame/FileDialogFolder.h"
#include "settings/profiles/ProfileFile.h"

#include <algorithm>
#include <memory>

namespace q72 {

namespace {

bool NameInUse(const ProfileDirectory& directory, std::u16string_view name)
{
    for (std::size_t index = 0; index < ProfilesInUse(directory); ++index) {
        if (ReadTextField(directory.Entries[index].ProfileName) == name) return true;
    }
    return false;
}

std::u16string Numbered(std::u16string_view text, std::u16string_view before, int number, std::u16string_view after)
{
    return std::u16string(text) + std::u16string(before) + Utf8ToUtf16(std::to_string(number)) + std::u16string(after);
}

}  // namespace

std::u16string NewProfileName(const ProfileDirectory& directory, std::u16string_view profileText)
{
    std::u16string candidate = Numbered(profileText, u" ", 1, u"");
    for (int number = 2; NameInUse(directory, candidate); ++number)
        candidate = Numbered(profileText, u" ", number, u"");
    return candidate;
}

std::u16string UniqueCopyName(const ProfileDirectory& directory, std::u16string_view name)
{
    std::u16string candidate(name);
    for (int number = 1; NameInUse(directory, candidate); ++number) candidate = Numbered(name, u" (", number, u")");
    return candidate;
}

ProfileEntry& AppendProfileEntry(ProfileDirectory& directory, std::u16string_view name)
{
    const auto index = static_cast<std::uint32_t>(ProfilesInUse(directory));
    directory.ProfileCount = index + 1;
    ProfileEntry& entry = directory.Entries[index];
    entry = ProfileEntry{};
    WriteTextField(entry.ProfileName, name);
    WriteTextFieldUtf8(entry.ValueName, AllocateValueName(directory));
    return entry;
}

bool ExportProfile(const ProfileDirectory& directory, std::uint32_t index, const std::filesystem::path& file,
                   platform::RegistryStore& store)
{
    if (index >= ProfilesInUse(directory)) return false;
    const ProfileEntry& entry = directory.Entries[index];
    auto image = std::make_unique<ProfileImage>();
    const auto key = platform::OpenKey(SettingsKey, store);
    if (!key) return false;
    ReadImage(*key, entry, *image);
    ProfileLighting lighting;
    std::copy(std::begin(entry.ModeLighting), std::end(entry.ModeLighting), lighting.begin());
    // A folder where the file could not be written is not worth offering next time.
    if (!ExportProfileFile(file, lighting, *image)) return false;
    RememberFileDialogFolder(RegistryValues::ProfilePath, file, store);
    return true;
}

std::optional<std::uint32_t> ImportProfile(SharedSettings& settings, const std::filesystem::path& file,
                                           platform::RegistryStore& store)
{
    ProfileDirectory& directory = settings.Directory;
    if (ProfilesInUse(directory) >= MaximumProfiles) return std::nullopt;
    const auto contents = ImportProfileFile(file);
    if (!contents) return std::nullopt;

    const std::u16string name = UniqueCopyName(directory, Utf8ToUtf16(file.stem().string()));
    ProfileEntry& entry = AppendProfileEntry(directory, name);
    std::copy(contents->Lighting.begin(), contents->Lighting.end(), std::begin(entry.ModeLighting));
    // Without the settings key the entry is still added; only its image and the folder are lost.
    if (auto key = platform::OpenKey(SettingsKey, store)) {
        WriteImage(*key, entry, *contents->Image);
        RememberFileDialogFolder(RegistryValues::ProfilePath, file, store);
    }
    return directory.ProfileCount - 1;
}

}  // namespace q72
