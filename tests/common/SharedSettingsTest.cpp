/*
 * Exercises loading, saving and undoing the shared settings against an in-memory registry, then
 * reads the stored values back through the settings key to check what was written. The fixture
 * owns the registry and a heap-held SharedSettings. Its helpers read a DWORD, a whole
 * ProfileDirectory or one byte of a stored image, and add a profile entry with its image. Each
 * test starts with LoadSettings, which on an empty registry writes a first profile. SaveSettings
 * keeps the previously stored directory and image as undo values, which UndoLastSave brings back.
 * A recording store wraps the memory registry so a test can check which value names a save writes.
 */
#include "common/SharedSettings.h"
#include "common/RecordBytes.h"
#include "common/RegistryNames.h"
#include "common/SettingsStore.h"
#include "platform/test/MemoryRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace q72 {
namespace {

using platform::RegistryType;

class SharedSettingsTest : public ::testing::Test {
protected:
    platform::MemoryRegistry registry;
    std::unique_ptr<SharedSettings> settings = std::make_unique<SharedSettings>();

    // Reopens the settings key on every call, so each helper sees the registry as it stands at
    // that moment.
    platform::RegistryKey Key() { return *platform::CreateKey(SettingsKey, registry); }

    // Gives nullopt when the value is absent or cannot be read as a DWORD, so a test can tell a
    // missing value from a stored zero.
    std::optional<std::uint32_t> Dword(std::string_view name)
    {
        std::uint32_t value = 0;
        if (!Key().ReadDword(name, value)) return std::nullopt;
        return value;
    }
    // A stored value shorter than the struct, or a missing one, fails the expectation, but the
    // freshly made directory is still returned to the caller.
    std::unique_ptr<ProfileDirectory> StoredDirectory(std::string_view name = RegistryValues::Config)
    {
        auto directory = std::make_unique<ProfileDirectory>();
        EXPECT_EQ(Key().ReadInto(name, RegistryType::Binary, WritableBytesOf(*directory)), sizeof(ProfileDirectory));
        return directory;
    }
    // 0xEE marks a missing value or an offset past its end, which keeps it apart from the 0 and 1
    // bytes the tests expect.
    std::uint8_t StoredImageByte(std::string_view name, std::size_t offset)
    {
        const auto value = Key().Query(name);
        return value && value->Data.size() > offset ? value->Data[offset] : 0xEE;
    }
    // Adds a profile named `name` whose image is `valueName`, with a mark in its first record.
    void AddProfile(std::u16string_view name, std::string_view valueName, std::uint8_t mark)
    {
        // Takes the entry at the current count and raises the count, changing only the in-memory
        // directory; the image goes straight to the registry.
        ProfileEntry& entry = settings->Directory.Entries[settings->Directory.ProfileCount++];
        WriteTextField(entry.ProfileName, name);
        WriteTextFieldUtf8(entry.ValueName, valueName);
        auto image = std::make_unique<ProfileImage>();
        // The mark in the first record's ButtonFunction lets a test tell this image from a default
        // one.
        image->Records[0][0].ButtonFunction = mark;
        Key().SetBinary(valueName, BytesOf(*image));
    }
};

// On an empty registry, loading writes one profile named from the base name plus " 1", stored
// under value name "1", with zeroed lighting and an image whose records carry button IDs 0, 1 and
// so on in order. Loading ends with a save, so the undo values already hold that same first state
// and OldProfile is 0.
TEST_F(SharedSettingsTest, FirstRunWritesOneUnlitProfileAndTheUndoValuesOfItsClosingSave)
{
    ASSERT_TRUE(LoadSettings(*settings, u"Profile", registry));

    const auto directory = StoredDirectory();
    EXPECT_EQ(directory->ProfileCount, 1u);
    EXPECT_EQ(ReadTextField(directory->Entries[0].ProfileName), u"Profile 1");
    EXPECT_EQ(ReadTextFieldUtf8(directory->Entries[0].ValueName), "1");
    EXPECT_EQ(directory->Entries[0].ModeLighting[2].color, 0);
    EXPECT_EQ(directory->Entries[0].ModeLighting[2].PulseSpeed, 0);
    EXPECT_EQ(StoredImageByte("1", 0), 0);                  // ButtonID of G1
    EXPECT_EQ(StoredImageByte("1", sizeof(KeyRecord)), 1);  // ButtonID of G2
    EXPECT_EQ(Dword(RegistryValues::OldProfile), 0u);
    EXPECT_EQ(StoredDirectory(RegistryValues::PreConfig)->ProfileCount, 1u);
    EXPECT_EQ(StoredImageByte(RegistryValues::PreGKeyInfo, sizeof(KeyRecord)), 1);
}

// With only one profile stored, profile index 1 is out of range, and so is mode 3; the reload
// falls back to index 0 for each.
TEST_F(SharedSettingsTest, OutOfRangeSelectionLoadsAsTheFirstProfileAndMode)
{
    ASSERT_TRUE(LoadSettings(*settings, u"P", registry));
    Key().SetDword(RegistryValues::CurrentProfile, 1);  // only one profile
    Key().SetDword(RegistryValues::CurrentMode, 3);
    ASSERT_TRUE(LoadSettings(*settings, u"P", registry));
    EXPECT_EQ(settings->CurrentProfile, 0u);
    EXPECT_EQ(settings->CurrentMode, 0u);
}

// Trace: the first save stores both images with profile 0 current. Switching to profile 1 and
// saving again leaves OldProfile at 0, and byte 1 of image "2" (the first record's ButtonFunction)
// becomes 0x32. Undo then brings back profile 0 as current, together with its image.
TEST_F(SharedSettingsTest, SaveKeepsTheStoredStateAsUndoAndUndoBringsItBack)
{
    ASSERT_TRUE(LoadSettings(*settings, u"P", registry));
    AddProfile(u"Second", "2", 0x31);
    ASSERT_TRUE(SaveSettings(*settings, registry));

    // Switch to the second profile and change its image.
    settings->CurrentProfile = 1;
    // Changing CurrentProfile alone leaves Image as it was; LoadProfileImage reads the chosen
    // entry's image into it.
    LoadProfileImage(*settings, registry);
    EXPECT_EQ(settings->Image.Records[0][0].ButtonFunction, 0x31);
    settings->Image.Records[0][0].ButtonFunction = 0x32;
    ASSERT_TRUE(SaveSettings(*settings, registry));
    EXPECT_EQ(Dword(RegistryValues::OldProfile), 0u);
    EXPECT_EQ(StoredImageByte("2", 1), 0x32);

    // The undo values hold profile 0 and its image, which is what undo restores.
    const std::uint32_t changes = UndoLastSave(*settings, registry);
    EXPECT_EQ(changes, std::uint32_t{UndoChangedProfile});
    EXPECT_EQ(settings->CurrentProfile, 0u);
    // ButtonID 1 in the second record and a zero ButtonFunction show that profile 0's default
    // image came back, not the marked image of profile 2.
    EXPECT_EQ(settings->Image.Records[0][1].ButtonID, 1);
    EXPECT_EQ(settings->Image.Records[0][0].ButtonFunction, 0);
}

// A store that keeps the names of the values written to it.
class WriteRecordingRegistry final : public platform::RegistryStore {
public:
    // Value names in SetValue call order, repeats included; tests clear it just before the step
    // they check.
    std::vector<std::string> Written;

