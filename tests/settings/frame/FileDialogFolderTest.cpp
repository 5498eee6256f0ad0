/*
 * Tests the folder a file dialog opens in, kept separately for each kind of file under the
 * settings key. If nothing usable is remembered, a folder named after the kind is made inside the
 * user data folder. Remembering a chosen file stores only its folder, and only when the settings
 * key already exists.
 */
#include "settings/frame/FileDialogFolder.h"

#include "common/RegistryNames.h"
#include "platform/test/MemoryRegistry.h"
#include "tests/settings/frame/TestInstall.h"

#include <gtest/gtest.h>

namespace q72 {
namespace {

TEST(FileDialogFolder, IsTheLastChosenFolderElseOneMadeInTheUserDataFolder)
{
    test::ScopedDataHome home;
    platform::MemoryRegistry store;
    // Without the settings key, there is no folder to give and nothing is stored.
    EXPECT_EQ(FileDialogFolder(RegistryValues::ProfilePath, u"Profile", store), "") << "no settings key";
    RememberFileDialogFolder(RegistryValues::ProfilePath, "/home/u/p.xml", store);
    EXPECT_TRUE(store.ValueNames(*platform::RegistryKeyPath::Parse(SettingsKey)).empty())
        << "the key is not made for it";

    auto key = platform::CreateKey(SettingsKey, store);
    ASSERT_TRUE(key);
    const auto fallback = home.Path() / "Velmora Software" / "Q72 keyboard" / "Macro";
    EXPECT_EQ(FileDialogFolder(RegistryValues::GKeyPath, u"Macro", store), fallback);
    // The fallback is created on disk, not only named.
    EXPECT_TRUE(std::filesystem::is_directory(fallback));

    RememberFileDialogFolder(RegistryValues::GKeyPath, "/home/u/macros/g3.xml", store);
    // The file name is dropped and the folder keeps its trailing slash.
    EXPECT_EQ(key->ReadString(RegistryValues::GKeyPath), u"/home/u/macros/");
    EXPECT_EQ(FileDialogFolder(RegistryValues::GKeyPath, u"Macro", store), "/home/u/macros/");
    EXPECT_EQ(FileDialogFolder(RegistryValues::ProfilePath, u"Profile", store),
              home.Path() / "Velmora Software" / "Q72 keyboard" / "Profile")
        << "each kind keeps its own folder";

    // 1 + 259 = 260 units is too long, so the fallback is used instead. An empty value also falls
    // back.
    key->SetString(RegistryValues::GKeyPath, u"/" + std::u16string(259, u'x'));
    EXPECT_EQ(FileDialogFolder(RegistryValues::GKeyPath, u"Macro", store), fallback) << "longer than a path may be";
    key->SetString(RegistryValues::GKeyPath, u"");
    EXPECT_EQ(FileDialogFolder(RegistryValues::GKeyPath, u"Macro", store), fallback);
}

}  // namespace
}  // namespace q72
