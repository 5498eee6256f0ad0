// What a user does with the keyboard and its settings, start to end, on a
// desktop of the test's own.

#include "tests/e2e/Desktop.h"

#include "common/RecordBytes.h"
#include "common/RegistryNames.h"
#include "common/SettingsStore.h"
#include "common/Utf16.h"
#include "host/ActionEngine.h"
#include "platform/Registry.h"
#include "platform/ui/Picture.h"
#include "tests/e2e/ScreenCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <thread>

namespace q72::test {
namespace {

using Journeys = Desktop;
using namespace std::chrono_literals;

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

ProfileImage StoredImage()
{
    ProfileImage image{};
    if (const auto key = platform::OpenKey(SettingsKey))
        key->ReadInto("1", platform::RegistryType::Binary, WritableBytesOf(image));
    return image;
}

// Whether a G-key's record in mode M1 is the same in both images.
bool SameRecord(const ProfileImage& a, const ProfileImage& b, int key)
{
    return std::memcmp(&a.Records[0][key], &b.Records[0][key], sizeof(KeyRecord)) == 0;
}

TEST_F(Journeys, AKeyAssignedFromTheCommandLineTypesIntoTheUsersWindow)
{
    ASSERT_EQ(RunToEnd(Q72CTL_PATH, {"key", "assign", "M1", "G1", "--text", "hello"}), 0);
    LetTheDeviceHostReload();
    FocusTypingTarget();
    ASSERT_TRUE(Tap("G1"));
    EXPECT_TRUE(WaitForTyped("hello")) << "typed: " << Typed();
}

// Every key press and release on the desktop, with the X server's time of it,
// as the test's key timer logs them.
class KeyTimer {
public:
    explicit KeyTimer(std::string path)
        : path_(std::move(path)),
          program_(platform::ChildProcess::Start(KEY_TIMER_PATH, {path_}, platform::ChildProcess::Output::Capture))
    {}
    bool Listening() { return program_ && program_->ReadLine(10s) == "listening"; }
    // The times of the events logged so far, from the `first`th on.
    std::vector<std::uint32_t> Times(std::size_t first = 0) const
    {
        std::vector<std::uint32_t> times;
        std::ifstream log(path_);
        std::uint32_t time = 0;
        unsigned code = 0;
        char kind = 0;
        while (log >> time >> code >> kind) times.push_back(time);
        if (first >= times.size()) return {};
        return {times.begin() + static_cast<std::ptrdiff_t>(first), times.end()};
    }

private:
    std::string path_;
    std::unique_ptr<platform::ChildProcess> program_;
};

// Each event's time from the first event, in milliseconds.
std::vector<int> Offsets(const std::vector<std::uint32_t>& times)
{
    std::vector<int> offsets;
    for (const std::uint32_t time : times) offsets.push_back(static_cast<int>(time - times.front()));
    return offsets;
}

// The offset from the first key event of each key event of a macro, counting
// the delays from `shortest` up.
std::vector<int> Schedule(const KeyRecord& record, std::uint16_t shortest = 0)
{
    std::vector<int> offsets;
    int elapsed = 0;
    for (std::size_t i = 0; i < EventCount(record); ++i) {
        const MacroEvent& event = record.MacroInfo[i];
        if (ClassOf(event.Code) == MacroEventClass::Delay && event.Value >= shortest) elapsed += event.Value;
        if (ClassOf(event.Code) == MacroEventClass::KeyEvent) offsets.push_back(elapsed);
    }
    return offsets;
}

std::string Listed(const std::vector<int>& values)
{
    std::string text;
    for (const int value : values) text += std::to_string(value) + " ";
    return text;
}

// How many events of `actual` come within `tolerance` ms of their time in
// `expected`, both counted from their first event and aligned on their typical
// difference. A loaded machine that wakes a program late moves one event; a
// delay recorded or played wrong moves every event after it.
std::size_t OnTime(const std::vector<int>& actual, const std::vector<int>& expected, int tolerance)
{
    if (actual.size() != expected.size() || actual.empty()) return 0;
    std::vector<int> late;
    for (std::size_t i = 0; i < actual.size(); ++i) late.push_back(actual[i] - expected[i]);
    std::vector<int> sorted = late;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const int typical = sorted[sorted.size() / 2];
    return static_cast<std::size_t>(
        std::count_if(late.begin(), late.end(), [&](int value) { return std::abs(value - typical) <= tolerance; }));
}

// How late this machine wakes a sleeping program while it is watched: a thread
// of the test's own sleeps short spells and keeps the worst lateness.
class WakeUpWatch {
public:
    WakeUpWatch()
        : thread_([this] {
              while (!stop_) {
                  const auto due = std::chrono::steady_clock::now() + 2ms;
                  std::this_thread::sleep_until(due);
                  worst_ = std::max(worst_, std::chrono::steady_clock::now() - due);
              }
          })
    {}
    ~WakeUpWatch() { WorstLateness(); }
    // Stops watching: the worst lateness seen, in whole milliseconds.
    int WorstLateness()
    {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(worst_).count());
    }

private:
    std::atomic<bool> stop_{false};
    std::chrono::steady_clock::duration worst_{};
    std::thread thread_;
};

// Tries of one timed step (a recording, a playback), each with the times it was
// meant to keep and the times it kept. Every event but two keeps its time within
// a millisecond, and within however late the machine woke programs meanwhile:
// the recorder, the player and the X server may each be held up on a busy
// machine. Only the quietest try is judged, so that a delay recorded or played
// wrong cannot hide in a noisy one.
class PacedTries {
public:
    static constexpr std::size_t Events = 10, Late = 2;

