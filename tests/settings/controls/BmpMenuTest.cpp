/*
 * Drives a CBmpMenu popup through a simulated screen and checks what it paints, what it posts to
 * its owner and where it puts its side menu. The SkinnedPopupTest fixture supplies the picture
 * files, the owner window, the screen and the record of posted messages. The colour read back from
 * the back buffer tells which state picture a row shows. MakeMenu sets position, row height,
 * pictures and items before Open, then pumps messages so the menu is drawn before a test looks. A
 * choice arrives as MenuChosenMessage: row indices in W and item codes in L, the main row's in the
 * high 16 bits and the sub-row's in the low 16.
 */
#include "MenuTestSupport.h"

#include "platform/VirtualKeys.h"
#include "settings/controls/CBmpMenu.h"
#include "settings/controls/ControlMessages.h"

namespace q72::test {
namespace {

using ui::Point;
using ui::Rect;

constexpr Point MenuAt{100, 80};
constexpr int RowHeight = 29;

class BmpMenuTest : public SkinnedPopupTest {
protected:
    void SetUp() override
    {
        SkinnedPopupTest::SetUp();
        // Each picture set is written at the given size, and the menu takes its window size from
        // it: 145 is five rows of 29, and 87 is three.
        WriteLooks("Menu", {200, 145});
        WriteLooks("Side", {120, 87});
    }

    // Five rows with codes 10..14; row 1 has three sub-rows with codes 1..3.
    std::unique_ptr<CBmpMenu> MakeMenu(Point at = MenuAt)
    {
        auto menu = std::make_unique<CBmpMenu>(Files(), owner.Handle());
        menu->SetPosition(at);
        menu->SetRowHeight(RowHeight);
        menu->SetMenuPictures(u"Menu_normal.jpg", u"Menu_over.jpg", u"Menu_down.jpg", u"Menu_disable.jpg");
        menu->SetSubMenuPictures(u"Side_normal.jpg", u"Side_over.jpg", u"Side_down.jpg", u"Side_disable.jpg");
        for (int i = 0; i < 5; ++i) {
            // The sub-items are added straight after their row, row 1, whose code is 11.
            menu->AddItem(u"", 10 + i);
            if (i == 1)
                for (int j = 1; j <= 3; ++j) menu->AddSubItem(u"", j);
        }
        EXPECT_TRUE(menu->Open());
        ui::PumpMessages();
        return menu;
    }
    // The middle of a row of the main menu on the screen.
    static Point RowPoint(int row, Point at = MenuAt) { return {at.x + 100, at.y + row * RowHeight + 14}; }
    ui::Colour MenuPixel(const CBmpMenu& menu, Point client)
    {
        // Pumping first lets the repaint from the last mouse event reach the back buffer.
        ui::PumpMessages();
        return menu.BackBuffer().ColourAt(client.x, client.y);
    }
};

TEST_F(BmpMenuTest, RowsFillThePictureAndShowTheLookOfTheMouse)
{
    auto menu = MakeMenu();
    EXPECT_EQ(menu->WindowRect(), Rect::FromSize(MenuAt.x, MenuAt.y, 200, 145));
    ASSERT_EQ(menu->Rows().Count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(menu->Rows().Row(i)->WindowRect(), Rect::FromSize(0, i * RowHeight, 200, RowHeight)) << i;

    screen->MoveMouse(RowPoint(3));
    EXPECT_EQ(MenuPixel(*menu, {100, 3 * RowHeight + 14}), OverColour);
    EXPECT_EQ(MenuPixel(*menu, {100, 14}), NormalColour);
    screen->Press(ui::MouseAction::LeftDown, RowPoint(3));
    EXPECT_EQ(MenuPixel(*menu, {100, 3 * RowHeight + 14}), DownColour);
}

TEST_F(BmpMenuTest, AChosenRowReachesTheOwnerWithItsCodeAndARowWithSubItemsReportsNothing)
{
    auto menu = MakeMenu();
    screen->Click(RowPoint(1));
    EXPECT_TRUE(Received(MenuChosenMessage).empty());

    screen->Click(RowPoint(3));
    const auto chosen = Received(MenuChosenMessage);
    ASSERT_EQ(chosen.size(), 1u);
    // W carries row 3 in its high half and 0 below it; L carries code 13 in its high half, with no
    // sub-code.
    EXPECT_EQ(chosen[0].W, 3u * 65536);
    EXPECT_EQ(chosen[0].L, 13 * 65536);
    EXPECT_TRUE(menu->IsOpen()) << "the owner closes it";
}

TEST_F(BmpMenuTest, OnlyTheLow16BitsOfACodeTravel)
{
    CBmpMenu menu(Files(), owner.Handle());
    menu.SetPosition(MenuAt);
    menu.SetRowHeight(RowHeight);
    menu.AddItem(u"", 0x12345);
    ASSERT_TRUE(menu.Open());
    screen->Click(RowPoint(0));
    const auto chosen = Received(MenuChosenMessage);
    ASSERT_EQ(chosen.size(), 1u);
    // 0x12345 loses its top digit, and 0x2345 goes in the high half of L.
    EXPECT_EQ(chosen[0].L, 0x2345 * 65536);
}

TEST_F(BmpMenuTest, ASideMenuOpensBesideItsRowAndReportsBothRowsAndCodes)
{
    auto menu = MakeMenu();
    screen->MoveMouse(RowPoint(1));
    ui::PumpMessages();
    CSubBmpMenu* side = menu->SideMenu();
    ASSERT_NE(side, nullptr);
    // The side menu starts at the main menu's right edge and at row 1's top. It is three sub-rows
    // of 29 plus one pixel tall.
    EXPECT_EQ(side->WindowRect(), Rect::FromSize(MenuAt.x + 200, MenuAt.y + RowHeight, 120, 3 * 29 + 1));
    EXPECT_TRUE(menu->Items()[1].SubMenuOpen);

    // Over to the side menu, down to its third row, and choose it.
    const Point thirdSubRow{MenuAt.x + 260, MenuAt.y + RowHeight + 2 * 29 + 10};
    // The mouse crosses to the side menu level with row 1 before going down, so it never passes
    // over another main row, which would close it.
    screen->MoveMouse({MenuAt.x + 210, MenuAt.y + RowHeight + 10});
    screen->MoveMouse(thirdSubRow);
    screen->Click(thirdSubRow);
    const auto chosen = Received(MenuChosenMessage);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].W, 65538u) << "main row 1, sub-row 2";
    // Code 11 of the main row sits in the high half, and sub-code 3 in the low half.
    EXPECT_EQ(chosen[0].L, 11 * 65536 + 3);

