// The data files the build installs, read through the plug-in's own look-ups.
#include "common/Utf16.h"
#include "settings/frame/KeyNames.h"
#include "settings/frame/SkinPictures.h"

#include <gtest/gtest.h>

namespace q72 {
namespace {

// Every one of the five state pictures of the Assign Keys page is 860 by 520.
TEST(InstalledData, EveryPageSkinEntryCutsALookFromItsPage)
{
    DataFiles files{std::filesystem::path(Q72_INSTALL_FOLDER)};
    const SkinStatePictures page = LoadSkinStatePictures(
        files, u"Assign Keys",
        {SkinState::Normal, SkinState::Over, SkinState::Down, SkinState::Disable, SkinState::Setted});
    for (const auto& picture : page.States) ASSERT_EQ(picture.GetSize(), (ui::Size{860, 520}));

    // Each of GKEY_1 to GKEY_18 must name an entry, and its cut pictures are right minus left wide
    // and bottom minus top high.
    for (int key = 1; key <= 18; ++key) {
        const SkinEntry entry = files.LoadParsedSkinEntry(u"ASSIGNKEYS", u"GKEY_" + Utf8ToUtf16(std::to_string(key)));
        EXPECT_FALSE(entry.Name.empty()) << key;
        const SkinStatePictures looks = CutSkinStatePictures(page, entry);
        for (const auto& look : looks.States)
            EXPECT_EQ(look.GetSize(), (ui::Size{entry.Right - entry.Left, entry.Bottom - entry.Top})) << key;
    }
    // The installed skin sets a font size of 16.
    EXPECT_EQ(files.SkinFontSize(), 16);
}

TEST(InstalledData, NamesKeysAndFunctions)
{
    DataFiles files{std::filesystem::path(Q72_INSTALL_FOLDER)};
    const auto layout = platform::CreateUsKeyboardLayout();
    // With the US layout, Esc and letters get their names, and the function codes 193 and 211 get
    // their texts from String.xml.
    EXPECT_EQ(KeyDisplayName(files, *layout, 0x1B), u"Esc");
    EXPECT_EQ(KeyDisplayName(files, *layout, 0x41), u"A");
    EXPECT_EQ(KeyDisplayName(files, *layout, 193), u"Cut");
    EXPECT_EQ(KeyDisplayName(files, *layout, 211), u"Run command");
    EXPECT_FALSE(files.LoadText(u"AssignKeys", u"warn_7").empty());
}

}  // namespace
}  // namespace q72
