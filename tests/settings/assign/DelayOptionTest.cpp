// The delay pane on the installed skin, driven by clicks and keys at its
// controls' places.
#include "platform/VirtualKeys.h"
#include "settings/assign/CDelayOption.h"
#include "settings/controls/ControlMessages.h"
#include "settings/frame/SkinPictures.h"
#include "tests/settings/assign/PaneTestSupport.h"

namespace q72::test {
namespace {

// Drives a CDelayOption pane on the fixture's page with clicks at the places the skin's
// DELAYOPTION section gives its controls and with typed keys. It then checks the selected key
// record, the controls' captions, pressed and enabled states, and the records handed to
// page.Applied. SetUp creates and shows the pane on the selected record and copies that record
// into `before`, which most tests compare byte for byte with the final record. In these cases each
// toggle click and each entry taken into a field appends one applied record. Escape, a recording
// in progress and an add-delay press append none.
constexpr std::u16string_view Section = u"DELAYOPTION";

class DelayOptionTest : public OptionPaneTest {
protected:
    // `before` is copied only after the pane is shown and messages are pumped, so it holds the
    // record as it stands once the pane is on screen.
    void SetUp() override
    {
        OptionPaneTest::SetUp();
        ASSERT_TRUE(pane.Create(page));
        pane.ShowRecord(Selected());
        pane.Show(true);
        ui::PumpMessages();
        before = Selected();
    }
    // PanePoint turns the element's skin place into a point, so tests press controls where the
    // skin draws them rather than through the button objects.
    void ClickControl(std::u16string_view element) { Click(PanePoint(Section, element)); }
    // Gives the pane's own button for an element, which the tests read for its caption, pressed
    // state, enabled state and open edit control.
    CBitmapBtn& Control(std::u16string_view element) { return *pane.Button(element); }
    // The order is ignore, default, random; every expected vector in the tests uses the same
    // order.
    std::vector<bool> Toggles()
    {
        return {Control(u"IGNOREDELAY").IsPressed(), Control(u"DEFAULTDELAY").IsPressed(),
                Control(u"RANDOMDELAY").IsPressed()};
    }

