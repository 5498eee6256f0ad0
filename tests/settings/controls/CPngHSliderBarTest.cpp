/*
 * Drives CPngHSliderBar with simulated mouse input on a 200-pixel bar whose 20-pixel thumb travels
 * over 180 pixels. The tests check the value the bar posts to its dialog and where its thumb sits.
 * A click on the bar picks a value at once. A drag of the thumb moves it only sideways and picks a
 * value on release. The thumb's picture both draws with alpha and decides which clicks the thumb
 * takes. Told drains the dialog's NotifyValue messages, so each call sees only what was posted
 * since the last call.
 */
#include "settings/controls/CPngHSliderBar.h"

#include "platform/Messaging.h"
#include "settings/controls/ControlMessages.h"
#include "tests/settings/controls/SkinnedControlTest.h"

namespace q72::test {
namespace {

using ui::MouseAction;

constexpr int BarId = 1500;
constexpr ui::Colour TrackColour = ui::Colour::Rgb(40, 40, 40);
constexpr ui::Colour KnobColour = ui::Colour::Rgb(250, 250, 0);

// A 20x20 thumb picture: transparent white around an opaque knob in columns
// 8..11, with a half-transparent blue column 12 beside it.
ui::Bitmap ThumbPicture()
{
    // The alpha-0 pixels around the knob are where the thumb lets the track show through and lets
    // clicks pass to the bar.
    ui::Bitmap picture(20, 20, ui::Colour{255, 255, 255, 0});
    for (int y = 0; y < 20; ++y) {
        for (int x = 8; x < 12; ++x) picture.SetPixel(x, y, KnobColour);
        picture.SetPixel(12, y, ui::Colour{0, 0, 255, 128});
    }
    return picture;
}

class CPngHSliderBarTest : public SkinnedControlTest {
protected:
    // The bar is 200 x 20 at (20, 100) of the dialog.
    void SetUp() override
    {
        SkinnedControlTest::SetUp();
        // The bar is given its thumb picture at Create; the track picture comes afterwards.
        ASSERT_TRUE(bar.Create(dialog, {20, 100, 220, 120}, BarId, ThumbPicture()));
        bar.SetBackgroundPicture(ui::Bitmap(4, 4, TrackColour));
        // Handles whatever creation queued, before any test reads positions or pixels.
        ui::PumpMessages();
    }

    // The thumb's left edge is relative to the bar: 0 at the minimum and 180 at the maximum in
    // these tests.
    int ThumbLeft() const { return bar.Thumb().WindowRect().left; }
    // The screen point over the thumb's knob.
    ui::Point Knob() const { return OnScreen(20 + ThumbLeft() + 9, 110); }
    // Values the bar posted to the dialog, in order.
    std::vector<int> Told()
    {
        ui::PumpMessages();
        std::vector<int> values;
        // L carries the bar's id and W the value. The cast back to int keeps a negative value such
        // as -50 whole.
        for (const auto& m : MessagesNumbered(NotifyValue)) {
            EXPECT_EQ(m.L, BarId);
            values.push_back(static_cast<int>(m.W));
        }
        // Cleared so the next call reports only new values.
        dialog.Messages.clear();
        return values;
    }

