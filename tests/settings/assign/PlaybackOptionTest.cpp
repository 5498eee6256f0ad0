// The playback pane on the installed skin, driven by clicks and keys at its
// controls' places.
#include "platform/VirtualKeys.h"
#include "settings/assign/CPlaybackOption.h"
#include "tests/settings/assign/PaneTestSupport.h"

namespace q72::test {
namespace {

constexpr std::u16string_view Section = u"PLAYBACKOPTION";
// A button's index is the LoopType value it stores, as the radio test checks.
constexpr std::u16string_view LoopButtons[] = {u"PLAY1TIME", u"PLAYNTIME", u"PLAYCONTINUTE", u"PLAYUNTILRELEASE"};

class PlaybackOptionTest : public OptionPaneTest {
protected:
    void SetUp() override
    {
        OptionPaneTest::SetUp();
        ASSERT_TRUE(pane.Create(page));
        pane.ShowRecord(Selected());
        pane.Show(true);
        ui::PumpMessages();
        // The snapshot is the record as the pane first showed it, which the tests compare against.
        before = Selected();
    }
    void ClickControl(std::u16string_view element) { Click(PanePoint(Section, element)); }
    // The element has to exist in the pane, because the pointer returned by Button is dereferenced
    // without a check.
    CBitmapBtn& Control(std::u16string_view element) { return *pane.Button(element); }
    // Which loop button shows pressed, −1 for none, −2 for more than one.
    int PressedLoop()
    {
        // Gives the index of the single pressed button, -1 when none is pressed, and -2 as soon as
        // a second pressed one is found.
        int pressed = -1;
        for (int i = 0; i < 4; ++i) {
            if (Control(LoopButtons[i]).IsPressed()) pressed = pressed == -1 ? i : -2;
        }
        return pressed;
    }
    bool CountEnabled() { return Control(u"EDIT_DEFINEN").IsEnabled() && Control(u"TEXT_DEFINEN").IsEnabled(); }
    bool CountDisabled() { return !Control(u"EDIT_DEFINEN").IsEnabled() && !Control(u"TEXT_DEFINEN").IsEnabled(); }

