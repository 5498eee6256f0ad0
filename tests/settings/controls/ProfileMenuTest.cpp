/*
 * Tests CProfileMenu, a skinned popup that lists the names held in a ProfileDirectory and reports
 * a click to its owner window. The fixture writes a plain 196 × 602 menu picture into the skin
 * folder, and AddProfiles fills the directory before each test opens a menu. Each test then opens
 * the menu at MenuAt and pumps messages so layout and painting finish. It then checks the frame's
 * size, the scroll bar, how the menu closes and the message the owner receives.
 */
#include "MenuTestSupport.h"

#include "common/Utf16.h"
#include "platform/VirtualKeys.h"
#include "settings/controls/CProfileMenu.h"
#include "settings/controls/ControlMessages.h"

#include <memory>

namespace q72::test {
namespace {

using ui::Point;
using ui::Rect;

// Screen position passed to Open; every click point below is offset from it.
constexpr Point MenuAt{300, 0};

class ProfileMenuTest : public SkinnedPopupTest {
protected:
    void SetUp() override
    {
        SkinnedPopupTest::SetUp();
        // The picture's width of 196 becomes the menu's width, and its height of 602 is the
        // tallest the menu grows: 31 profiles end at exactly 602.
        WritePicture("Profile_Menu.bmp", {196, 602}, ui::Colour::Rgb(30, 30, 30));
        directory = std::make_unique<ProfileDirectory>();
    }
    // Names the first count entries "Profile 1" to "Profile count" and sets ProfileCount to match,
    // so count must not exceed the directory's entries.
    void AddProfiles(int count)
    {
        for (int i = 0; i < count; ++i) {
            WriteTextField(directory->Entries[i].ProfileName, u"Profile " + Utf8ToUtf16(std::to_string(i + 1)));
        }
        directory->ProfileCount = static_cast<std::uint32_t>(count);
    }

