// What a user does with the keyboard and its settings, start to end, on a
// desktop of the test's own.

#include "tests/e2e/Desktop.h"

#include "common/RegistryNames.h"
#include "common/SettingsStore.h"
#include "platform/Registry.h"
#include "tests/e2e/ScreenCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <regex>

namespace q72::test {
namespace {

using Journeys = Desktop;
using namespace std::chrono_literals;

ProfileDirectory StoredDirectory()
{
    ProfileDirectory directory{};
    if (const auto key = platform::OpenKey(SettingsKey)) ReadDirectory(*key, directory);
    return directory;
}

// The colour commands (51) the keyboard received, as red, green and blue.
std::vector<std::array<unsigned, 3>> ColoursSent(const std::string& trace)
{
    static const std::regex colour("cmd=51 value=0x([0-9a-f]{2})([0-9a-f]{2}) index=0x00([0-9a-f]{2})");
    std::vector<std::array<unsigned, 3>> colours;
    for (auto it = std::sregex_iterator(trace.begin(), trace.end(), colour); it != std::sregex_iterator(); ++it) {
        colours.push_back({static_cast<unsigned>(std::stoul((*it)[2], nullptr, 16)),
                           static_cast<unsigned>(std::stoul((*it)[1], nullptr, 16)),
                           static_cast<unsigned>(std::stoul((*it)[3], nullptr, 16))});
    }
    return colours;
}

bool SameArea(const ui::Bitmap& a, const ui::Bitmap& b, const ui::Rect& area)
{
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (a.ColourAt(x, y) != b.ColourAt(x, y)) return false;
    return true;
}

TEST_F(Journeys, AKeyAssignedFromTheCommandLineTypesIntoTheUsersWindow)
{
    ASSERT_EQ(RunToEnd(Q72CTL_PATH, {"key", "assign", "M1", "G1", "--text", "hello"}), 0);
    FocusTypingTarget();
    ASSERT_TRUE(Tap("G1"));
    EXPECT_TRUE(WaitForTyped("hello")) << "typed: " << Typed();
}

TEST_F(Journeys, BacklightColourAndPulseReachTheKeyboardAndModeKeysMoveThePage)
{
    ASSERT_TRUE(OpenSettings());
    Click(*OnHostWindow(u"TAB_BACKLIGHT"));
    const auto swatch = OnPage(u"BACKLIGHT", u"COLOR_3");
    ASSERT_TRUE(swatch) << "the skin places the blue swatch";
    ASSERT_EQ(StoredDirectory().Entries[0].ModeLighting[0].LightFX, 0) << "a new profile starts without an effect";

    Click(*swatch);
    Click(*OnPage(u"BACKLIGHT", u"BTN_LIGHTFX"));
    Click(*OnPage(u"BACKLIGHT", u"BTN_PULSE"));
    ASSERT_TRUE(Eventually([] { return StoredDirectory().Entries[0].ModeLighting[0].LedMode == 1; }))
        << "the page stores the pulse effect";
    const ModeLighting stored = StoredDirectory().Entries[0].ModeLighting[0];
    EXPECT_EQ(stored.color, 0xFF3C00);
    EXPECT_EQ(stored.LightFX, 1);

    // The keyboard gets the colour (scaled by the device host, blue and some green,
    // no red) and the pulse effect.
    std::string trace;
    EXPECT_TRUE(Eventually([&] {
        trace = Run(Q72_SIM_PATH, {"trace"}).value_or("");
        const auto colours = ColoursSent(trace);
        return !colours.empty() && colours.back()[0] == 0 && colours.back()[1] > 0 && colours.back()[2] > 0 &&
               trace.find("cmd=49 value=0x0000 index=0x0001") != std::string::npos;
    })) << trace;

    // The keyboard's own mode keys move the page's mode buttons.
    const auto m1 = PageArea(u"BACKLIGHT", u"BTN_M1"), m2 = PageArea(u"BACKLIGHT", u"BTN_M2");
    const auto before = CaptureScreen(DisplayName());
    ASSERT_TRUE(before && m1 && m2);
    ASSERT_EQ(RunToEnd(Q72_SIM_PATH, {"mode", "M2"}), 0);
    EXPECT_TRUE(Eventually([&] {
        const auto now = CaptureScreen(DisplayName());
        return now && !SameArea(*before, *now, *m1) && !SameArea(*before, *now, *m2);
    })) << "M1 lets go of its checked look and M2 takes it";
}

TEST_F(Journeys, UnpluggingAndPluggingTheKeyboardWithThePagesOpenLosesNothing)
{
    ASSERT_TRUE(OpenSettings());
    Click(*OnHostWindow(u"TAB_BACKLIGHT"));
    const auto playback = PageArea(u"BACKLIGHT", u"BTN_HWPLAYBACK");
    const auto swatch = OnPage(u"BACKLIGHT", u"COLOR_5");
    ASSERT_TRUE(playback && swatch);
    std::optional<ui::Bitmap> present;
    ASSERT_TRUE(Eventually([&] { return (present = CaptureScreen(DisplayName())).has_value(); }));
    const ProfileDirectory before = StoredDirectory();

    // Unplugged: the tray's keyboard turns grey and the page's hardware-playback
    // switch, which needs the keyboard, stops being available.
    ASSERT_EQ(RunToEnd(Q72_SIM_PATH, {"unplug"}), 0);
    EXPECT_TRUE(Eventually([&] {
        const auto now = CaptureScreen(DisplayName());
        return now && !SameArea(*present, *now, *playback) && !TrayShowsKeyboardInUse();
    })) << "the page and the tray show the keyboard gone";

    // A colour chosen meanwhile is kept, and reaches the keyboard when it is back.
    Click(*swatch);
    ASSERT_TRUE(Eventually([] { return StoredDirectory().Entries[0].ModeLighting[0].color == 0x0000FF; }))
        << "the page stores the red swatch";
    ASSERT_EQ(RunToEnd(Q72_SIM_PATH, {"plug"}), 0);
    EXPECT_TRUE(Eventually([&] {
        const auto now = CaptureScreen(DisplayName());
        return now && SameArea(*present, *now, *playback) && TrayShowsKeyboardInUse();
    }, 20s)) << "the page and the tray show the keyboard back";
    std::string trace;
    EXPECT_TRUE(Eventually([&] {
        trace = Run(Q72_SIM_PATH, {"trace"}).value_or("");
        const auto colours = ColoursSent(trace);
        return !colours.empty() && colours.back()[0] > 0 && colours.back()[1] == 0 && colours.back()[2] == 0;
    })) << trace;

    ProfileDirectory expected = before;
    expected.Entries[0].ModeLighting[0].color = 0x0000FF;
    const ProfileDirectory after = StoredDirectory();
    EXPECT_EQ(std::memcmp(&after, &expected, sizeof after), 0) << "every other setting is as it was";
}

}  // namespace
}  // namespace q72::test