    bool KeyExists(const platform::RegistryKeyPath& key) override { return store_.KeyExists(key); }
    bool CreateKey(const platform::RegistryKeyPath& key) override { return store_.CreateKey(key); }
    std::optional<platform::RegistryValue> QueryValue(const platform::RegistryKeyPath& key,
                                                      std::string_view name) override
    {
        return store_.QueryValue(key, name);
    }
    bool SetValue(const platform::RegistryKeyPath& key, std::string_view name, RegistryType type,
                  std::span<const std::uint8_t> data) override
    {
        // The name is recorded before the call is forwarded, so a write that fails is still
        // listed.
        Written.emplace_back(name);
        return store_.SetValue(key, name, type, data);
    }
    bool DeleteValue(const platform::RegistryKeyPath& key, std::string_view name) override
    {
        return store_.DeleteValue(key, name);
    }
    bool DeleteKey(const platform::RegistryKeyPath& key) override { return store_.DeleteKey(key); }
    std::vector<std::string> ValueNames(const platform::RegistryKeyPath& key) override
    {
        return store_.ValueNames(key);
    }
    std::vector<std::string> SubkeyNames(const platform::RegistryKeyPath& key) override
    {
        return store_.SubkeyNames(key);
    }

private:
    // Every call except SetValue goes to this registry unchanged.
    platform::MemoryRegistry store_;
};

// Trace: after the first load, a lighting change writes only Config, because the image is
// unchanged and the undo values already match the stored state. The key change then writes image
// "1" and PreConfig, which takes the Config stored before the lighting change. The undo image
// value is not rewritten, because it already equals the image that was stored before.
TEST(SharedSettingsSave, WritesOnlyTheValuesThatChangeAndUndoStillBringsBackTheStateBefore)
{
    WriteRecordingRegistry store;
    auto settings = std::make_unique<SharedSettings>();
    ASSERT_TRUE(LoadSettings(*settings, u"P", store));

    // A lighting change: the directory changes, the profile's image does not.
    store.Written.clear();
    settings->Directory.Entries[0].ModeLighting[0].color = 0x123456;
    ASSERT_TRUE(SaveSettings(*settings, store));
    EXPECT_EQ(store.Written, std::vector<std::string>{std::string(RegistryValues::Config)});

    // A key change: the image and the undo copy of the directory before the lighting change.
    store.Written.clear();
    settings->Image.Records[0][0].ButtonFunction = 0x31;
    ASSERT_TRUE(SaveSettings(*settings, store));
    EXPECT_EQ(store.Written, (std::vector<std::string>{"1", std::string(RegistryValues::PreConfig)}));

    // Undo brings back the image from before the key change but keeps the lighting change, because
    // that change was already stored before the last save.
    UndoLastSave(*settings, store);
    EXPECT_EQ(settings->Image.Records[0][0].ButtonFunction, 0);
    EXPECT_EQ(settings->Directory.Entries[0].ModeLighting[0].color, 0x123456);

    // Once the stored state and its undo copy are both the state saved, saving it writes nothing.
    ASSERT_TRUE(SaveSettings(*settings, store));
    // The save above writes the restored state, and this one brings the undo copy level with it,
    // so the next save has nothing left to write.
    ASSERT_TRUE(SaveSettings(*settings, store));
    store.Written.clear();
    ASSERT_TRUE(SaveSettings(*settings, store));
    EXPECT_TRUE(store.Written.empty());
}

// UndoRenamedProfile is reported when the undo directory has the same profile count but a
// different name. After a third profile is added the count differs, so undo returns 0 while still
// bringing the count back to 2.
TEST_F(SharedSettingsTest, UndoReportsARenameOnlyWhenTheCountIsUnchanged)
{
    ASSERT_TRUE(LoadSettings(*settings, u"P", registry));
    AddProfile(u"Second", "2", 0);
    ASSERT_TRUE(SaveSettings(*settings, registry));

    WriteTextField(settings->Directory.Entries[1].ProfileName, u"Renamed");
    ASSERT_TRUE(SaveSettings(*settings, registry));
    EXPECT_EQ(UndoLastSave(*settings, registry), std::uint32_t{UndoRenamedProfile});
    EXPECT_EQ(ReadTextField(settings->Directory.Entries[1].ProfileName), u"Second");

    // Makes the renamed-back state the stored one, so the next save's undo copy holds two
    // profiles.
    ASSERT_TRUE(SaveSettings(*settings, registry));
    AddProfile(u"Third", "3", 0);
    ASSERT_TRUE(SaveSettings(*settings, registry));
    EXPECT_EQ(UndoLastSave(*settings, registry), 0u);
    EXPECT_EQ(settings->Directory.ProfileCount, 2u);
}

// Value names that clash with the settings' own values, matched regardless of case as the mixed
// spellings show, are kept in the directory but are not used as image values: reading gives 0
// bytes and writing fails.
TEST_F(SharedSettingsTest, AnEntryNamingAReservedValueHasNoImageToReadOrWrite)
{
    ASSERT_TRUE(LoadSettings(*settings, u"P", registry));
    for (const std::string_view reserved : {"config", "CurrentProfile", "PRECONFIG", "pregkeyinfo", "Display"}) {
        SCOPED_TRACE(std::string(reserved));
        EXPECT_TRUE(IsReservedValueName(reserved));
        WriteTextFieldUtf8(settings->Directory.Entries[0].ValueName, reserved);
        // The save as a whole still succeeds although the current entry's value name is reserved.
        ASSERT_TRUE(SaveSettings(*settings, registry));
        // The directory reloads whole; the entry keeps its name but reads no image.
        EXPECT_EQ(StoredDirectory()->ProfileCount, 1u);
        ASSERT_TRUE(LoadSettings(*settings, u"P", registry));
        EXPECT_EQ(FirstEntryWithReservedName(settings->Directory), std::optional<std::size_t>(0));
        EXPECT_EQ(ReadImage(Key(), settings->CurrentEntry(), settings->Image), 0u);
        auto key = Key();
        EXPECT_FALSE(WriteImage(key, settings->CurrentEntry(), settings->Image));
    }
    EXPECT_FALSE(IsReservedValueName("1"));
    // Matching is on the whole name, so a longer name that begins with a reserved one is free to
    // use.
    EXPECT_FALSE(IsReservedValueName("configs"));
}

// The candidate starts at ProfileCount and counts up past names held by entries below the count.
// With count 2 and names "1" and "3", "2" is free. With count 3, "3" is taken, giving "4". With
// count 1, "1" is taken, giving "2".
TEST_F(SharedSettingsTest, ANewValueNameCountsUpFromTheProfileCountPastNamesInUse)
{
    ASSERT_TRUE(LoadSettings(*settings, u"P", registry));
    AddProfile(u"B", "3", 0);
    EXPECT_EQ(AllocateValueName(settings->Directory), "2");
    settings->Directory.ProfileCount = 3;  // a new entry, still without a name
    EXPECT_EQ(AllocateValueName(settings->Directory), "4");
    settings->Directory.ProfileCount = 1;  // entries past the count do not hold their names
    EXPECT_EQ(AllocateValueName(settings->Directory), "2");
}

}  // namespace
}  // namespace q72
