/*
 * Tests the profile-directory operations against an in-memory registry: naming new profiles and
 * copies, choosing value names, removing entries, and exporting a profile to an XML file and
 * importing it back. Named builds directories from plain name lists. The ProfileFileOperations
 * fixture stores a default image under entry 0, with one macro key and one changed lighting entry,
 * so a round trip has something distinct to carry. The import tests expect the new profile
 * appended at the next index, named after the file, with its image readable from the registry and
 * the file's folder recorded under ProfilePath.
 */
#include "settings/profiles/ProfileOperations.h"

#include "common/RecordBytes.h"
#include "common/RegistryNames.h"
#include "common/SettingsStore.h"
#include "common/Utf16.h"
#include "platform/test/MemoryRegistry.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace q72 {
namespace {

// Returns a directory whose entries hold the given names in order, with value names counted from
// "1"; for example {u"A", u"B"} gives value names "1" and "2" and a ProfileCount of 2.
std::unique_ptr<ProfileDirectory> Named(const std::vector<std::u16string>& names)
{
    auto directory = std::make_unique<ProfileDirectory>();
    for (const auto& name : names) {
        // The slot is taken before ProfileCount is raised on the next line, so each name fills the
        // next free slot.
        ProfileEntry& entry = directory->Entries[directory->ProfileCount];
        WriteTextField(entry.ProfileName, name);
        // Pre-increment, so the first entry's value name is "1", not "0".
        WriteTextFieldUtf8(entry.ValueName, std::to_string(++directory->ProfileCount));
    }
    return directory;
}

TEST(ProfileNames, NewAndCopyTakeTheFirstFreeNumber)
{
    struct Case {
        std::vector<std::u16string> existing;
        std::u16string newName;
        std::u16string copyOfN;
    };
    // Base names take the first free number from 1, and copies take the first free " (n)" suffix;
    // in the fourth case "T 1" is the gap below "T 2", and "N (2)" follows because "N" and "N (1)"
    // are both taken.
    const Case cases[] = {
        {{}, u"T 1", u"N"},
        {{u"T 1"}, u"T 2", u"N"},
        {{u"T 1", u"T 2", u"N"}, u"T 3", u"N (1)"},
        {{u"T 2", u"N", u"N (1)"}, u"T 1", u"N (2)"},
        {{u"t 1", u"n"}, u"T 1", u"N"},  // names compare exactly
    };
    for (const Case& c : cases) {
        const auto directory = Named(c.existing);
        EXPECT_EQ(NewProfileName(*directory, u"T"), c.newName);
        EXPECT_EQ(UniqueCopyName(*directory, u"N"), c.copyOfN);
    }
    // A source name that already ends in a suffix gets a second one instead of having its number
    // raised.
    EXPECT_EQ(UniqueCopyName(*Named({u"N (1)"}), u"N (1)"), u"N (1) (1)");
}

TEST(ProfileValueNames, NewCountsFromTheNewCountAndCopyFromTheOldOne)
{
    struct Case {
        std::vector<const char*> valueNames;
        std::string afterNew;
        std::string afterCopy;
    };
    // New counts up from the raised count and Copy from the old one: for {"1","3"} New starts at
    // 3, finds it taken and gives "4", while Copy starts at 2, which is free.
    const Case cases[] = {
        {{"1", "2"}, "3", "3"},
        {{"1", "3"}, "4", "2"},
        {{"3", "4", "5"}, "6", "6"},
    };
    platform::MemoryRegistry registry;
    // Both operations get a registry in which SettingsKey already exists.
    platform::CreateKey(SettingsKey, registry);
    for (const Case& c : cases) {
        // Every entry is named "N" because only the value names matter here; the value names Named
        // gives are overwritten just below.
        auto directory = Named(std::vector<std::u16string>(c.valueNames.size(), u"N"));
        for (std::size_t i = 0; i < c.valueNames.size(); ++i)
            WriteTextFieldUtf8(directory->Entries[i].ValueName, c.valueNames[i]);
        // The copy is taken before CreateProfile runs, so the copy case still sees the original
        // ProfileCount.
        auto copied = std::make_unique<ProfileDirectory>(*directory);
        const std::uint32_t added = CreateProfile(*directory, u"T", registry);
        EXPECT_EQ(ReadTextFieldUtf8(directory->Entries[added].ValueName), c.afterNew);
        // Copies entry 0 of the untouched directory; the returned index locates the new entry.
        const std::uint32_t copy = CopyProfile(*copied, 0, registry);
        EXPECT_EQ(ReadTextFieldUtf8(copied->Entries[copy].ValueName), c.afterCopy);
    }
}

TEST(ProfileEntries, RemovingMovesTheLaterEntriesDownAndTheSavedRowWithThem)
{
    auto directory = Named({u"A", u"B", u"C", u"D"});
    // Row 3 ("D") is saved, so removing row 1 has to move it down to 2.
    std::int32_t saved = 3;
    RemoveProfileEntry(*directory, 1, saved);
    EXPECT_EQ(directory->ProfileCount, 3u);
    EXPECT_EQ(ReadTextField(directory->Entries[1].ProfileName), u"C");
    EXPECT_EQ(ReadTextField(directory->Entries[3].ProfileName), u"D") << "the vacated slot keeps its bytes";
    EXPECT_EQ(saved, 2);
    // Removing the saved row itself clears it to -1.
    RemoveProfileEntry(*directory, 2, saved);
    EXPECT_EQ(saved, -1);
    // A saved value of -1 stays -1 whatever row is removed.
    RemoveProfileEntry(*directory, 0, saved);
    EXPECT_EQ(saved, -1);
    // With ProfileCount at 1, row 5 is past the used rows.
    RemoveProfileEntry(*directory, 5, saved);
    EXPECT_EQ(directory->ProfileCount, 1u) << "a row not in use removes nothing";
    EXPECT_EQ(ReadTextField(directory->Entries[0].ProfileName), u"C");
}

class ProfileFileOperations : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto image = std::make_unique<ProfileImage>();
        CreateDefaultImage(*image);
        // Settings come from the memory registry before anything is written, so
        // Directory.Entries[0] can name where the image goes.
        ASSERT_TRUE(LoadSettings(*settings, u"Profile", registry));
        // Key 4 of mode 1 becomes a two-event macro whose name holds XML-special characters, which
        // the export and import have to carry through the file unchanged.
        KeyRecord& record = image->Records[1][4];
        record.ButtonFunction = static_cast<std::uint8_t>(ButtonFunction::Macro);
        record.MacroInfo[0] = MacroEvent{0x41, 0, 1};
        record.MacroInfo[1] = MacroEvent{0xFF, 0, 50};
        WriteTextField(record.MacroName, u"a <&> b");
        // A non-default lighting entry, so the memcmp in the import test compares real values and
        // not defaults.
        settings->Directory.Entries[0].ModeLighting[2] = ModeLighting{0x123456, 3, 1, 1, 2, 9};
        auto key = platform::OpenKey(SettingsKey, registry);
        // The image is stored under entry 0 so that ExportProfile has something to read.
        ASSERT_TRUE(key && WriteImage(*key, settings->Directory.Entries[0], *image));
        // Kept as the reference that the imported image is compared against.
        stored = std::move(image);
    }

    // Reads the stored image of the given entry back from the registry; a short read fails the
    // size check.
    std::unique_ptr<ProfileImage> StoredImage(std::uint32_t index)
    {
        auto image = std::make_unique<ProfileImage>();
        const auto key = platform::OpenKey(SettingsKey, registry);
        EXPECT_EQ(ReadImage(*key, settings->Directory.Entries[index], *image), sizeof(ProfileImage));
        return image;
    }

    platform::MemoryRegistry registry;
    std::unique_ptr<SharedSettings> settings = std::make_unique<SharedSettings>();
    std::unique_ptr<ProfileImage> stored;
    test::TemporaryFolder folder;
};