    // Another row of the main menu closes it.
    screen->MoveMouse(RowPoint(3));
    ui::PumpMessages();
    EXPECT_EQ(menu->SideMenu(), nullptr);
    EXPECT_FALSE(menu->Items()[1].SubMenuOpen);
}

TEST_F(BmpMenuTest, ASideMenuStaysOnTheScreen)
{
    struct Case {
        Point MenuPlace;
        Point SidePlace;
    };
    // The screen is 800 x 600; the main menu 200 wide, the side menu 120 wide and
    // three rows (58 pixels below its first) tall.
    const Case cases[] = {
        {{100, 80}, {300, 80 + 29}},        {{500, 80}, {500 - 120, 80 + 29}},  // 700 + 120 would pass the right edge
        {{480, 80}, {680, 80 + 29}},                                            // 680 + 120 ends on it
        {{100, 540}, {300, 540 + 29 - 58}},                                     // 569 + 58 would pass the bottom
        {{100, 513}, {300, 513 + 29}},                                          // 542 + 58 ends on it
    };
    // Each case opens a fresh menu at its place and hovers row 1. The side menu moves left by its
    // width, or up by 58, only when it would pass the edge of the 800 × 600 screen, and stays put
    // when it ends exactly on that edge.
    for (const Case& c : cases) {
        auto menu = MakeMenu(c.MenuPlace);
        screen->MoveMouse(RowPoint(1, c.MenuPlace));
        ui::PumpMessages();
        ASSERT_NE(menu->SideMenu(), nullptr);
        EXPECT_EQ(menu->SideMenu()->WindowRect().TopLeft(), c.SidePlace) << c.MenuPlace.x << "," << c.MenuPlace.y;
        menu->CloseMenu();
    }
}

TEST_F(BmpMenuTest, APressOutsideOrEscapeClosesTheMenuWithoutAChoice)
{
    ui::testing::RecordingWidget field;
    // The field holds the focus first, so the test can see the menu take it away and give it back.
    ASSERT_TRUE(field.CreateChild(owner, {10, 500, 110, 530}, 1));
    field.SetFocus();
    auto menu = MakeMenu();
    screen->MoveMouse(RowPoint(1));
    ui::PumpMessages();
    ASSERT_TRUE(menu->SideMenu());
    screen->Click({700, 500});
    ui::PumpMessages();
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_EQ(menu->SideMenu(), nullptr);
    EXPECT_EQ(ui::TopLevelWindow::FromScreenPoint(RowPoint(0)), &owner) << "nothing of the menu is left on the screen";

    menu = MakeMenu();
    EXPECT_FALSE(field.HasFocus()) << "an open menu takes the keys";
    screen->TypeKey(platform::VK_ESCAPE);
    ui::PumpMessages();
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_TRUE(field.HasFocus());
    EXPECT_TRUE(Received(MenuChosenMessage).empty());
}

TEST_F(BmpMenuTest, OpeningAMenuClosesTheOneOpenBefore)
{
    auto first = MakeMenu();
    auto second = MakeMenu({400, 80});
    // Opening the second menu closes the first, and OpenMenu names the one now open.
    EXPECT_FALSE(first->IsOpen());
    EXPECT_EQ(CBmpMenu::OpenMenu(), second.get());
    first.reset();
    EXPECT_TRUE(second->IsOpen());
}

TEST_F(BmpMenuTest, WithoutPicturesAndWithTooManyRowsTheRowsStillReportChoices)
{
    CBmpMenu menu(Files(), owner.Handle());
    menu.SetPosition(MenuAt);
    menu.SetRowHeight(RowHeight);
    // Every picture is unusable or odd: a missing file, an empty name, a relative path with parent
    // steps, and a normal picture given as the disabled one.
    menu.SetMenuPictures(u"missing.jpg", u"", u"../../etc/passwd", u"Menu_normal.jpg");
    for (int i = 0; i < 25; ++i) menu.AddItem(std::u16string(400, u'x'), i);
    ASSERT_TRUE(menu.Open());
    // There are twenty-five items of 400 characters each. The rows stop at MaxRows, the width
    // falls back because there is no picture, and the text is cut to TextWidth.
    EXPECT_EQ(menu.Rows().Count(), MenuRows::MaxRows);
    EXPECT_EQ(menu.WindowRect().Width(), CBmpMenu::FallbackWidth);
    EXPECT_EQ(menu.Items()[0].Text.size(), BmpMenuItem::TextWidth);
    // Row 19 still reports, so at least twenty rows are kept.
    screen->Click(RowPoint(19));
    const auto chosen = Received(MenuChosenMessage);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].W, 19u * 65536);
}

}  // namespace
}  // namespace q72::test