    // Built with the page here but only created as a window in SetUp.
    CDelayOption pane{page};
    KeyRecord before{};
};

TEST_F(DelayOptionTest, ShowsTheRecordOnItsPictureAtThePanePlace)
{
    // The normal picture gives the pane its size, and its place on the page is fixed at (485,
    // 216).
    const ui::Bitmap picture = LoadSkinPicture(page.Files(), u"Delay Options_normal.jpg");
    ASSERT_FALSE(picture.IsEmpty());
    EXPECT_EQ(pane.WindowRect(), ui::Rect::FromSize(485, 216, picture.Width(), picture.Height()));
    EXPECT_EQ(page.BackBuffer().ColourAt(485 + 2, 216 + 2), picture.ColourAt(2, 2)) << "its picture is its background";
    // A pressed toggle shows the down picture, a released one the normal picture.
    const ui::Bitmap down = LoadSkinPicture(page.Files(), u"Delay Options_down.jpg");
    // A point 2 pixels in from the toggle's left and 2 up from its bottom must differ between the
    // down and normal pictures, so the page's back buffer there shows which picture is drawn.
    for (std::u16string_view toggle : {u"DEFAULTDELAY", u"IGNOREDELAY"}) {
        const SkinEntry entry = page.Files().LoadParsedSkinEntry(Section, toggle);
        const ui::Point at{entry.Left + 2, entry.Bottom - 2};
        const ui::Bitmap& shown = Control(toggle).IsPressed() ? down : picture;
        ASSERT_NE(down.ColourAt(at.x, at.y), picture.ColourAt(at.x, at.y));
        EXPECT_EQ(page.BackBuffer().ColourAt(485 + at.x, 216 + at.y), shown.ColourAt(at.x, at.y));
    }
    // The default and random delays show bare numbers and the insert delay carries " ms"; the
    // default record gives 50, 1000 and "50 ms".
    EXPECT_EQ(Control(u"DEFAULTDELAYTIME").Caption(), u"50");
    EXPECT_EQ(Control(u"RANDOMDELAYTIME").Caption(), u"1000");
    EXPECT_EQ(Control(u"DELAYTIME").Caption(), u"50 ms");
    // For the default record only DEFAULTDELAY starts pressed.
    EXPECT_EQ(Toggles(), (std::vector<bool>{false, true, false}));
    // ADDDELAY starts disabled after SetUp.
    EXPECT_FALSE(Control(u"ADDDELAY").IsEnabled()) << "only a recording with a target enables it";

    KeyRecord other = Selected();
    other.DelayType = 7;  // from a loaded file: the toggles stay
    other.InsertDelayTime = 300;
    // 7 is none of the values the toggles store (1, 2, 3, or 0 with all released), yet the insert
    // delay from the same record is still shown and returned.
    pane.ShowRecord(other);
    EXPECT_EQ(Toggles(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(Control(u"DELAYTIME").Caption(), u"300 ms");
    EXPECT_EQ(pane.InsertDelay(), 300);
}

TEST_F(DelayOptionTest, TogglesChooseOneDelayTypeAndReleasingOneMeansRecordedDelays)
{
    struct Case {
        std::u16string_view Element;
        std::uint8_t Stored;
        std::vector<bool> Pressed;
    };
    // The cases run one after another on the same record, so each starts from the last click's
    // state. DEFAULTDELAY starts pressed, so its first click releases every toggle and stores 0.
    // The last click presses it again and stores 2.
    const Case cases[] = {
        {u"DEFAULTDELAY", 0, {false, false, false}},  // it was pressed: now released
        {u"RANDOMDELAY", 3, {false, false, true}},
        {u"IGNOREDELAY", 1, {true, false, false}},
        {u"DEFAULTDELAY", 2, {false, true, false}},
    };
    for (const Case& c : cases) {
        // Each click must add exactly one applied record, and that record must already carry the
        // new DelayType.
        const std::size_t applied = page.Applied.size();
        ClickControl(c.Element);
        EXPECT_EQ(Selected().DelayType, c.Stored);
        EXPECT_EQ(Toggles(), c.Pressed);
        ASSERT_EQ(page.Applied.size(), applied + 1);
        EXPECT_EQ(page.Applied.back().DelayType, c.Stored) << "stored before the change is applied";
    }
    // After all four clicks, only DelayType may differ from the starting record.
    KeyRecord expected = before;
    expected.DelayType = 2;
    EXPECT_TRUE(SameBytes(Selected(), expected));
}

TEST_F(DelayOptionTest, AFieldEndedWithEnterStoresItsClampedEntry)
{
    struct Case {
        std::u16string_view Element;
        std::u16string_view Typed;
        std::uint16_t KeyRecord::*Field;
        std::uint16_t Stored;
        std::u16string_view Caption;
    };
    // The default delay is clamped to 65535, and the random delay to at least 2, so "0" and "1"
    // both store 2. The insert delay keeps at most five digits: "1234567" becomes 12345, while
    // "99999" clamps to 65535.
    const Case cases[] = {
        {u"DEFAULTDELAYTIME", u"70000", &KeyRecord::DefaultDelayTime, 65535, u"65535"},
        {u"DEFAULTDELAYTIME", u"0", &KeyRecord::DefaultDelayTime, 0, u"0"},
        {u"RANDOMDELAYTIME", u"0", &KeyRecord::RandomDelayTime, 2, u"2"},
        {u"RANDOMDELAYTIME", u"1", &KeyRecord::RandomDelayTime, 2, u"2"},
        {u"RANDOMDELAYTIME", u"3", &KeyRecord::RandomDelayTime, 3, u"3"},
        {u"DELAYTIME", u"99999", &KeyRecord::InsertDelayTime, 65535, u"65535 ms"},
        {u"DELAYTIME", u"120", &KeyRecord::InsertDelayTime, 120, u"120 ms"},
        {u"DELAYTIME", u"1234567", &KeyRecord::InsertDelayTime, 12345, u"12345 ms"},  // five digits at most
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Typed.begin(), c.Typed.end()));
        // Every case restarts from the same record, so the byte comparison checks that only the
        // one field changed.
        Selected() = before;
        ClickControl(c.Element);
        ASSERT_TRUE(pane.IsEditing());
        Type(c.Typed);
        PressKey(platform::VK_RETURN);
        EXPECT_FALSE(pane.IsEditing());
        KeyRecord expected = before;
        // The member pointer sets just the field under test in the expected record.
        expected.*c.Field = c.Stored;
        EXPECT_TRUE(SameBytes(Selected(), expected)) << Selected().*c.Field;
        EXPECT_EQ(Control(c.Element).Caption(), c.Caption);
        ASSERT_FALSE(page.Applied.empty());
        EXPECT_EQ(page.Applied.back().*c.Field, c.Stored);
    }
    // The last case leaves the insert delay at 12345, which the pane also reports.
    EXPECT_EQ(pane.InsertDelay(), 12345);
}

TEST_F(DelayOptionTest, TheInsertDelayFieldIsEditedWithoutItsUnit)
{
    // The caption reads "50 ms", but the editor opens on the bare number.
    ClickControl(u"DELAYTIME");
    ASSERT_NE(Control(u"DELAYTIME").EditControl(), nullptr);
    EXPECT_EQ(Control(u"DELAYTIME").EditControl()->Text(), u"50");
}

TEST_F(DelayOptionTest, AnOpenEditIsTakenInWhenThePageCommitsOrThePaneIsPressed)
{
    ClickControl(u"RANDOMDELAYTIME");
    Type(u"70000");
    // CommitEdits takes in the open entry as Enter would: 70000 is clamped to 65535, and one
    // record is applied.
    pane.CommitEdits();
    EXPECT_FALSE(pane.IsEditing());
    EXPECT_EQ(Selected().RandomDelayTime, 65535);
    EXPECT_EQ(Control(u"RANDOMDELAYTIME").Caption(), u"65535");
    EXPECT_EQ(page.Applied.size(), 1u);

    ClickControl(u"DELAYTIME");
    Type(u"7");
    // A press on the pane's own surface, away from every control.
    Click({OptionPanePosition.x + 2, OptionPanePosition.y + 2});
    // Pressing the pane's surface closes the edit and stores the 7 as typed.
    EXPECT_FALSE(pane.IsEditing());
    EXPECT_EQ(Selected().InsertDelayTime, 7);
    EXPECT_EQ(Control(u"DELAYTIME").Caption(), u"7 ms");

    pane.CommitEdits();  // nothing open: nothing stored
    // Two applied records in all, one for each entry taken in.
    EXPECT_EQ(page.Applied.size(), 2u);
}

TEST_F(DelayOptionTest, AnEntryLeftForAToggleIsStoredBeforeTheToggleRefreshesThePane)
{
    // With Refresh re-showing the selected record, the caption and InsertDelay can read 123 only
    // if the entry reached the record before the toggle's refresh ran.
    page.Refresh = [&] { pane.ShowRecord(Selected()); };
    ClickControl(u"DELAYTIME");
    Type(u"123");
    ClickControl(u"RANDOMDELAY");  // the edit loses the focus as the toggle is pressed
    KeyRecord expected = before;
    expected.InsertDelayTime = 123;
    expected.DelayType = 3;
    EXPECT_TRUE(SameBytes(Selected(), expected)) << Selected().InsertDelayTime;
    EXPECT_EQ(Control(u"DELAYTIME").Caption(), u"123 ms");
    EXPECT_EQ(pane.InsertDelay(), 123);
}

TEST_F(DelayOptionTest, AnEntryLeftForAnotherKeyStaysWithTheKeyItWasMadeFor)
{
    // A control of the page that selects G2, as a G-key button does.
    CBitmapBtn otherKey;
    // Control id 77 spans (10,10) to (60,40) on the page, so the click at (30,25) lands on it.
    ASSERT_TRUE(otherKey.Create(page, ui::Rect{10, 10, 60, 40}, 77));
    // The handler commits before it switches to key index 1 and shows that record, so the open
    // entry is stored on the key it was typed for.
    page.Clicked = [&] {
        pane.CommitEdits();
        page.state.CurrentKeyIndex = 1;
        pane.ShowRecord(Selected());
    };
    ClickControl(u"DEFAULTDELAYTIME");
    Type(u"80");
    Click({30, 25});
    // Records[0][0] is the key the entry was typed for and gets the 80; Records[0][1], the key
    // switched to, keeps its default record.
    EXPECT_EQ(page.state.Settings.Image.Records[0][0].DefaultDelayTime, 80);
    EXPECT_TRUE(SameBytes(page.state.Settings.Image.Records[0][1], DefaultKeyRecord(1)));
    EXPECT_EQ(Control(u"DEFAULTDELAYTIME").Caption(), u"50") << "G2's own value";
    ASSERT_EQ(page.Applied.size(), 1u);
    EXPECT_EQ(page.Applied[0].DefaultDelayTime, 80);
}

TEST_F(DelayOptionTest, EscapeDropsTheEntry)
{
    ClickControl(u"DEFAULTDELAYTIME");
    Type(u"123");
    // Escape closes the editor without storing or applying anything, and the caption goes back to
    // the stored value.
    PressKey(platform::VK_ESCAPE);
    EXPECT_FALSE(pane.IsEditing());
    EXPECT_TRUE(SameBytes(Selected(), before));
    EXPECT_TRUE(page.Applied.empty());
    EXPECT_EQ(Control(u"DEFAULTDELAYTIME").Caption(), u"50");

    ClickControl(u"DELAYTIME");
    Type(u"9");
    PressKey(platform::VK_ESCAPE);
    // Once Escape has closed the edit, CommitEdits finds nothing open, so the 9 is never stored.
    pane.CommitEdits();
    EXPECT_TRUE(SameBytes(Selected(), before));
    EXPECT_TRUE(page.Applied.empty());
    EXPECT_EQ(Control(u"DELAYTIME").Caption(), u"50 ms") << "the unit is back";
}

TEST_F(DelayOptionTest, WhileRecordingChangesStayInMemory)
{
    // While recording is active the record still changes, but nothing reaches page.Applied.
    page.state.RecordingActive = true;
    ClickControl(u"RANDOMDELAY");
    ClickControl(u"DEFAULTDELAYTIME");
    Type(u"80");
    PressKey(platform::VK_RETURN);
    EXPECT_EQ(Selected().DelayType, 3);
    EXPECT_EQ(Selected().DefaultDelayTime, 80);
    EXPECT_TRUE(page.Applied.empty());

    // A recording without a target key yet: nothing to change.
    page.state.CurrentKeyIndex = -1;
    // With index -1 the click changes no record; after index 0 is set back, DelayType is still the
    // 3 that RANDOMDELAY stored.
    ClickControl(u"IGNOREDELAY");
    page.state.CurrentKeyIndex = 0;
    EXPECT_EQ(Selected().DelayType, 3);
}

TEST_F(DelayOptionTest, AddDelayPostsTheShownKeysInsertDelayToThePage)
{
    // ADDDELAY starts disabled, so it is enabled before the first click.
    pane.EnableAddDelay(true);
    ClickControl(u"ADDDELAY");
    // Received gathers every AddDelayMessage posted so far. W carries the insert delay (50 for the
    // default record) and L is 0.
    auto posted = page.Received(AddDelayMessage);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].W, 50u);
    EXPECT_EQ(posted[0].L, 0);