    // True when this try ran on a quiet machine, so that no further try can be quieter.
    bool Add(const std::vector<int>& meant, const std::vector<int>& kept, WakeUpWatch& watch)
    {
        // Each millisecond count is cut from a finer clock, so a time read from
        // two of them may be one more or less than the time that passed.
        constexpr int Reading = 1;
        const int within = 1 + Reading + 2 * watch.WorstLateness();
        timings_ += Listed(meant) + "\n" + Listed(kept) + " (within " + std::to_string(within) + " ms)\n";
        if (!quietest_ || within < quietest_->first) quietest_ = {within, OnTime(kept, meant, within)};
        return within == 1 + Reading;
    }
    bool QuietestKeptPace() const { return quietest_ && quietest_->second >= Events - Late; }
    const std::string& Timings() const { return timings_; }

private:
    std::optional<std::pair<int, std::size_t>> quietest_;
    std::string timings_;
};

TEST_F(Journeys, AMacroRecordedOnThePageTypesWhatWasTypedAtItsPace)
{
    ASSERT_TRUE(OpenSettings());
    KeyTimer keys(folder_ + "/key-times.txt");
    ASSERT_TRUE(keys.Listening());
    // A new key keeps the default delay between events; the user asks for the
    // recorded ones by switching that off on the delay pane.
    Click(*OnPage(u"ASSIGNKEYS", u"GKEY_1"));
    Click(*OnPage(u"ASSIGNKEYS", u"DELAY"));
    Click(*OnPane(u"DELAYOPTION", u"DEFAULTDELAY"));
    ASSERT_TRUE(Eventually([] {
        return StoredImage().Records[0][0].DelayType == static_cast<std::uint8_t>(DelayType::RecordedDelay);
    })) << "G1 keeps the recorded delays";

    std::string word;
    std::vector<int> recorded;
    PacedTries recordings;
    for (const char* attempt : {"hello", "world", "timed", "keyed", "paced"}) {
        word = attempt;
        const ProfileImage before = StoredImage();
        const std::size_t from = keys.Times().size();
        WakeUpWatch watch;
        // The record button first, then the key that takes the recording.
        Click(*OnPage(u"ASSIGNKEYS", u"MR"));
        Click(*OnPage(u"ASSIGNKEYS", u"GKEY_1"));
        // Typed with the settings window in front: the key hook hears it wherever it goes.
        Type(word);
        Click(*OnPage(u"ASSIGNKEYS", u"MR"));
        ASSERT_TRUE(Eventually([&] { return !SameRecord(StoredImage(), before, 0); })) << "G1 holds " << word;
        const std::vector<int> typed = Offsets(keys.Times(from));
        ASSERT_EQ(typed.size(), PacedTries::Events) << "five letters pressed and released";
        recorded = Schedule(StoredImage().Records[0][0]);
        if (recordings.Add(typed, recorded, watch)) break;
    }
    EXPECT_TRUE(recordings.QuietestKeptPace()) << "typed, then recorded:\n" << recordings.Timings();
    LetTheDeviceHostReload();

    // The keys of a hurried try may have come less than the shortest delay that
    // the device host plays apart.
    const std::vector<int> scheduled = Schedule(StoredImage().Records[0][0], ShortestPlayedDelay);
    FocusTypingTarget();
    std::string played;
    PacedTries playbacks;
    for (int tap = 0; tap < 5; ++tap) {
        const std::size_t from = keys.Times().size();
        WakeUpWatch watch;
        ASSERT_TRUE(Tap("G1"));
        played += word;
        ASSERT_TRUE(Eventually([&] { return keys.Times(from).size() == PacedTries::Events; }))
            << "the macro plays each press and release";
        if (playbacks.Add(scheduled, Offsets(keys.Times(from)), watch)) break;
    }
    EXPECT_TRUE(playbacks.QuietestKeptPace()) << "scheduled, then played:\n" << playbacks.Timings();
    EXPECT_TRUE(WaitForTyped(played)) << "typed: " << Typed();
}

TEST_F(Journeys, ABasicFunctionAndAProgramChosenOnTheAdvancedPaneRunFromTheirKeys)
{
    // A program of the user's that leaves a mark when it runs.
    const std::filesystem::path mark = folder_ + "/launched";
    const std::filesystem::path program = folder_ + "/leave-mark";
    std::ofstream(program) << "#!/bin/sh\ntouch '" << mark.string() << "'\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);

    ASSERT_TRUE(OpenSettings());
    const ProfileImage before = StoredImage();
    Click(*OnPage(u"ASSIGNKEYS", u"GKEY_3"));
    Click(*OnPage(u"ASSIGNKEYS", u"ADVANCED"));
    ChooseFromPaneMenu(u"ADVANCEDOPTION", u"BASIC", 0);  // Copy
    Click(*OnPane(u"ADVANCEDOPTION", u"ADDBASIC"));
    ASSERT_TRUE(Eventually([&] { return !SameRecord(StoredImage(), before, 2); })) << "G3 is assigned";

    Click(*OnPage(u"ASSIGNKEYS", u"GKEY_4"));
    ChooseFromPaneMenu(u"ADVANCEDOPTION", u"ADVANCED", 5);  // launch a program
    Click(*OnPane(u"ADVANCEDOPTION", u"ADDADVANCED"));
    ASSERT_TRUE(Eventually([&] { return WindowArea("Open").has_value(); })) << "the file dialog opens";
    // Its name field has the focus, and the window manager focuses the window under the pointer.
    const ui::Rect dialog = *WindowArea("Open");
    MovePointer({dialog.left + 20, dialog.top + 10});
    Type(program.string());
    PressKey("Return");
    ASSERT_TRUE(Eventually([&] { return !SameRecord(StoredImage(), before, 3); })) << "G4 is assigned";

    LetTheDeviceHostReload();
    FocusTypingTarget();
    ASSERT_TRUE(Tap("G3"));
    EXPECT_TRUE(WaitForTyped("^C")) << "typed: " << Typed();
    ASSERT_TRUE(Tap("G4"));
    EXPECT_TRUE(Eventually([&] { return std::filesystem::exists(mark); })) << "the program ran";
}

// The simulator's description of a G-key in its memory, as `q72-sim state` prints it.
std::string StoredKeyState(const std::string& state, std::string_view key)
{
    const auto at = state.find("\"key\": \"" + std::string(key) + "\"");
    return at == std::string::npos ? std::string() : state.substr(at, state.find('}', at) - at);
}

TEST_F(Journeys, AProfileStoredInTheKeyboardPlaysItsMacroWithoutTheDeviceHost)
{
    ASSERT_EQ(RunToEnd(Q72CTL_PATH, {"key", "assign", "M1", "G1", "--text", "hello"}), 0);
    // The user once ticked "do not ask again" on the hardware-playback question.
    platform::OpenKey(SettingsKey)->SetDword(RegistryValues::WarnHwPb, 0);
    ASSERT_TRUE(OpenSettings());
    Click(*OnHostWindow(u"TAB_PROFILE"));

    Click(*OnPage(u"MANAGEPROFILE", u"BTN_SAVETODEVICE"));
    std::string state;
    ASSERT_TRUE(Eventually(
        [&] {
            state = Run(Q72_SIM_PATH, {"state"}).value_or("");
            return StoredKeyState(state, "G1").find("\"playable\": true") != std::string::npos;
        },
        60s))
        << "the keyboard holds G1's macro:\n"
        << state;

    Click(*OnPage(u"MANAGEPROFILE", u"BTN_HWPLAYBACK"));
    ASSERT_TRUE(Eventually([] { return StoredDirectory().HardwarePlayback != 0; })) << "hardware playback is on";
    ASSERT_TRUE(StopDeviceHost());

    FocusTypingTarget();
    ASSERT_TRUE(Tap("G1"));
    EXPECT_TRUE(WaitForTyped("hello")) << "typed: " << Typed();
}

// Each tab shows its own page; the window with each page is kept as a picture
// for the README's tour (build/tour/).
TEST_F(Journeys, EachTabShowsItsPage)
{
    ASSERT_TRUE(OpenSettings());
    const auto window = WindowArea(HostWindowTitle());
    ASSERT_TRUE(window);
    const ui::Rect page = ui::Rect::FromSize(window->left + 12, window->top + 77, 860, 520);
    struct Tab {
        std::u16string_view Element;
        const char* Picture;
    };
    std::vector<ui::Bitmap> shown;
    for (const Tab tab : {Tab{u"TAB_ASSIGN", "assign-keys"}, Tab{u"TAB_BACKLIGHT", "backlight"},
                          Tab{u"TAB_PROFILE", "manage-profiles"}}) {
        Click(*OnHostWindow(tab.Element));
        const auto screen = SettledScreen();
        ASSERT_TRUE(screen) << Utf16ToUtf8(tab.Element) << " shows a page";
        EXPECT_TRUE(
            std::ranges::none_of(shown, [&](const ui::Bitmap& other) { return SameArea(other, *screen, page); }))
            << "the page of " << Utf16ToUtf8(tab.Element) << " differs from the others";
        shown.push_back(*screen);
        std::filesystem::create_directories(TOUR_FOLDER);
        EXPECT_TRUE(ui::SavePng(screen->Cut(*window), std::string(TOUR_FOLDER) + "/" + tab.Picture + ".png"));
    }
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
    const auto present = SettledScreen();
    ASSERT_TRUE(present) << "the Backlight page is drawn";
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
    EXPECT_TRUE(Eventually(
        [&] {
            const auto now = CaptureScreen(DisplayName());
            return now && SameArea(*present, *now, *playback) && TrayShowsKeyboardInUse();
        },
        20s))
        << "the page and the tray show the keyboard back";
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
