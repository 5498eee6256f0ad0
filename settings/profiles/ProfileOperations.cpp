/*
 * Carries out the directory-level profile operations: naming, appending, copying, removing,
 * resetting and locking entries of a ProfileDirectory, and moving profiles between the directory,
 * the registry store and profile files. Each loop covers only the first ProfilesInUse entries;
 * slots past that count may hold stale bytes and are never read as profiles. Images are held on
 * the heap and pass through ReadImage and WriteImage under the settings key. In CreateProfile,
 * CopyProfile and ImportProfile a failed OpenKey skips only the image step and leaves the new
 * entry in place. The directory is changed in memory only; storing it is left to the caller's
 * save.
 */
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

// Exact, linear comparison against each in-use name; both name generators below loop on it.
bool NameInUse(const ProfileDirectory& directory, std::u16string_view name)
{
    for (std::size_t index = 0; index < ProfilesInUse(directory); ++index) {
        if (ReadTextField(directory.Entries[index].ProfileName) == name) return true;
    }
    return false;
}

// Joins the four parts with the number in decimal: ("Work", " (", 2, ")") gives "Work (2)", and
// ("Profile", " ", 3, "") gives "Profile 3".
std::u16string Numbered(std::u16string_view text, std::u16string_view before, int number, std::u16string_view after)
{
    return std::u16string(text) + std::u16string(before) + Utf8ToUtf16(std::to_string(number)) + std::u16string(after);
}

}  // namespace

std::u16string NewProfileName(const ProfileDirectory& directory, std::u16string_view profileText)
{
    std::u16string candidate = Numbered(profileText, u" ", 1, u"");
    // Each taken candidate matches a different profile, so the loop ends after at most one more
    // try than there are profiles in use. With "Profile 1" and "Profile 2" taken it stops at
    // "Profile 3".
    for (int number = 2; NameInUse(directory, candidate); ++number)
        candidate = Numbered(profileText, u" ", number, u"");
    return candidate;
}

std::u16string UniqueCopyName(const ProfileDirectory& directory, std::u16string_view name)
{
    std::u16string candidate(name);
    // With "Game" and "Game (1)" taken: "Game" fails, number 1 gives "Game (1)", which fails, and
    // number 2 gives "Game (2)", which is free. The suffix is always added to the original name,
    // never to the previous candidate.
    for (int number = 1; NameInUse(directory, candidate); ++number) candidate = Numbered(name, u" (", number, u")");
    return candidate;
}

ProfileEntry& AppendProfileEntry(ProfileDirectory& directory, std::u16string_view name)
{
    const auto index = static_cast<std::uint32_t>(ProfilesInUse(directory));
    // The count is raised before AllocateValueName runs, so the allocation already sees the new
    // entry; CopyProfile uses the opposite order.
    directory.ProfileCount = index + 1;
    ProfileEntry& entry = directory.Entries[index];
    // Cleared first because the slot may still hold a removed profile's bytes, which
    // RemoveProfileEntry leaves behind.
    entry = ProfileEntry{};
    WriteTextField(entry.ProfileName, name);
    WriteTextFieldUtf8(entry.ValueName, AllocateValueName(directory));
    return entry;
}

std::uint32_t CreateProfile(ProfileDirectory& directory, std::u16string_view profileText,
                            platform::RegistryStore& store)
{
    // NewProfileName is evaluated as an argument, before the append, so the new slot is not yet
    // counted when names are checked.
    ProfileEntry& entry = AppendProfileEntry(directory, NewProfileName(directory, profileText));
    // The image only seeds the stored value and is freed on return.
    auto image = std::make_unique<ProfileImage>();
    CreateDefaultImage(*image);
    // Without the settings key the entry still stands; only its image is not stored.
    if (auto key = platform::OpenKey(SettingsKey, store)) WriteImage(*key, entry, *image);
    for (ModeLighting& lighting : entry.ModeLighting) lighting = DefaultModeLighting();
    return directory.ProfileCount - 1;
}

std::uint32_t CopyProfile(ProfileDirectory& directory, std::uint32_t source, platform::RegistryStore& store)
{
    const auto index = static_cast<std::uint32_t>(ProfilesInUse(directory));
    ProfileEntry& copy = directory.Entries[index];
    // Whole-entry copy: the lighting, the linked program and the source's lock flag all come
    // along; the lock is cleared below.
    copy = directory.Entries[source];
    // The count is not raised yet, so the copy's slot lies outside the names UniqueCopyName
    // checks, and the source's own name forces at least " (1)".
    WriteTextField(copy.ProfileName, UniqueCopyName(directory, ReadTextField(directory.Entries[source].ProfileName)));
    // Counted before the count grows, so the copy may take a name below the new count.
    WriteTextFieldUtf8(copy.ValueName, AllocateValueName(directory));
    // SetProfileLock keeps a single locked profile by unlocking all the others; a copied flag
    // would leave two locked.
    copy.Locked = 0;
    directory.ProfileCount = index + 1;

    auto key = platform::OpenKey(SettingsKey, store);
    // Without the key the copy still stays in the directory, but no image is written under its
    // value name.
    if (!key) return index;
    auto image = std::make_unique<ProfileImage>();
    ReadImage(*key, directory.Entries[source], *image);
    WriteImage(*key, copy, *image);
    return index;
}