    CPlaybackOption pane{page};
    KeyRecord before{};
};

TEST_F(PlaybackOptionTest, ShowsTheRecordOnItsPictureAtThePanePlace)
{
    const ui::Bitmap picture = LoadSkinPicture(page.Files(), u"Playback Options_normal.jpg");
    ASSERT_FALSE(picture.IsEmpty());
    // The pane sits at (485, 216) and takes the size of its normal picture.
    EXPECT_EQ(pane.WindowRect(), ui::Rect::FromSize(485, 216, picture.Width(), picture.Height()));
    EXPECT_EQ(PressedLoop(), 0);
    EXPECT_TRUE(CountDisabled());
    // The default record shows a run count of 1 and a delay of 50. The count is disabled because
    // LoopType 0 takes no number.
    EXPECT_EQ(Control(u"EDIT_DEFINEN").Caption(), u"1");
    EXPECT_EQ(Control(u"EDIT_DELAYTIME").Caption(), u"50");

    KeyRecord counted = Selected();
    counted.LoopType = 1;
    counted.LoopNumber = 12;
    pane.ShowRecord(counted);
    EXPECT_EQ(PressedLoop(), 1);
    EXPECT_TRUE(CountEnabled());
    EXPECT_EQ(Control(u"EDIT_DEFINEN").Caption(), u"12");

    counted.LoopType = 9;  // from a loaded file: the buttons stay
    pane.ShowRecord(counted);
    EXPECT_EQ(PressedLoop(), 1);
    EXPECT_TRUE(CountEnabled());
}

TEST_F(PlaybackOptionTest, LoopButtonsActAsRadioButtonsAndOnlyACountedLoopTakesANumber)
{
    Selected().LoopNumber = 7;
    before = Selected();
    for (int type : {1, 2, 3, 3, 0, 1}) {  // the pressed one again keeps it pressed
        const std::size_t applied = page.Applied.size();
        ClickControl(LoopButtons[type]);
        EXPECT_EQ(Selected().LoopType, type);
        EXPECT_EQ(PressedLoop(), type);
        // Only LoopType 1 enables the count and its label; every other type disables both.
        EXPECT_EQ(type == 1 ? CountEnabled() : CountDisabled(), true) << type;
        // Every click, even on the button already pressed, calls ApplyChange exactly once.
        ASSERT_EQ(page.Applied.size(), applied + 1);
        EXPECT_EQ(page.Applied.back().LoopType, type);
    }
    KeyRecord expected = before;
    expected.LoopType = 1;
    EXPECT_TRUE(SameBytes(Selected(), expected)) << "the number of runs is kept";
}

TEST_F(PlaybackOptionTest, FieldsStoreTheirEntriesClampedAndZeroRunsAsEntered)
{
    ClickControl(u"PLAYNTIME");
    page.Applied.clear();
    before = Selected();

    ClickControl(u"EDIT_DEFINEN");
    Type(u"0");
    // Return commits the count. A 0 is stored as typed, while the 70000 typed for the delay is
    // clamped to 65535.
    PressKey(platform::VK_RETURN);
    ClickControl(u"EDIT_DELAYTIME");
    Type(u"70000");
    pane.CommitEdits();  // as the page does when the user clicks elsewhere
    EXPECT_FALSE(pane.IsEditing());

    KeyRecord expected = before;
    expected.LoopNumber = 0;
    expected.FixMacroDelay = 65535;
    EXPECT_TRUE(SameBytes(Selected(), expected));
    EXPECT_EQ(Control(u"EDIT_DEFINEN").Caption(), u"0");
    EXPECT_EQ(Control(u"EDIT_DELAYTIME").Caption(), u"65535");
    // Each committed field makes its own ApplyChange call, in the order the fields were committed.
    ASSERT_EQ(page.Applied.size(), 2u);
    EXPECT_EQ(page.Applied[0].LoopNumber, 0);
    EXPECT_EQ(page.Applied[1].FixMacroDelay, 65535);
}

TEST_F(PlaybackOptionTest, AnEntryLeftForALoopButtonIsStoredWithIt)
{
    // With Refresh set, each ApplyChange shows the record again, as the page does. The caption of
    // 250 shows that the typed delay was committed before the loop click applied and the record
    // was shown again, which would otherwise have put the old value back.
    page.Refresh = [&] { pane.ShowRecord(Selected()); };
    ClickControl(u"EDIT_DELAYTIME");
    Type(u"250");
    ClickControl(u"PLAYCONTINUTE");
    KeyRecord expected = before;
    expected.FixMacroDelay = 250;
    expected.LoopType = 2;
    EXPECT_TRUE(SameBytes(Selected(), expected)) << Selected().FixMacroDelay;
    EXPECT_EQ(Control(u"EDIT_DELAYTIME").Caption(), u"250");
    EXPECT_EQ(page.Applied.size(), 2u);
}

TEST_F(PlaybackOptionTest, ADisabledRunCountTakesNoEdit)
{
    // At the start LoopType is 0, so the run count is disabled and a click on it starts no edit.
    ClickControl(u"EDIT_DEFINEN");
    EXPECT_FALSE(pane.IsEditing());
}

TEST_F(PlaybackOptionTest, WhileRecordingChangesStayInMemory)
{
    // While recording, changes are written into the selected record, but ApplyChange is never
    // called.
    page.state.RecordingActive = true;
    ClickControl(u"PLAYCONTINUTE");
    ClickControl(u"EDIT_DELAYTIME");
    Type(u"250");
    PressKey(platform::VK_RETURN);
    EXPECT_EQ(Selected().LoopType, 2);
    EXPECT_EQ(Selected().FixMacroDelay, 250);
    EXPECT_TRUE(page.Applied.empty());
}

}  // namespace
}  // namespace q72::test
