// A profile's life on the user's desktop: made, named and linked to a program
// on the Manage-profile page, switched to by the device host when that program
// comes to the front, and kept through an export, a delete and an import.

#include "tests/e2e/Desktop.h"

#include "common/RegistryNames.h"
#include "common/SettingsStore.h"
#include "common/Utf16.h"
#include "platform/Registry.h"
#include "platform/ui/Picture.h"
#include "settings/profiles/ManageProfileControls.h"
#include "tests/e2e/ScreenCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace q72::test {
namespace {

using ProfileJourneys = Desktop;
using namespace std::chrono_literals;

constexpr std::string_view DisplayTitle = "VelmoraOSDMain";

std::uint32_t StoredCurrentProfile()
{
    std::uint32_t current = 0xFFFFFFFF;
    if (const auto key = platform::OpenKey(SettingsKey)) key->ReadDword(RegistryValues::CurrentProfile, current);
    return current;
}

// The bytes of the registry value that holds a profile's image, as stored.
std::vector<std::uint8_t> StoredImageBytes(const ProfileEntry& entry)
{
    const auto key = platform::OpenKey(SettingsKey);
    const auto name = ImageValueName(entry);
    if (!key || !name) return {};
    const auto value = key->Query(*name);
    return value ? value->Data : std::vector<std::uint8_t>{};
}

// Where a profile's name shows in the list, on the page (the list is not scrolled).
ui::Rect NameCell(int row)
{
    const ui::Rect list = ManageProfileControls::ListArea;
    const int* widths = ManageProfileControls::ColumnWidths;
    constexpr int RowHeight = ManageProfileControls::RowHeight;
    return ui::Rect::FromSize(list.left + widths[0], list.top + row * RowHeight, widths[1], RowHeight);
}

ui::Point Middle(const ui::Rect& area)
{
    return {(area.left + area.right) / 2, (area.top + area.bottom) / 2};
}

TEST_F(ProfileJourneys, ALinkedProgramBroughtToTheFrontSwitchesToItsProfileWhichSurvivesExportAndImport)
{
    const std::string program = std::filesystem::path(TYPING_TARGET_PATH).filename().string();
    const std::filesystem::path exported = folder_ + "/Racing.xml";

    ASSERT_TRUE(OpenSettings());
    Click(*OnHostWindow(u"TAB_PROFILE"));
    ASSERT_TRUE(SettledScreen()) << "the Manage-profile page is drawn";

    // New: a second profile, made current.
    Click(*OnPage(u"MANAGEPROFILE", u"BTN_NEW"));
    ASSERT_TRUE(Eventually([] { return StoredDirectory().ProfileCount == 2 && StoredCurrentProfile() == 1; }))
        << "New stores a second profile and makes it current";
    const std::vector<std::uint8_t> createdImage = StoredImageBytes(StoredDirectory().Entries[1]);
    ASSERT_EQ(createdImage.size(), sizeof(ProfileImage)) << "the new profile's image is stored";

    // Renamed in place: a double-click on its name opens the editor over it (the
    // pointer rests there first, so that only the editor changes the cell), the
    // new name typed, Enter.
    const ui::Point corner = *OnPageAt({0, 0});
    const ui::Rect cell = NameCell(1).Offset(corner.x, corner.y);
    MovePointer(Middle(cell));
    const auto unedited = SettledScreen();
    ASSERT_TRUE(unedited);
    DoubleClick(Middle(cell));
    ASSERT_TRUE(Eventually([&] {
        const auto now = CaptureScreen(DisplayName());
        return now && !SameArea(*unedited, *now, cell);
    })) << "the name's editor opens";
    Type("Racing");
    PressKey("Return");
    ASSERT_TRUE(Eventually([] { return ReadTextFieldUtf8(StoredDirectory().Entries[1].ProfileName) == "Racing"; }))
        << "the name typed in the list is stored; it is "
        << ReadTextFieldUtf8(StoredDirectory().Entries[1].ProfileName);

    // Linked to the test's own program through the profile menu's Link program.
    Click(Middle(cell), 3);
    std::optional<ui::Rect> menu;
    ASSERT_TRUE(Eventually([&] { return (menu = WindowArea("CBmpMenu")).has_value(); })) << "the profile menu opens";
    constexpr int MenuRowHeight = 29, LinkProgramRow = 3;
    Click({menu->left + menu->Width() / 2, menu->top + LinkProgramRow * MenuRowHeight + MenuRowHeight / 2});
    ASSERT_TRUE(ChooseFile("Open", TYPING_TARGET_PATH)) << "the link-program dialog takes the program";
    ASSERT_TRUE(Eventually([&] { return ReadTextFieldUtf8(StoredDirectory().Entries[1].ProgramPath) == program; }))
        << "the profile is linked to " << program << "; it links "
        << ReadTextFieldUtf8(StoredDirectory().Entries[1].ProgramPath);

    // The first profile chosen again, and the on-screen display switched on.
    Click(Middle(NameCell(0).Offset(corner.x, corner.y)));
    ASSERT_TRUE(Eventually([] { return StoredCurrentProfile() == 0; })) << "a click on the first row makes it current";
    Click(*OnPage(u"MANAGEPROFILE", u"BTN_ENABLEOSD"));
    ASSERT_TRUE(Eventually([] { return StoredDirectory().OsdEnabled == 1; })) << "the OSD switch is stored";
    LetTheDeviceHostReload();
    ASSERT_FALSE(WindowArea(DisplayTitle)) << "no notice shows before the switch";
    const auto before = CaptureScreen(DisplayName());
    ASSERT_TRUE(before);

    // The linked program comes to the front: the device host switches to its
    // profile within its 2 s watch and the display shows the notice.
    FocusTypingTarget();
    EXPECT_TRUE(Eventually([] { return StoredCurrentProfile() == 1; }, 20s))
        << "the device host makes the linked profile current; current is " << StoredCurrentProfile();
    std::optional<ui::Bitmap> notice;
    EXPECT_TRUE(Eventually(
        [&] {
            const auto area = WindowArea(DisplayTitle);
            notice = area ? CaptureScreen(DisplayName()) : std::nullopt;
            return notice && !SameArea(*before, *notice, *area);
        },
        20s))
        << "the on-screen display shows the switch";
    if (notice) {
        std::filesystem::create_directories(TOUR_FOLDER);
        EXPECT_TRUE(ui::SavePng(*notice, std::string(TOUR_FOLDER) + "/osd-profile-switch.png"));
    }
    // The display switched off again: a notice lies over the page's buttons
    // for its two seconds and takes the clicks meant for them.
    Click(*OnPage(u"MANAGEPROFILE", u"BTN_ENABLEOSD"));
    ASSERT_TRUE(Eventually([] { return StoredDirectory().OsdEnabled == 0; })) << "the OSD switch is stored off";
    ASSERT_TRUE(Eventually([&] { return !WindowArea(DisplayTitle); })) << "the notice goes after its time";

    // The settings window follows the switch: a key assigned on the Assign-keys
    // page now lands in the linked profile's image.
    Click(*OnHostWindow(u"TAB_ASSIGN"));
    Click(*OnPage(u"ASSIGNKEYS", u"GKEY_3"));
    Click(*OnPage(u"ASSIGNKEYS", u"ADVANCED"));
    ChooseFromPaneMenu(u"ADVANCEDOPTION", u"BASIC", 0);  // Copy
    Click(*OnPane(u"ADVANCEDOPTION", u"ADDBASIC"));
    ASSERT_TRUE(Eventually([&] { return StoredImageBytes(StoredDirectory().Entries[1]) != createdImage; }))
        << "G3's assignment is stored in the linked profile";
    const ProfileEntry linked = StoredDirectory().Entries[1];
    const std::vector<std::uint8_t> linkedImage = StoredImageBytes(linked);

    // Export, delete and import it again.
    Click(*OnHostWindow(u"TAB_PROFILE"));
    ASSERT_TRUE(SettledScreen());
    Click(*OnPage(u"MANAGEPROFILE", u"BTN_EXPORT"));
    ASSERT_TRUE(ChooseFile("Save As", exported.string())) << "the export dialog takes the file name";
    ASSERT_TRUE(Eventually([&] { return FileText(exported).ends_with("</PROFILEINFO>\r\n"); }))
        << "the profile file is written:\n"
        << FileText(exported).substr(0, 200);

    Click(*OnPage(u"MANAGEPROFILE", u"BTN_DELETE"));
    ASSERT_TRUE(AnswerWarning(u"WARNDLG2", u"BTN_OK")) << "Delete asks first";
    ASSERT_TRUE(Eventually([] { return StoredDirectory().ProfileCount == 1 && StoredCurrentProfile() == 0; }))
        << "the profile is deleted";

    Click(*OnPage(u"MANAGEPROFILE", u"BTN_IMPORT"));
    ASSERT_TRUE(ChooseFile("Open", exported.string())) << "the import dialog takes the file";
    ASSERT_TRUE(Eventually([] { return StoredDirectory().ProfileCount == 2 && StoredCurrentProfile() == 1; }))
        << "the import adds a profile and makes it current";
    const ProfileEntry imported = StoredDirectory().Entries[1];
    EXPECT_EQ(ReadTextFieldUtf8(imported.ProfileName), "Racing") << "an imported profile is named after its file";
    EXPECT_EQ(std::memcmp(imported.ModeLighting, linked.ModeLighting, sizeof linked.ModeLighting), 0)
        << "the lighting of its modes comes back";
    const std::vector<std::uint8_t> importedImage = StoredImageBytes(imported);
    EXPECT_EQ(importedImage.size(), linkedImage.size());
    EXPECT_TRUE(importedImage == linkedImage) << "the stored image comes back byte for byte";
}

}  // namespace
}  // namespace q72::test