    // Open takes the directory by reference, so it must outlive each menu a test opens.
    std::unique_ptr<ProfileDirectory> directory;
};

TEST_F(ProfileMenuTest, ListsEveryProfileInOrderAndTellsTheOwnerTheOneSelected)
{
    AddProfiles(3);
    CProfileMenu menu(Files(), owner.Handle());
    ASSERT_TRUE(menu.Open(*directory, MenuAt));
    ui::PumpMessages();
    // Three rows of 20 pixels give a menu 62 tall.
    EXPECT_EQ(menu.WindowRect(), Rect::FromSize(MenuAt.x, MenuAt.y, 196, 62));
    // The list leaves column 195 and row 61 free, and the frame lines are drawn there.
    EXPECT_EQ(menu.List().WindowRect(), (Rect{1, 0, 195, 61}));
    ASSERT_EQ(menu.List().Count(), 3);
    EXPECT_EQ(menu.List().GetItemText(2), u"Profile 3");
    EXPECT_FALSE(menu.List().ScrollBarShown());
    // The frame lines along the bottom and the right edge.
    EXPECT_EQ(menu.BackBuffer().ColourAt(50, 61), CProfileMenu::LineColour);
    EXPECT_EQ(menu.BackBuffer().ColourAt(195, 30), CProfileMenu::LineColour);

    // Rows are 20 pixels tall, so y = 2 × 20 + 10 = 50 is the middle of the third row.
    screen->Click({MenuAt.x + 50, MenuAt.y + 2 * 20 + 10});
    const auto chosen = Received(ProfileChosenMessage);
    ASSERT_EQ(chosen.size(), 1u);
    // W carries the zero-based row, so 2 means "Profile 3"; L carries nothing.
    EXPECT_EQ(chosen[0].W, 2u);
    EXPECT_EQ(chosen[0].L, 0);
    // The selected row is painted in the frame line's colour.
    EXPECT_EQ(menu.BackBuffer().ColourAt(50, 2 * 20 + 10), CProfileMenu::LineColour) << "the selection colour";
}

TEST_F(ProfileMenuTest, MoreThanThirtyProfilesScrollWithTheArrows)
{
    AddProfiles(31);
    CProfileMenu menu(Files(), owner.Handle());
    ASSERT_TRUE(menu.Open(*directory, MenuAt));
    ui::PumpMessages();
    const Rect list = menu.List().WindowRect();
    // Thirty 20-pixel rows plus the one-pixel bottom line fill 601, and the menu stays at the
    // picture's 602.
    EXPECT_EQ(list.Height(), 601);
    EXPECT_EQ(menu.WindowRect().Height(), 602);
    ASSERT_TRUE(menu.List().ScrollBarShown());
    ASSERT_EQ(menu.List().TopIndex(), 0);

    // The scroll bar's arrows lie at the ends of the list's right edge.
    const Point downArrow{MenuAt.x + list.right - 5, MenuAt.y + list.bottom - 5};
    // The up arrow sits 5 pixels in from the list's top-right corner, mirroring the down arrow at
    // the bottom.
    const Point upArrow{MenuAt.x + list.right - 5, MenuAt.y + 5};
    // Two clicks, but with 31 rows and 30 visible the top index can only reach 1.
    screen->Click(downArrow);
    screen->Click(downArrow);
    ui::PumpMessages();
    EXPECT_EQ(menu.List().TopIndex(), 1) << "31 rows with 30 shown scroll by one at most";
    // With row 1 on top, row 30 sits in the 30th slot: 29 × 20 + 20 = 600 in list coordinates.
    EXPECT_EQ(menu.List().GetItemRect(30).bottom, 600) << "the last profile in view";
    screen->Click(upArrow);
    ui::PumpMessages();
    EXPECT_EQ(menu.List().TopIndex(), 0);
    EXPECT_TRUE(Received(ProfileChosenMessage).empty()) << "scrolling chooses nothing";
    EXPECT_TRUE(menu.IsOpen());
}

TEST_F(ProfileMenuTest, EscapeOrAPressOutsideClosesItAndAMissingPictureLeavesAPlainList)
{
    // Without the picture the menu falls back to FallbackWidth.
    std::filesystem::remove(install.Folder() / "skins" / "Profile_Menu.bmp");
    AddProfiles(2);
    CProfileMenu menu(Files(), owner.Handle());
    ASSERT_TRUE(menu.Open(*directory, MenuAt));
    EXPECT_EQ(menu.WindowRect().Width(), CProfileMenu::FallbackWidth);
    screen->TypeKey(platform::VK_ESCAPE);
    ui::PumpMessages();
    EXPECT_FALSE(menu.IsOpen());

    // Reopens the same menu object to show that its rows are replaced rather than appended.
    ASSERT_TRUE(menu.Open(*directory, MenuAt));
    EXPECT_EQ(menu.List().Count(), 2) << "opened again, not added twice";
    // (10, 10) lies left of the menu, which starts at x = 300.
    screen->Click({10, 10});
    ui::PumpMessages();
    EXPECT_FALSE(menu.IsOpen());
    EXPECT_TRUE(Received(ProfileChosenMessage).empty());
}

TEST_F(ProfileMenuTest, AStoredCountAboveTheDirectoryIsHeldToIt)
{
    AddProfiles(2);
    // A count far beyond the directory's capacity.
    directory->ProfileCount = 0xFFFFFFFF;
    CProfileMenu menu(Files(), owner.Handle());
    ASSERT_TRUE(menu.Open(*directory, MenuAt));
    // The list is clamped to ProfileEntryCapacity rows.
    EXPECT_EQ(menu.List().Count(), static_cast<int>(ProfileEntryCapacity));
    // The height still stops at the 601 of thirty visible rows.
    EXPECT_EQ(menu.List().WindowRect().Height(), 601);
}

}  // namespace
}  // namespace q72::test
