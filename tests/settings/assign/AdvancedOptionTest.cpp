// The advanced pane on the installed skin: its menus opened, chosen from and
// handed to the page by clicks at the controls' places.
#include "settings/assign/CAdvancedOption.h"
#include "settings/controls/ControlMessages.h"
#include "tests/settings/assign/PaneTestSupport.h"

namespace q72::test {
namespace {

// The skin section that holds the pane's element positions.
constexpr std::u16string_view Section = u"ADVANCEDOPTION";

class AdvancedOptionTest : public OptionPaneTest {
protected:
    void SetUp() override
    {
        OptionPaneTest::SetUp();
        ASSERT_TRUE(pane.Create(page));
        pane.Show(true);
        // The pump lets creation and showing settle before the first click.
        ui::PumpMessages();
    }
    void ClickControl(std::u16string_view element) { Click(PanePoint(Section, element)); }
    CBitmapBtn& Control(std::u16string_view element) { return *pane.Button(element); }
    // The bottom-left corner of a pane button on the screen.
    ui::Point Under(std::u16string_view element)
    {
        const SkinEntry entry = page.Files().LoadParsedSkinEntry(Section, element);
        // A menu must open with its top-left here.
        return {OptionPanePosition.x + entry.Left, OptionPanePosition.y + entry.Bottom};
    }
    // Opens a menu and clicks one of its rows.
    void Choose(std::u16string_view menuButton, int row)
    {
        ClickControl(menuButton);
        // A fatal assertion returns only from this helper; the calling test then continues.
        ASSERT_NE(CBmpMenu::OpenMenu(), nullptr);
        const ui::Point corner = CBmpMenu::OpenMenu()->WindowRect().TopLeft();
        // Clicks 50 px in and 14 px below the top of the row; row 2 lands at corner y + 2 *
        // MenuRowHeight + 14.
        Click({corner.x + 50, corner.y + row * CAdvancedOption::MenuRowHeight + 14});
    }

    CAdvancedOption pane{page};
};

TEST_F(AdvancedOptionTest, MenusOpenUnderTheirButtonsAndEachRowGivesItsCode)
{
    // Neither add button works before a choice is made.
    EXPECT_FALSE(Control(u"ADDBASIC").IsEnabled());
    EXPECT_FALSE(Control(u"ADDADVANCED").IsEnabled());
    struct Menu {
        std::u16string_view Button;
        std::vector<std::int32_t> Codes;
        // Each menu names the getter that reports its choice, read through this member pointer.
        std::int32_t (CAdvancedOption::*Choice)() const;
    };
    const Menu menus[] = {
        {u"BASIC", {0xC2, 0xC3, 0xC1, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 50}, &CAdvancedOption::BasicChoice},
        {u"ADVANCED", {0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 49}, &CAdvancedOption::AdvancedChoice},
    };
    for (const Menu& menu : menus) {
        ClickControl(menu.Button);
        ASSERT_TRUE(pane.IsMenuOpen());
        EXPECT_EQ(CBmpMenu::OpenMenu()->WindowRect().TopLeft(), Under(menu.Button));
        const ui::Bitmap picture =
            LoadSkinPicture(page.Files(), menu.Button == u"BASIC" ? u"menu_1_normal.jpg" : u"menu_2_normal.jpg");
        const ui::Rect shown = CBmpMenu::OpenMenu()->WindowRect();
        // The open menu's window matches its skin picture's size.
        EXPECT_EQ((ui::Size{shown.Width(), shown.Height()}), picture.GetSize());
        pane.CloseMenu();
        EXPECT_FALSE(pane.IsMenuOpen());
        for (std::size_t row = 0; row < menu.Codes.size(); ++row) {
            Choose(menu.Button, static_cast<int>(row));
            EXPECT_EQ((pane.*menu.Choice)(), menu.Codes[row]) << row;
            EXPECT_FALSE(pane.IsMenuOpen()) << "a choice closes the menu";
        }
    }
    // Only the add buttons send requests; choosing alone sends none.
    EXPECT_TRUE(page.Received(AssignmentRequestMessage).empty()) << "choosing hands nothing to the page";
}

TEST_F(AdvancedOptionTest, ChoosingSingleKeyNamesItAndAddBasicHandsItToThePage)
{
    // Row 8, the last basic row, is the one whose code the test expects to equal SingleKeyRequest.
    Choose(u"BASIC", 8);
    EXPECT_EQ(pane.BasicChoice(), SingleKeyRequest);
    EXPECT_EQ(Control(u"BASIC").Caption(), page.Files().LoadText(u"FUNCTIONS", u"SINGLE_KEY"));
    EXPECT_EQ(Control(u"BASIC").Caption(), u"Single key");
    EXPECT_TRUE(Control(u"ADDBASIC").IsEnabled());
    EXPECT_FALSE(Control(u"ADDADVANCED").IsEnabled());

    // The same choice goes to one key after the other.
    ClickControl(u"ADDBASIC");
    ClickControl(u"ADDBASIC");
    const auto requests = page.Received(AssignmentRequestMessage);
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests) {
        // Each click sends the basic choice's code in W.
        EXPECT_EQ(request.W, 50u);
        EXPECT_EQ(request.L, 0);
    }
    // The pane only sends requests; storing is left to the page.
    EXPECT_TRUE(page.Applied.empty()) << "the page stores the assignment";
}

TEST_F(AdvancedOptionTest, ChoosingRunLeavesTheBasicChoice)
{
    Choose(u"BASIC", 0);
    Choose(u"ADVANCED", 3);
    EXPECT_EQ(pane.AdvancedChoice(), 0xD3);
    // Choosing from the advanced menu leaves the earlier basic choice and its caption in place.
    EXPECT_EQ(pane.BasicChoice(), 0xC2);
    EXPECT_EQ(Control(u"ADVANCED").Caption(), u"Run command");
    EXPECT_EQ(Control(u"BASIC").Caption(), u"Copy");
    ClickControl(u"ADDADVANCED");
    const auto requests = page.Received(AssignmentRequestMessage);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].W, 0xD3u);
}