void RemoveProfileEntry(ProfileDirectory& directory, std::uint32_t index, std::int32_t& lastSavedRow)
{
    const auto count = static_cast<std::uint32_t>(ProfilesInUse(directory));
    if (index >= count) return;
    const auto removed = static_cast<std::int32_t>(index);
    // Example with row 2 removed: a saved row of 2 becomes −1, 4 becomes 3, and 1 stays 1.
    if (lastSavedRow == removed)
        lastSavedRow = -1;
    else if (lastSavedRow > removed)
        --lastSavedRow;
    // Shifts entries index+1 through count−1 down by one slot. std::copy is valid for this overlap
    // because the destination starts before the source range.
    std::copy(std::begin(directory.Entries) + index + 1, std::begin(directory.Entries) + count,
              std::begin(directory.Entries) + index);
    // The slot the last entry left keeps its bytes: entries past the count are ignored.
    directory.ProfileCount = count - 1;
}

void ResetProfile(SharedSettings& settings, std::uint32_t index, platform::RegistryStore& store)
{
    ProfileDirectory& directory = settings.Directory;
    if (index >= ProfilesInUse(directory)) return;
    ProfileEntry& entry = directory.Entries[index];
    // For the current profile only the live image in settings is reset; the stored value stays
    // untouched until the caller saves.
    if (index == settings.CurrentProfile) {
        // The caller's save stores it, after keeping the old keys for an undo.
        CreateDefaultImage(settings.Image);
    } else if (auto key = platform::OpenKey(SettingsKey, store)) {
        auto image = std::make_unique<ProfileImage>();
        CreateDefaultImage(*image);
        WriteImage(*key, entry, *image);
    }
    const ModeLighting defaults = DefaultModeLighting();
    // Only these four fields take the defaults; the other ModeLighting fields keep their values.
    for (ModeLighting& lighting : entry.ModeLighting) {
        lighting.color = defaults.color;
        lighting.Idle = defaults.Idle;
        lighting.LightFX = defaults.LightFX;
        lighting.PulseSpeed = defaults.PulseSpeed;
    }
    // Every character is zeroed, not just the first, so no text from the old path remains in the
    // field.
    std::fill(std::begin(entry.ProgramPath), std::end(entry.ProgramPath), u'\0');
    entry.Locked = 0;
}

bool SetProfileLock(ProfileDirectory& directory, std::uint32_t index, bool locked)
{
    const std::size_t count = ProfilesInUse(directory);
    // Any nonzero Locked counts as locked. A request that matches the current state returns false
    // before any entry is touched.
    if (index >= count || (directory.Entries[index].Locked != 0) == locked) return false;
    // Clearing all flags first leaves at most one locked: locking 3 while 1 is locked unlocks 1,
    // and unlocking also clears every other flag.
    for (std::size_t each = 0; each < count; ++each) directory.Entries[each].Locked = 0;
    directory.Entries[index].Locked = locked ? 1 : 0;
    return true;
}

bool ProfileNameTaken(const ProfileDirectory& directory, std::uint32_t index, std::u16string_view name)
{
    for (std::size_t other = 0; other < ProfilesInUse(directory); ++other) {
        // Skipping `index` lets a profile keep its own name on rename; an index past the count
        // skips nothing.
        if (other != index && ReadTextField(directory.Entries[other].ProfileName) == name) return true;
    }
    return false;
}

bool ProgramLinked(const ProfileDirectory& directory, std::u16string_view program)
{
    for (std::size_t index = 0; index < ProfilesInUse(directory); ++index) {
        if (ReadTextField(directory.Entries[index].ProgramPath) == program) return true;
    }
    return false;
}

std::size_t OnboardSize(const ProfileImage& image)
{
    constexpr std::size_t BytesPerKey = 6;
    constexpr std::size_t BytesPerBasicFunction = 12;
    constexpr std::size_t BytesPerEvent = 3;
    std::size_t largest = 0;
    // Each mode is sized on its own, and the answer is the largest of them, not their sum.
    for (const auto& mode : image.Records) {
        std::size_t size = 0;
        for (const KeyRecord& record : mode) {
            // Keys with any other function add nothing, not even the 6 bytes per key.
            if (record.ButtonFunction != static_cast<std::uint8_t>(ButtonFunction::Macro)) continue;
            for (const MacroEvent& event : record.MacroInfo) {
                // Events stop at the first end marker; a list without one is walked through all
                // its entries.
                if (event.Code == EndOfListCode) break;
                if (IsNamedBasicFunction(event.Code))
                    size += BytesPerBasicFunction;
                else if (ClassOf(event.Code) != MacroEventClass::BasicFunction)
                    size += BytesPerEvent;
            }
            size += BytesPerKey;
        }
        largest = std::max(largest, size);
    }
    return largest;
}

bool ExportProfile(const ProfileDirectory& directory, std::uint32_t index, const std::filesystem::path& file,
                   platform::RegistryStore& store)
{
    if (index >= ProfilesInUse(directory)) return false;
    const ProfileEntry& entry = directory.Entries[index];
    auto image = std::make_unique<ProfileImage>();
    // If the key does not open, nothing is written and the result is false.
    const auto key = platform::OpenKey(SettingsKey, store);
    if (!key) return false;
    ReadImage(*key, entry, *image);
    ProfileLighting lighting;
    // Copies the entry's mode lighting into the std::array form that the file writer takes.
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
    // Capacity is checked before the file is read, so a full directory never opens the file.
    if (ProfilesInUse(directory) >= MaximumProfiles) return std::nullopt;
    const auto contents = ImportProfileFile(file);
    if (!contents) return std::nullopt;

    // The name is the file's stem: "Work.xml" gives "Work", or "Work (1)" when that name is taken.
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