TEST_F(ProfileFileOperations, ExportThenImportAddsAnEqualProfileNamedAfterTheFile)
{
    const auto file = folder.File("Profile 1.xml");
    ASSERT_TRUE(ExportProfile(settings->Directory, 0, file, registry));
    const auto index = ImportProfile(*settings, file, registry);
    ASSERT_EQ(index, 1u);

    const ProfileEntry& entry = settings->Directory.Entries[1];
    EXPECT_EQ(settings->Directory.ProfileCount, 2u);
    // The file stem "Profile 1" with a " (1)" suffix, the form UniqueCopyName gives for a name
    // that is already taken.
    EXPECT_EQ(ReadTextField(entry.ProfileName), u"Profile 1 (1)");
    // "2" matches the raised ProfileCount of 2.
    EXPECT_EQ(ReadTextFieldUtf8(entry.ValueName), "2");
    EXPECT_EQ(std::memcmp(entry.ModeLighting, settings->Directory.Entries[0].ModeLighting, sizeof entry.ModeLighting),
              0);
    const auto imported = StoredImage(1);
    // Only the macro data, macro name and function of each key are compared, not whole records.
    for (std::size_t mode = 0; mode < ModeCount; ++mode)
        for (std::size_t key = 0; key < KeyCount; ++key) {
            const KeyRecord& a = stored->Records[mode][key];
            const KeyRecord& b = imported->Records[mode][key];
            EXPECT_EQ(std::memcmp(a.MacroInfo, b.MacroInfo, sizeof a.MacroInfo), 0) << mode << "," << key;
            EXPECT_EQ(ReadTextField(a.MacroName), ReadTextField(b.MacroName));
            EXPECT_EQ(a.ButtonFunction, b.ButtonFunction);
        }
    const auto folderText = platform::OpenKey(SettingsKey, registry)->ReadString(RegistryValues::ProfilePath);
    ASSERT_TRUE(folderText);
    // Appending "" to the folder path adds a trailing separator, so the stored ProfilePath is
    // expected to end with one.
    EXPECT_EQ(std::filesystem::path(Utf16ToUtf8(*folderText)), folder.Path() / "");
}

