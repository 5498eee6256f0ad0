/*
 * Tests where the plug-in finds its files: the install folder named in the machine settings, the
 * per-user data folder, and the texts and skin entries read from String.xml and skin.xml.
 * TestInstall writes XML documents into a scratch install, and Open returns a DataFiles that reads
 * them. Every path a DataFiles names is built from its install folder.
 */
#include "settings/frame/DataFiles.h"

#include "common/RegistryNames.h"
#include "platform/test/MemoryRegistry.h"
#include "settings/frame/InstallFolder.h"
#include "tests/settings/frame/TestInstall.h"

#include <gtest/gtest.h>

namespace q72 {
namespace {

using test::TestInstall;

TEST(InstallFolder, IsTheMachineKeysPathWhenItFitsThePathBuffer)
{
    platform::MemoryRegistry store;
    // A missing key, a missing value, an overlong path and a wrongly typed value all give the same
    // empty path.
    EXPECT_EQ(InstallFolder(store), "") << "no machine key";
    auto key = platform::CreateKey(MachineSettingsKey, store);
    ASSERT_TRUE(key);
    EXPECT_EQ(InstallFolder(store), "") << "no Path value";

    key->SetString(RegistryValues::Path, u"/opt/Velmora Q72");
    EXPECT_EQ(InstallFolder(store), "/opt/Velmora Q72");
    key->SetString(RegistryValues::Path, u"/opt/" + std::u16string(254, u'q'));  // 259 units and the terminator
    EXPECT_EQ(InstallFolder(store).string().size(), 259u);
    // "/opt/" is 5 units, so 5 + 255 = 260 units no longer fits, and the result is empty.
    key->SetString(RegistryValues::Path, u"/opt/" + std::u16string(255, u'q'));
    EXPECT_EQ(InstallFolder(store), "");
    key->SetDword(RegistryValues::Path, 7);
    EXPECT_EQ(InstallFolder(store), "") << "not a string";
}

TEST(UserDataFolder, IsMadeBelowTheApplicationDataFolder)
{
    // ScopedDataHome points the application data folder at a scratch folder. UserDataFolder
    // creates its folder there.
    test::ScopedDataHome data;
    const std::filesystem::path folder = UserDataFolder();
    EXPECT_EQ(folder, data.Path() / "Velmora Software" / "Q72 keyboard");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST(DataFiles, LooksUpTextsAndSkinEntriesBySectionAndKey)
{
    TestInstall install;
    install.WriteXml("String.xml", "STRINGS",
                     "<AssignKeys><warn_1>Full &amp; done</warn_1><Key_Str>Key:</Key_Str></AssignKeys>"
                     "<ManageProfile><Profile>Profile</Profile>"
                     // A section nested in itself is searched when the outer one lacks the key.
                     "<ManageProfile><None>Not assigned</None></ManageProfile></ManageProfile>");
    install.WriteXml("skin.xml", "SKIN",
                     "<GLOBAL><FONT_SIZE>18</FONT_SIZE><TIP>Q72</TIP></GLOBAL>"
                     "<ASSIGNKEYS><BTN_OK>ID_OK,10,20,110,50,Arial,FALSE</BTN_OK></ASSIGNKEYS>");
    DataFiles files = install.Open();

    // Entities are decoded, so "&amp;" reads as "&".
    EXPECT_EQ(files.LoadText(u"AssignKeys", u"warn_1"), u"Full & done");
    EXPECT_EQ(files.LoadText(u"AssignKeys", u"Key_Str"), u"Key:");
    // Found in the inner ManageProfile, because the outer section has no None key.
    EXPECT_EQ(files.LoadText(u"ManageProfile", u"None"), u"Not assigned");
    EXPECT_EQ(files.LoadText(u"AssignKeys", u"no_such_key"), u"");
    EXPECT_EQ(files.LoadText(u"NoSuchSection", u"warn_1"), u"");
    EXPECT_EQ(files.LoadText(u"assignkeys", u"warn_1"), u"") << "names match with their case";
    // Each call starts afresh, so an earlier miss does not move a later look-up.
    EXPECT_EQ(files.LoadText(u"AssignKeys", u"warn_1"), u"Full & done");

    // The comma list is split into a name, four coordinates, a font and a flag, where "FALSE"
    // becomes false.
    EXPECT_EQ(files.LoadParsedSkinEntry(u"ASSIGNKEYS", u"BTN_OK"),
              (SkinEntry{u"ID_OK", 10, 20, 110, 50, u"Arial", false}));
    EXPECT_EQ(files.LoadSkinEntry(u"GLOBAL", u"TIP"), u"Q72");
    // Read from FONT_SIZE in the skin's GLOBAL section.
    EXPECT_EQ(files.SkinFontSize(), 18);
    EXPECT_EQ(files.LoadText(u"GLOBAL", u"TIP"), u"") << "texts and skin are separate documents";
}

TEST(DataFiles, PlacesEveryFileInTheInstallFolder)
{
    const DataFiles files(std::filesystem::path("/opt/q72"));
    // Skins sit in a skins folder, and the key table sits directly in the install folder.
    EXPECT_EQ(files.SkinsFolder(), std::filesystem::path("/opt/q72/skins"));
    EXPECT_EQ(files.TablePath(), std::filesystem::path("/opt/q72/table.xml"));
    EXPECT_EQ(files.SkinPicturePath(u"Assign Keys_normal.jpg"),
              std::filesystem::path("/opt/q72/skins/Assign Keys_normal.jpg"));

    // Not installed: no file is named at all, rather than one in the working folder.
    const DataFiles nowhere{std::filesystem::path()};
    // An empty install folder gives empty paths rather than relative ones.
    EXPECT_TRUE(nowhere.SkinsFolder().empty());
    EXPECT_TRUE(nowhere.TablePath().empty());
    EXPECT_TRUE(nowhere.SkinPicturePath(u"arrow1.png").empty());
}

}  // namespace
}  // namespace q72