TEST_F(AdvancedOptionTest, AddButtonsFollowTheirChoicesWhenThePageRefreshesThem)
{
    Choose(u"ADVANCED", 5);
    // The add buttons are forced into the wrong states so that RefreshAddButtons has to set them
    // from the choices: no basic choice, an advanced one.
    Control(u"ADDBASIC").Enable(true);
    Control(u"ADDADVANCED").Enable(false);
    pane.RefreshAddButtons();
    EXPECT_FALSE(Control(u"ADDBASIC").IsEnabled());
    EXPECT_TRUE(Control(u"ADDADVANCED").IsEnabled());
    EXPECT_EQ(pane.AdvancedChoice(), LaunchProgramRequest);
}

TEST_F(AdvancedOptionTest, APressOnThePaneClosesTheMenu)
{
    ClickControl(u"ADVANCED");
    ASSERT_TRUE(pane.IsMenuOpen());
    // A press on the pane near its corner, away from the menu, closes it without choosing.
    Click({OptionPanePosition.x + 2, OptionPanePosition.y + 2});
    EXPECT_FALSE(pane.IsMenuOpen());
    EXPECT_EQ(CBmpMenu::OpenMenu(), nullptr);
    EXPECT_EQ(pane.AdvancedChoice(), 0);
}

TEST_F(AdvancedOptionTest, AChoiceMessageWithACodeOfNeitherMenuIsIgnored)
{
    for (std::int64_t code : {0, 0xC9, 0x41, 0xFFFF})
        platform::PostMessage(pane.Handle(), MenuChosenMessage, 0, code << 16);
    ui::PumpMessages();
    EXPECT_EQ(pane.BasicChoice(), 0);
    EXPECT_EQ(pane.AdvancedChoice(), 0);
    EXPECT_FALSE(Control(u"ADDBASIC").IsEnabled());
    EXPECT_FALSE(Control(u"ADDADVANCED").IsEnabled());
}

}  // namespace
}  // namespace q72::test