    // Another key selected: its own delay.
    page.state.CurrentKeyIndex = 4;
    Selected().InsertDelayTime = 300;
    pane.ShowRecord(Selected());
    ClickControl(u"ADDDELAY");
    posted = page.Received(AddDelayMessage);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[1].W, 300u);

    // A delay of 0 inserts nothing; a disabled button takes no click.
    Selected().InsertDelayTime = 0;
    pane.ShowRecord(Selected());
    // The click with delay 0 posts nothing. After ShowRecord(before), the disabled button takes no
    // click either, so two posts remain.
    ClickControl(u"ADDDELAY");
    pane.ShowRecord(before);
    pane.EnableAddDelay(false);
    ClickControl(u"ADDDELAY");
    EXPECT_EQ(page.Received(AddDelayMessage).size(), 2u);
    EXPECT_TRUE(page.Applied.empty()) << "inserting a delay changes no field";
}

TEST_F(DelayOptionTest, AnEditCommittedMessageNamingAnotherWindowIsIgnored)
{
    // W names a window: first the page itself, then the arbitrary value 12345. Neither may store
    // or apply anything.
    platform::PostMessage(pane.Handle(), EditCommittedMessage, page.Handle().Value(), 0);
    platform::PostMessage(pane.Handle(), EditCommittedMessage, 12345, 0);
    ui::PumpMessages();
    EXPECT_TRUE(page.Applied.empty());
}

}  // namespace
}  // namespace q72::test