    CPngHSliderBar bar;
};

TEST_F(CPngHSliderBarTest, AClickOnTheBarChoosesTheValueUnderIt)
{
    EXPECT_EQ(bar.Position(), 0);
    EXPECT_EQ(bar.Thumb().Id(), SliderThumbId);
    const struct {
        int x;
        int value;
    } cases[] = {{10, 0}, {185, 10}, {97, 4}, {0, 0}, {199, 10}, {30, 1}};
    for (const auto& c : cases) {
        bar.SetPosition(5);  // keeps the thumb's knob away from the points clicked
        screen->Click(OnScreen(20 + c.x, 110));
        EXPECT_EQ(Told(), std::vector<int>{c.value}) << c.x;
        EXPECT_EQ(bar.Position(), c.value);
        // The thumb then sits at 180 * value / 10; a value of 4 gives 72.
        EXPECT_EQ(ThumbLeft(), 180 * c.value / 10) << c.x;
    }

    // Pressed on the bar and released elsewhere: nothing chosen.
    screen->Press(MouseAction::LeftDown, OnScreen(30, 110));
    // The release lands far outside the bar.
    screen->Press(MouseAction::LeftUp, OnScreen(300, 250));
    EXPECT_TRUE(Told().empty());
}

TEST_F(CPngHSliderBarTest, DraggingTheThumbStaysOnTheTrackAndChoosesOnRelease)
{
    bar.SetRange(0, 100);
    bar.SetPosition(50);
    // 180 * 50 / 100 = 90.
    EXPECT_EQ(ThumbLeft(), 90);
    const ui::Point start = Knob();
    screen->MoveMouse(start);
    screen->Press(MouseAction::LeftDown, start);
    // Moving 45 to the right puts the thumb at 90 + 45 = 135; the 30 downward must be ignored.
    screen->MoveMouse({start.x + 45, start.y + 30});
    ui::PumpMessages();
    EXPECT_EQ(ThumbLeft(), 135) << "follows the mouse sideways only";
    EXPECT_EQ(bar.Thumb().WindowRect().top, 0);
    EXPECT_TRUE(Told().empty()) << "nothing chosen while dragging";
    screen->MoveMouse({start.x + 500, start.y});
    ui::PumpMessages();
    EXPECT_EQ(ThumbLeft(), 180) << "held at the end of the track";
    screen->MoveMouse({start.x + 10, start.y});
    screen->Press(MouseAction::LeftUp, {start.x + 10, start.y});
    EXPECT_EQ(Told(), std::vector<int>{55});  // 100 * 100 / 180
    EXPECT_EQ(bar.Position(), 55);
    // 55 maps back to 180 * 55 / 100 = 99, not the 100 where the thumb was dropped.
    EXPECT_EQ(ThumbLeft(), 99) << "snapped to the value";

    // A drag far past either end picks the range's minimum or maximum.
    for (const auto& [to, value] : {std::pair{-1000, 0}, std::pair{1000, 100}}) {
        const ui::Point knob = Knob();
        screen->MoveMouse(knob);
        screen->Press(MouseAction::LeftDown, knob);
        ui::PumpMessages();  // the display sends to the captured window once the press made it so
        screen->MoveMouse({knob.x + to, knob.y});
        screen->Press(MouseAction::LeftUp, {knob.x + to, knob.y});
        EXPECT_EQ(Told(), std::vector<int>{value});
    }
}

TEST_F(CPngHSliderBarTest, ThumbShowsItsPictureWithAlphaOnlyInsideItsShape)
{
    bar.SetPosition(0);
    ui::PumpMessages();
    // With the thumb at 0, dialog x 29 is picture column 9, inside the knob, and x 23 is column 3,
    // which has alpha 0.
    EXPECT_EQ(Shown(20 + 9, 105), KnobColour);
    EXPECT_EQ(Shown(20 + 3, 105), TrackColour) << "the background is cut out";
    const ui::Colour half = Shown(20 + 12, 105);
    // Column 12's blue at alpha 128 over the track's 40 gives blue ≈ 40 + (255-40)/2 ≈ 147, and
    // red and green ≈ 40/2 = 20.
    EXPECT_NEAR(half.blue, 40 + (255 - 40) / 2, 2);
    EXPECT_NEAR(half.red, 20, 2);

    // A click on the thumb's cut-out part reaches the bar.
    bar.SetPosition(10);
    // Position 10 puts the thumb at 180..199 of the bar. Bar x 182 is the thumb's cut-out column
    // 2, so the click goes to the bar.
    screen->Click(OnScreen(20 + 180 + 2, 110));
    EXPECT_EQ(Told(), std::vector<int>{9});  // (182 - 10) * 10 / 175
}

TEST_F(CPngHSliderBarTest, OutOfRangeValuesShowTheMinimum)
{
    // 12 lies above the range 0..10.
    bar.SetPosition(12);
    EXPECT_EQ(bar.Position(), 0);
    EXPECT_EQ(ThumbLeft(), 0);
    bar.SetRange(-50, 50);
    bar.SetPosition(-50);
    EXPECT_EQ(ThumbLeft(), 0);
    bar.SetPosition(50);
    EXPECT_EQ(ThumbLeft(), 180);
    // Bar x 10 maps to (10-10)*100/175 = 0 steps above the minimum of -50.
    screen->Click(OnScreen(20 + 10, 110));
    EXPECT_EQ(Told(), std::vector<int>{-50}) << "negative values travel whole";
}

TEST_F(CPngHSliderBarTest, LosingTheCaptureMidDragPutsTheThumbBack)
{
    const ui::Point knob = Knob();
    screen->MoveMouse(knob);
    screen->Press(MouseAction::LeftDown, knob);
    screen->MoveMouse({knob.x + 60, knob.y});
    ui::PumpMessages();
    // The capture is dropped in the middle of the drag instead of ending with a release. The thumb
    // returns to position 0's place, and the later release posts nothing.
    ui::Widget::ReleaseCapture();
    EXPECT_EQ(ThumbLeft(), 0);
    screen->Press(MouseAction::LeftUp, {knob.x + 60, knob.y});
    EXPECT_TRUE(Told().empty());
}

TEST_F(SkinnedControlTest, DegenerateSlidersNeverDivideByZero)
{
    // Each case gives a width of zero or less, a track no wider than the thumb, an empty thumb, or
    // an empty, inverted or full-int range. Any of these could turn the travel or the span of the
    // range into a zero or overflowing divisor.
    const struct {
        ui::Rect rect;
        ui::Bitmap thumb;
        int minimum, maximum;
    } cases[] = {
        {{10, 10, 10, 30}, ThumbPicture(), 0, 10},   // no width
        {{10, 10, 30, 30}, ThumbPicture(), 0, 10},   // the thumb fills the track
        {{10, 10, 20, 30}, ThumbPicture(), 0, 10},   // narrower than the thumb
        {{10, 10, 210, 30}, ui::Bitmap(), 0, 10},    // no thumb picture
        {{10, 10, 210, 30}, ThumbPicture(), 5, 5},   // an empty range
        {{10, 10, 210, 30}, ThumbPicture(), 10, 0},  // an inverted range
        {{10, 10, 210, 30}, ThumbPicture(), -2147483647 - 1, 2147483647},
        {{200, 30, 10, 10}, ThumbPicture(), 0, 10},  // inverted rectangle
    };
    for (const auto& c : cases) {
        CPngHSliderBar bar;
        ASSERT_TRUE(bar.Create(dialog, c.rect, BarId, c.thumb));
        bar.SetRange(c.minimum, c.maximum);
        bar.SetPosition(c.maximum);
        // Each x is pressed, dragged 7 to the right and released, so every case gets clicks and
        // drags on whatever track and thumb it ends up with.
        for (int x : {0, 5, 15, 100}) {
            const ui::Point at = OnScreen(10 + x, 20);
            screen->MoveMouse(at);
            screen->Press(MouseAction::LeftDown, at);
            ui::PumpMessages();
            screen->MoveMouse({at.x + 7, at.y});
            screen->Press(MouseAction::LeftUp, {at.x + 7, at.y});
            ui::PumpMessages();
        }
        // Beyond finishing at all, the thumb must never sit to the left of the bar.
        EXPECT_GE(bar.Thumb().WindowRect().left, 0);
    }
}

}  // namespace
}  // namespace q72::test
