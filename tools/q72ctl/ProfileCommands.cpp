/*
 * Implements the "profile" subcommands of CtlSession. These are listing, selecting, creating,
 * renaming, deleting, exporting and importing profiles in the shared settings. Each verb reads its
 * arguments through Next, ProfileArgument, ProfileNameArgument or FileArgument and calls NoMore
 * before changing anything, so a bad command line leaves the store untouched. Changes go through
 * the session's cached SharedSettings from Load, are written with Save, and are then posted to the
 * device host as ReloadSettings. Select, rename, import and deleting the active profile post 1 as
 * the first parameter; new and deleting another profile post 0.
 */
#include "common/MessageCatalogue.h"
#include "common/NumberText.h"
#include "common/RecordBytes.h"
#include "common/RegistryNames.h"
#include "common/SettingsStore.h"
#include "common/Utf16.h"
#include "platform/Registry.h"
#include "settings/profiles/ProfileOperations.h"
#include "tools/q72ctl/CtlSession.h"

#include <memory>

namespace q72 {
namespace {

// The limit of the profile pages' name editors.
constexpr std::size_t MaximumNameLength = 40;
// Stands in for "no LastSaveTo value". As a signed 32-bit row it reads as -1.
constexpr std::uint32_t NoLastSave = 0xFFFFFFFF;

}  // namespace

void CtlSession::Profile()
{
    // Each verb returns straight after its handler. Any other word becomes a usage error with exit
    // status 2.
    const std::string verb = Next("list, select, new, rename, delete, export or import");
    if (verb == "list") return ProfileList();
    if (verb == "select") return ProfileSelect();
    if (verb == "new") return ProfileNew();
    if (verb == "rename") return ProfileRename();
    if (verb == "delete") return ProfileDelete();
    if (verb == "export") return ProfileExport();
    if (verb == "import") return ProfileImport();
    throw UsageError("unknown profile command \"" + verb + "\"");
}

// Users count profiles from 1, but the result is a 0-based index. For example, "3" becomes index 2
// and is accepted only while at least three profiles are in use. A number outside the parse limit
// or zero is a usage error, while a number past the profiles in use is a refusal.
std::uint32_t CtlSession::ProfileArgument()
{
    const std::string word = Next("a profile number");
    const auto number = ParseUnsignedNumber(word, ProfileEntryCapacity);
    if (!number || *number == 0)
        throw UsageError("expected a profile number as profile list shows it, not \"" + word + "\"");
    const auto index = static_cast<std::uint32_t>(*number - 1);
    if (index >= ProfilesInUse(Load().Directory))
        throw Refusal("there is no profile " + word + " (profile list shows them)");
    return index;
}

// The except index is left out of the duplicate check, so renaming a profile to its own name
// passes. Names are compared exactly after UTF-16 conversion.
std::u16string CtlSession::ProfileNameArgument(std::uint32_t except)
{
    const std::u16string name = Utf8ToUtf16(Next("a profile name"));
    // The length is counted in UTF-16 code units, which is the form the name is stored in.
    if (name.size() > MaximumNameLength)
        throw Refusal("a profile name has at most " + std::to_string(MaximumNameLength) + " characters");
    const ProfileDirectory& directory = Load().Directory;
    for (std::uint32_t index = 0; index < ProfilesInUse(directory); ++index) {
        if (index != except && ReadTextField(directory.Entries[index].ProfileName) == name)
            throw Refusal("profile " + ProfileLabel(index) + " has that name already");
    }
    return name;
}

void CtlSession::ProfileList()
{
    NoMore();
    // LoadExisting refuses when no settings exist instead of creating them, so listing never
    // writes the store.
    const SharedSettings& settings = LoadExisting();
    for (std::uint32_t index = 0; index < ProfilesInUse(settings.Directory); ++index) {
        const ProfileEntry& entry = settings.Directory.Entries[index];
        // An asterisk marks the current profile. Other rows are indented by two spaces so the
        // labels line up.
        context_.Out << (index == settings.CurrentProfile ? "* " : "  ") << ProfileLabel(index);
        if (const std::string program = ReadTextFieldUtf8(entry.ProgramPath); !program.empty())
            context_.Out << "  linked to " << program;
        if (entry.Locked != 0) context_.Out << "  locked";
        if (!ImageValueName(entry)) context_.Out << "  (its keys name a reserved value and cannot be stored)";
        context_.Out << "\n";
    }
}

void CtlSession::ProfileSelect()
{
    const std::uint32_t index = ProfileArgument();
    NoMore();
    SharedSettings& settings = Load();
    settings.CurrentProfile = index;
    LoadProfileImage(settings, context_.Store);
    Save();
    context_.System.PostToDeviceHost(message::ReloadSettings, 1, 0);
}

void CtlSession::ProfileNew()
{
    // Load comes first because the default name is derived from the existing directory entries.
    SharedSettings& settings = Load();
    // Without a name the profile is named as the page's New names it.
    const std::u16string name =
        More() ? ProfileNameArgument(ProfileEntryCapacity) : NewProfileName(settings.Directory, ProfileText());
    NoMore();
    ProfileDirectory& directory = settings.Directory;
    // The capacity check follows the name check. A duplicate or overlong name is therefore
    // reported even when the table is full.
    if (ProfilesInUse(directory) >= MaximumProfiles)
        throw Refusal("there are " + std::to_string(MaximumProfiles) + " profiles already");
    // Made as the page's New makes it, then given the name asked for.
    const std::uint32_t index = CreateProfile(directory, ProfileText(), context_.Store);
    // CreateProfile sets its own name, so the requested one overwrites it afterwards.
    WriteTextField(directory.Entries[index].ProfileName, name);
    Save();
    context_.Out << "new profile " << ProfileLabel(index) << "\n";
    context_.System.PostToDeviceHost(message::ReloadSettings, 0, 0);
}

void CtlSession::ProfileRename()
{
    const std::uint32_t index = ProfileArgument();
    // The profile's own index is passed so that keeping the current name is not treated as a
    // clash.
    const std::u16string name = ProfileNameArgument(index);
    NoMore();
    WriteTextField(Load().Directory.Entries[index].ProfileName, name);
    Save();
    context_.System.PostToDeviceHost(message::ReloadSettings, 1, 0);
}

void CtlSession::ProfileDelete()
{
    const std::uint32_t index = ProfileArgument();
    NoMore();
    SharedSettings& settings = Load();
    ProfileDirectory& directory = settings.Directory;
    const auto count = static_cast<std::uint32_t>(ProfilesInUse(directory));
    // At least one profile must remain; otherwise there would be no valid index to fall back to as
    // the active profile.
    if (count <= 1) throw Refusal("the last profile cannot be deleted");

    // The profile last stored in the keyboard moves with the entries after it.
    auto key = platform::OpenKey(SettingsKey, context_.Store);
    std::uint32_t lastSave = NoLastSave;
    // lastSave keeps NoLastSave when the key or value is absent. That reaches RemoveProfileEntry
    // as -1, and nothing is written back in that case.
    const bool stored = key && key->ReadDword(RegistryValues::LastSaveTo, lastSave);
    auto lastSavedRow = static_cast<std::int32_t>(lastSave);
    RemoveProfileEntry(directory, index, lastSavedRow);
    // The value is written only when it existed and RemoveProfileEntry moved it, which avoids
    // creating a LastSaveTo value.
    if (stored && static_cast<std::uint32_t>(lastSavedRow) != lastSave)
        key->SetDword(RegistryValues::LastSaveTo, static_cast<std::uint32_t>(lastSavedRow));

    // Deleting the active profile makes profile 1 active and reloads its image, so the image
    // matches the new current entry.
    const bool wasCurrent = settings.CurrentProfile == index;
    if (wasCurrent) {
        settings.CurrentProfile = 0;
        LoadProfileImage(settings, context_.Store);
    } else if (settings.CurrentProfile > index) {
        // The active profile keeps being the active one after the entries moved down.
        --settings.CurrentProfile;
    }
    Save();
    context_.Out << "now profile " << ProfileLabel(settings.CurrentProfile) << " is active\n";
    context_.System.PostToDeviceHost(message::ReloadSettings, wasCurrent ? 1 : 0, 0);
}

void CtlSession::ProfileExport()
{
    const std::uint32_t index = ProfileArgument();
    const std::filesystem::path file = FileArgument();
    NoMore();
    // Exporting only reads the settings, so it uses LoadExisting and never calls Save.
    if (!ExportProfile(LoadExisting().Directory, index, file, context_.Store))
        throw Refusal("cannot write " + file.string());
    context_.Out << "profile " << ProfileLabel(index) << " written to " << file.string() << "\n";
}

void CtlSession::ProfileImport()
{
    const std::filesystem::path file = FileArgument();
    NoMore();
    SharedSettings& settings = Load();
    // The limit is checked before the file is read, so a full table is refused whatever the file
    // holds.
    if (ProfilesInUse(settings.Directory) >= MaximumProfiles)
        throw Refusal("there are " + std::to_string(MaximumProfiles) + " profiles already");
    const auto index = ImportProfile(settings, file, context_.Store);
    if (!index) throw Refusal(file.string() + " is not a profile file");
    // Like the page's Import, the new profile becomes the active one.
    settings.CurrentProfile = *index;
    // The image of the imported profile is loaded before Save, so the saved state has the new
    // active profile and its keys together.
    LoadProfileImage(settings, context_.Store);
    Save();
    context_.Out << "new profile " << ProfileLabel(*index) << " is active\n";
    context_.System.PostToDeviceHost(message::ReloadSettings, 1, 0);
}

}  // namespace q72
