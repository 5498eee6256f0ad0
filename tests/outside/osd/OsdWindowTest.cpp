/*
 * Drives an OsdWindow on a headless 800 by 600 display whose time runs on a test clock, and checks
 * what the screen and the window show. SetUp makes the display current and creates the window.
 * Each test hands notice bytes to the window as copy data through Send. Pump then dispatches the
 * queued messages and paints every top-level window, so a screenshot shows the state only after a
 * Pump. Time moves only when a test advances the clock, which lets the hide deadline be checked to
 * the millisecond.
 */
#include "outside/osd/OsdWindow.h"

#include <gtest/gtest.h>

#include "common/MessageCatalogue.h"
#include "common/RecordBytes.h"
#include "platform/MessageLoop.h"
#include "platform/Messaging.h"
#include "platform/test/TestClock.h"
#include "platform/ui/headless/HeadlessDisplay.h"
#include "tests/support/PrivateRuntime.h"

namespace q72 {
namespace {

// The returned pointer is never used. Holding it in a namespace-scope constant makes the
// PrivateRuntime registration run before any test starts.
const auto* const runtime = ::testing::AddGlobalTestEnvironment(new test::PrivateRuntime);

class OsdWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The display becomes current before Create, so the window is made on it. display_ keeps a
        // plain pointer for screenshots, while ownership passes to ui::Display.
        auto display = std::make_unique<ui::HeadlessDisplay>(ui::Size{800, 600});
        display_ = display.get();
        ui::Display::SetCurrent(std::move(display));
        ASSERT_TRUE(window.Create());
    }
    void TearDown() override
    {
        // CloseEndsTheWindow destroys the window itself, so Destroy runs only if the window is
        // still alive.
        if (window.IsCreated()) window.Destroy();
        ui::Display::SetCurrent(nullptr);
    }

    // Returns the window's answer to the copy data. The tests expect 1 for an accepted notice and
    // 0 for a wrong size, a wrong identifier or no bytes.
    platform::LResult Send(std::span<const std::uint8_t> bytes, std::uint64_t identifier = DisplayNoticeCopyDataId)
    {
        return platform::SendCopyData(window.Handle(), {}, identifier, std::as_bytes(bytes));
    }

    void Pump()
    {
        platform::Message message;
        while (platform::PeekMessage(message)) platform::DispatchMessage(message);
        // Painting after the dispatch makes the next screenshot show what the messages left
        // behind.
        ui::TopLevelWindow::PaintAll();
    }

    // Pixels of the screen close to the notice's text colour (0x00FF0000: blue).
    int BluePixels()
    {
        const ui::Bitmap shot = display_->Screenshot();
        int count = 0;
        for (const ui::Pixel pixel : shot.Pixels()) {
            const ui::Colour c = ui::Colour::FromPixel(pixel);
            // A pixel counts as ink when blue is above 200 and red and green are both below 80.
            // The margin test uses the same band.
            if (c.blue > 200 && c.red < 80 && c.green < 80) ++count;
        }
        return count;
    }

    // Members are built in declaration order. The clock and the ScopedClock that makes it current
    // both exist before window, and they are destroyed after it, so the window's timers always see
    // the test clock.
    platform::TestClock clock{0};
    platform::ScopedClock useClock{clock};
    ui::HeadlessDisplay* display_ = nullptr;
    OsdWindow window;
};

TEST_F(OsdWindowTest, ShowsTextForTheNoticeTimeThenHides)
{
    // The leading space copies the padding the device host puts on its text.
    const DisplayNotice notice = MakeDisplayNotice(u" Profile 1 | M2");
    EXPECT_EQ(Send(BytesOf(notice)), 1);
    Pump();
    EXPECT_TRUE(window.IsVisible());
    EXPECT_GT(BluePixels(), 50);

    // At 1999 ms the notice still shows. The next 1 ms reaches 2000 ms, where the window hides, so
    // the show time here is exactly 2000 ms.
    clock.Advance(std::chrono::milliseconds(1999));
    Pump();
    EXPECT_TRUE(window.IsVisible());
    clock.Advance(std::chrono::milliseconds(1));
    Pump();
    EXPECT_FALSE(window.IsVisible());
    EXPECT_EQ(BluePixels(), 0);
}

// The device host pads its text with a space: the display's margins stay even anyway.
TEST_F(OsdWindowTest, TextSitsWithEvenMarginsLeftAndRight)
{
    EXPECT_EQ(Send(BytesOf(MakeDisplayNotice(u" Profile 1 | M2"))), 1);
    Pump();
    const ui::Rect frame = window.WindowRect();
    const ui::Bitmap shot = display_->Screenshot();
    // The range starts empty, with left past right, so each ink pixel widens it. The ASSERT_LT
    // below fails if no ink was found.
    int inkLeft = frame.right, inkRight = frame.left;
    for (int y = frame.top; y < frame.bottom; ++y)
        for (int x = frame.left; x < frame.right; ++x) {
            const ui::Colour c = shot.ColourAt(x, y);
            if (c.blue > 200 && c.red < 80 && c.green < 80) {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x + 1);
            }
        }
    ASSERT_LT(inkLeft, inkRight);
    // The left and right margins may differ by at most 3 pixels.
    EXPECT_NEAR(inkLeft - frame.left, frame.right - inkRight, 3);
}

TEST_F(OsdWindowTest, MalformedDataShowsNothing)
{
    const DisplayNotice notice = MakeDisplayNotice(u"x");
    const auto bytes = BytesOf(notice);
    // The notice cut to 100 bytes, the full notice under identifier 7, and an empty payload are
    // each answered with 0.
    EXPECT_EQ(Send(bytes.first(100)), 0);
    EXPECT_EQ(Send(bytes, 7), 0);
    EXPECT_EQ(Send({}), 0);
    Pump();
    EXPECT_FALSE(window.IsVisible());
}

TEST_F(OsdWindowTest, TextWithoutTerminatorAndOddFieldsStayInside)
{
    // Neither string has a terminator, the font size is the largest 32-bit value and the show time
    // is 0. The notice is still accepted, the window fits inside the 800-pixel screen, and 1 ms
    // later it hides.
    DisplayNotice notice = MakeDisplayNotice(u"");
    std::fill(std::begin(notice.Text), std::end(notice.Text), u'W');
    std::fill(std::begin(notice.FontFace), std::end(notice.FontFace), u'Z');
    notice.FontSize = 0xFFFFFFFF;
    notice.ShowTime = 0;
    EXPECT_EQ(Send(BytesOf(notice)), 1);
    Pump();
    EXPECT_TRUE(window.IsVisible());
    EXPECT_LE(window.WindowRect().Width(), 800);
    clock.Advance(std::chrono::milliseconds(1));
    Pump();
    EXPECT_FALSE(window.IsVisible());
}

TEST_F(OsdWindowTest, CloseEndsTheWindow)
{
    const platform::WindowHandle handle = window.Handle();
    EXPECT_EQ(platform::FindWindowByName(DisplayWindowName), handle);
    // SendMessage handles WM_CLOSE before it returns, so the handle is already dead on the next
    // line.
    platform::SendMessage(handle, platform::WM_CLOSE);
    EXPECT_FALSE(platform::IsWindow(handle));
    platform::Message message;
    EXPECT_FALSE(platform::GetMessage(message));  // the loop ends
}

}  // namespace
}  // namespace q72