TEST_F(ProfileFileOperations, RefusedFileOrFullDirectoryChangesNothing)
{
    const auto wrong = folder.File("wrong.xml");
    // A well-formed PROFILEINFO file that the import is expected to refuse.
    std::ofstream(wrong) << "<?xml version=\"1.0\"?>\r\n<PROFILEINFO><Info>dravoprofile</Info></PROFILEINFO>\r\n";
    // A byte snapshot of the whole directory, so the memcmp below catches any write, including
    // writes to unused slots.
    const auto before = std::make_unique<ProfileDirectory>(settings->Directory);
    EXPECT_FALSE(ImportProfile(*settings, wrong, registry));
    EXPECT_FALSE(ImportProfile(*settings, folder.File("missing.xml"), registry));
    EXPECT_EQ(std::memcmp(before.get(), &settings->Directory, sizeof(ProfileDirectory)), 0);

    const auto file = folder.File("full.xml");
    ASSERT_TRUE(ExportProfile(settings->Directory, 0, file, registry));
    // Forcing the count to the maximum stands in for a full directory: the import must refuse and
    // leave the count as it is.
    settings->Directory.ProfileCount = MaximumProfiles;
    EXPECT_FALSE(ImportProfile(*settings, file, registry));
    EXPECT_EQ(settings->Directory.ProfileCount, MaximumProfiles);
    // MaximumProfiles is one past the highest valid index, so the export is expected to refuse it.
    EXPECT_FALSE(ExportProfile(settings->Directory, MaximumProfiles, file, registry));
}

}  // namespace
}  // namespace q72
