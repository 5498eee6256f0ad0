// The Backlight page made by the real page host inside a host window on the
// headless display, driven by clicks at the installed skin's coordinates. Checks
// the lighting records in the registry, the messages that reach the device host and
// the host application, and the preview's pixels.
#include "settings/backlight/CBackLight.h"

#include "common/PulseTable.h"
#include "settings/controls/ControlMessages.h"
#include "settings/controls/WarnDialog.h"
#include "tests/settings/device/RunningKeyboard.h"
#include "tests/settings/support/PageFixture.h"
#include "tests/support/PrivateRuntime.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <optional>

namespace q72::test {
namespace {

// Registered at namespace scope so the PrivateRuntime environment is in place before any test
// runs; Google Test takes ownership of the object it is given.
const auto* const privateRuntime = ::testing::AddGlobalTestEnvironment(new PrivateRuntime);

using Bytes = std::array<std::uint8_t, sizeof(ModeLighting)>;

// Compares two lightings as raw bytes, so a single EXPECT_EQ checks every field at once and prints
// the bytes when they differ.
Bytes BytesOf(const ModeLighting& lighting)
{
    return std::bit_cast<Bytes>(lighting);
}

// The arguments go into the fields in declaration order: colour, the Brightest flag, idle, the
// effect switch, the effect mode (0 none, 1 pulse, 2 cycle, as the button steps below show) and
// the speed.
ModeLighting Lighting(std::int32_t color, std::int32_t pwm, std::int32_t idle, std::int32_t lightFx,
                      std::int32_t ledMode, std::int32_t speed)
{
    return ModeLighting{color, pwm, idle, lightFx, ledMode, speed};
}

// Draws ends 255, 1, 255 and steps 33, 1, 127 for every new set of cycle ramps.
PreviewRandom CycleDraws()
{
    // Each call returns the next of six fixed draws and wraps with the modulo, so the sequence
    // repeats without end and never yields an empty optional; the counter lives inside the lambda,
    // so each PreviewRandom made here starts at the first draw.
    return [next = 0]() mutable -> std::optional<std::uint32_t> {
        constexpr std::uint32_t draws[] = {0xF0000000, 0x10000000, 0xF0000000, 0x40000000, 0, 0xFFFFFFFF};
        return draws[next++ % 6];
    };
}

// The fixture for the page's element section BACKLIGHT; tests seed the settings through Mode()
// before Open() and read back what the page saved through Stored().
class BacklightPageTest : public PageFixture<CBackLight> {
protected:
    BacklightPageTest() : PageFixture(PageKind::Backlight, u"BACKLIGHT")
    {
        // The host gets a CBackLight only when it asks for the Backlight page, and any other kind
        // gets null; the page is handed this fixture's random source and ramp ends, which is why
        // the destructor drops the host first.
        services.CreatePage = [this](PageKind kind, PageHost& host) -> std::unique_ptr<SettingsPage> {
            if (kind != PageKind::Backlight) return nullptr;
            return std::make_unique<CBackLight>(host, random, rampEnds);
        };
        // Two profiles; the first lights mode 1 red and mode 2 blue.
        settings.Directory.ProfileCount = 2;
        // The second entry starts as a copy of the first and gets a different first character in
        // its value name, so the two profiles are stored under distinct names.
        settings.Directory.Entries[1] = settings.Directory.Entries[0];
        settings.Directory.Entries[1].ValueName[0] = u'2';
        // Colours hold red in the low byte, so 0x0000FF is red. Profile 1 mode 2 is blue with
        // Brightest, pulse and speed 3, and profile 2 mode 1 is green with cycle and speed 9;
        // later tests check exactly these.
        Mode(0, 0) = Lighting(0x0000FF, 0, 0, 0, 0, 6);
        Mode(0, 1) = Lighting(0xFF0000, 1, 0, 1, 1, 3);
        Mode(1, 0) = Lighting(0x00FF00, 0, 0, 1, 2, 9);
    }
    // The page keeps the ramp ends of this fixture.
    ~BacklightPageTest() override { pageHost.reset(); }

    // Returns the seeded lighting, not what the page saved. Tests change it before Open() and
    // afterwards use it as the expected value of a mode that should be left alone.
    ModeLighting& Mode(int profile, int mode) { return settings.Directory.Entries[profile].ModeLighting[mode]; }

    // A click on a slider's bar at x pixels from its left edge.
    void ClickSlider(std::u16string_view element, int x)
    {
        // Two pixels below the bar's top edge, so the click lands on the bar itself and not above
        // it.
        const ui::Rect r = Entry(element).Rectangle();
        ClickAt({r.left + x, r.top + 2});
    }
    // The bar position of a value, as a click chooses it: (x − 10) × range / (width − 25).
    static int SliderX(std::u16string_view, int width, int range, int value)
    {
        // Adding range − 1 before the division rounds up, which gives the smallest offset whose
        // value under the click formula is not below value. With a span of 255 and a range of 255,
        // value 128 gives offset 128, which the formula maps back to 128.
        const int span = width - CPngHSliderBar::ClickMargin;
        return CPngHSliderBar::ClickStart + (value * span + range - 1) / range;
    }

    ModeLighting Stored(int profile, int mode)
    {
        // Reads the directory again from the settings key on every call, so the result is what the
        // page actually wrote and not the fixture's seed.
        ProfileDirectory directory{};
        ReadDirectory(*platform::OpenKey(SettingsKey, store), directory);
        return directory.Entries[profile].ModeLighting[mode];
    }
    std::vector<int> PressedSwatches()
    {
        // Numbers are 1-based so they line up with the COLOR_1 … COLOR_8 element names.
        std::vector<int> pressed;
        for (int i = 0; i < 8; ++i)
            if (page->Controls().Swatches[i].IsPressed()) pressed.push_back(i + 1);
        return pressed;
    }
    static std::vector<bool> Looks(const auto& buttons)
    {
        // The pressed state of each button, in the order the container holds them.
        std::vector<bool> looks;
        for (const auto& b : buttons) looks.push_back(b.IsPressed());
        return looks;
    }

    // Members of the derived fixture are destroyed before the base's page host; the destructor
    // resets the host first, so the page never outlives the random source or the ramp ends it
    // refers to.
    PreviewRandom random = CycleDraws();
    RampEnds rampEnds{};
};

TEST_F(BacklightPageTest, EachPresetIsStoredInTheCurrentModeAndToldToTheDeviceHost)
{
    Open();
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i + 1);
        // Swatch n shows preset n − 1.
        const std::int32_t preset = CBackLight::ColourPresets[static_cast<std::size_t>(i)];
        // Clears what the peers recorded, so the checks after the click see only the messages this
        // click caused.
        Forget();
        Click(u"COLOR_" + Utf8ToUtf16(std::to_string(i + 1)));
        // Only the colour of the current mode may change; every other field keeps its seeded
        // value.
        ModeLighting expected = Mode(0, 0);
        expected.color = preset;
        EXPECT_EQ(BytesOf(Stored(0, 0)), BytesOf(expected));
        EXPECT_EQ(BytesOf(Stored(0, 1)), BytesOf(Mode(0, 1))) << "the other modes keep theirs";
        EXPECT_EQ(PressedSwatches(), std::vector<int>{i + 1});
        // Red is the low byte, then green and blue, which is the order of the three sliders and
        // value captions.
        const int channels[] = {preset & 0xFF, (preset >> 8) & 0xFF, (preset >> 16) & 0xFF};
        const auto sliders = page->Controls().ColourSliders();
        const auto values = page->Controls().ColourValues();
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(sliders[c]->Position(), channels[c]);
            EXPECT_EQ(values[c]->Caption(), Utf8ToUtf16(std::to_string(channels[c])));
        }
        // Each preset that changes the colour sends exactly one ApplyBacklight, with both
        // parameters zero.
        EXPECT_EQ(deviceHost.Only(message::ApplyBacklight),
                  (std::vector<PeerMessage>{{message::ApplyBacklight, 0, 0}}));
    }
    // The swatch of the stored colour again: nothing saved, nothing told, still chosen.
    const std::uint8_t marker[] = {1, 2, 3};
    // After the loop the stored colour is already preset 8. A save would rewrite the whole
    // settings record, so the 3-byte marker still being there afterwards shows that nothing was
    // written.
    platform::OpenKey(SettingsKey, store)->SetBinary(RegistryValues::PreConfig, marker);
    Forget();
    Click(u"COLOR_8");
    EXPECT_TRUE(deviceHost.Received.empty());
    EXPECT_EQ(platform::OpenKey(SettingsKey, store)->Query(RegistryValues::PreConfig)->Data.size(), 3u) << "no save";
    EXPECT_EQ(PressedSwatches(), std::vector<int>{8});
}

TEST_F(BacklightPageTest, TheStripGivesTheColourUnderThePointer)
{
    Open();
    // The page's background picture; the strip's colour is read from the same pixels the test
    // clicks.
    const ui::Bitmap picture = LoadSkinPicture(files, u"Assign_normal.jpg");
    ASSERT_FALSE(picture.IsEmpty());
    for (const ui::Point at : {ui::Point{257, 104}, ui::Point{300, 260}, ui::Point{351, 426}}) {
        SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
        ClickAt(at);
        // The pixel under the pointer, converted to the same red-in-low-byte form, must be what is
        // stored.
        const auto colour = static_cast<std::int32_t>(picture.ColourAt(at.x, at.y).ToColourRef());
        EXPECT_EQ(Stored(0, 0).color, colour);
        // A colour that matches no preset leaves every swatch unpressed; one that does match is
        // not checked here.
        const bool preset = std::ranges::find(CBackLight::ColourPresets, colour) != CBackLight::ColourPresets.end();
        if (!preset) {
            EXPECT_TRUE(PressedSwatches().empty());
        }
    }
    // Each of these points is one pixel beyond the x or y range of the points clicked above, so
    // none of them may change the colour.
    const std::int32_t before = Stored(0, 0).color;
    ClickAt({256, 260});
    ClickAt({352, 260});
    ClickAt({300, 427});
    EXPECT_EQ(Stored(0, 0).color, before) << "outside the strip";
}

TEST_F(BacklightPageTest, ColourSlidersReplaceTheirChannelAndClearTheByteAboveBlue)
{
    // The top byte 0x7F is set on purpose: moving the red slider to 128 has to give 0x00FF80,
    // which replaces red 0x15 with 0x80, keeps green 0xFF and blue 0, and clears the top byte.
    Mode(0, 0).color = 0x7F00FF15;
    Open();
    const int width = Entry(u"RED").Rectangle().Width();
    ClickSlider(u"RED", SliderX(u"RED", width, 255, 128));
    EXPECT_EQ(Stored(0, 0).color, 0x00FF80);
    EXPECT_EQ(page->Controls().RedValue.Caption(), u"128");
    // Open sent nothing, so this single ApplyBacklight is the slider's.
    EXPECT_EQ(deviceHost.Only(message::ApplyBacklight).size(), 1u);

    // The rows cover the ends of a bar. A click at ClickStart gives 0, and so does one at x 0, to
    // its left. A click at width − 1 gives 255, and so does one a full span past ClickStart. Red 0
    // with blue 255 (0xFF0000) is preset 4, so swatch 4 lights up.
    struct End {
        const char16_t* Slider;
        int X;
        std::int32_t Colour;
        std::vector<int> Swatches;
    } ends[] = {
        {u"GREEN", CPngHSliderBar::ClickStart, 0x000080, {}},
        {u"BLUE", width - 1, 0xFF0080, {}},
        {u"RED", 0, 0xFF0000, {4}},
        {u"GREEN", width - CPngHSliderBar::ClickMargin + CPngHSliderBar::ClickStart, 0xFFFF00, {}},
    };
    for (const End& end : ends) {
        SCOPED_TRACE(Utf16ToUtf8(end.Slider));
        ClickSlider(end.Slider, end.X);
        EXPECT_EQ(Stored(0, 0).color, end.Colour);
        EXPECT_EQ(PressedSwatches(), end.Swatches);
    }
}

TEST_F(BacklightPageTest, RenderingEffectSpeedAndIdleButtonsChangeTheirFields)
{
    Open();
    // Brightest and True Colour are a pair, and pressing Brightest twice keeps it on. Pulse does
    // nothing while the effect is off. Pulse and Cycle each switch their mode off on a second
    // press, and the speed segments set the speed directly.
    struct Step {
        std::u16string_view Element;
        ModeLighting After;
    } steps[] = {
        {u"BTN_MAX", Lighting(0x0000FF, 1, 0, 0, 0, 6)},
        {u"BTN_MAX", Lighting(0x0000FF, 1, 0, 0, 0, 6)},
        {u"BTN_TRUE", Lighting(0x0000FF, 0, 0, 0, 0, 6)},
        {u"BTN_PULSE", Lighting(0x0000FF, 0, 0, 0, 0, 6)},  // disabled while the effect is off
        {u"BTN_LIGHTFX", Lighting(0x0000FF, 0, 0, 1, 0, 6)},
        {u"BTN_PULSE", Lighting(0x0000FF, 0, 0, 1, 1, 6)},
        {u"BTN_CYCLE", Lighting(0x0000FF, 0, 0, 1, 2, 6)},
        {u"BTN_CYCLE", Lighting(0x0000FF, 0, 0, 1, 0, 6)},
        {u"BTN_PULSE", Lighting(0x0000FF, 0, 0, 1, 1, 6)},
        {u"BTN_PULSE", Lighting(0x0000FF, 0, 0, 1, 0, 6)},
        {u"BTN_IDLE", Lighting(0x0000FF, 0, 1, 1, 0, 6)},
        {u"CY_2", Lighting(0x0000FF, 0, 1, 1, 0, 2)},
        {u"CY_10", Lighting(0x0000FF, 0, 1, 1, 0, 10)},
        {u"BTN_IDLE", Lighting(0x0000FF, 0, 0, 1, 0, 10)},
        {u"BTN_LIGHTFX", Lighting(0x0000FF, 0, 0, 0, 0, 10)},
    };
    // counts the steps whose record differs from the one before. The page must send one
    // ApplyBacklight per real change and none for a press that leaves the record as it was, which
    // gives 13 in all here.
    std::size_t changes = 0;
    ModeLighting before = Mode(0, 0);
    for (const Step& step : steps) {
        SCOPED_TRACE(Utf16ToUtf8(step.Element));
        Click(step.Element);
        EXPECT_EQ(BytesOf(Stored(0, 0)), BytesOf(step.After));
        if (BytesOf(step.After) != BytesOf(before)) ++changes;
        before = step.After;
        EXPECT_EQ(deviceHost.Only(message::ApplyBacklight).size(), changes) << "one 2056 per change";
    }
    // After the last step the effect is off, so Pulse is disabled. Undo stays enabled because
    // changes were saved.
    const BacklightControls& c = page->Controls();
    EXPECT_TRUE(c.TrueColour.IsPressed());
    EXPECT_FALSE(c.Brightest.IsPressed());
    EXPECT_FALSE(c.LightFx.IsPressed());
    EXPECT_FALSE(c.Pulse.IsEnabled());
    EXPECT_FALSE(c.IdleText.IsEnabled());
    EXPECT_TRUE(page->Controls().Undo.IsEnabled());
}

TEST_F(BacklightPageTest, TheSpeedSliderAndSegmentsShowAndSetTheSpeed)
{
    Open();
    const int width = Entry(u"CYCLE").Rectangle().Width();
    // A click at ClickStart gives speed 0 with no segment lit, and a click at the bar's far end
    // gives 10 with all ten lit.
    ClickSlider(u"CYCLE", CPngHSliderBar::ClickStart);
    EXPECT_EQ(Stored(0, 0).PulseSpeed, 0);
    EXPECT_EQ(Looks(page->Controls().SpeedSegments), std::vector<bool>(10, false));
    ClickSlider(u"CYCLE", width - 1);
    EXPECT_EQ(Stored(0, 0).PulseSpeed, 10);
    EXPECT_EQ(Looks(page->Controls().SpeedSegments), std::vector<bool>(10, true));
    // A segment sets the speed, moves the slider to it and lights that many segments from the
    // left.
    Click(u"CY_4");
    EXPECT_EQ(Stored(0, 0).PulseSpeed, 4);
    EXPECT_EQ(page->Controls().Speed.Position(), 4);
    EXPECT_EQ(Looks(page->Controls().SpeedSegments),
              (std::vector<bool>{true, true, true, true, false, false, false, false, false, false}));
    const std::size_t told = deviceHost.Only(message::ApplyBacklight).size();
    Click(u"CY_4");
    EXPECT_EQ(deviceHost.Only(message::ApplyBacklight).size(), told) << "the same speed changes nothing";
}

TEST_F(BacklightPageTest, AStoredSpeedOutsideTheTableShowsAsTheDeviceHostPlaysIt)
{
    // Speed 200 lies outside the range the controls give. The page shows DefaultPulseSpeed, with
    // six segments lit, and still animates the pulse, yet leaves the stored 200 alone until the
    // user picks a speed.
    Mode(0, 0) = Lighting(0x0000FF, 0, 0, 1, 1, 200);
    Open();
    EXPECT_EQ(page->Controls().Speed.Position(), DefaultPulseSpeed);
    EXPECT_EQ(Looks(page->Controls().SpeedSegments),
              (std::vector<bool>{true, true, true, true, true, true, false, false, false, false}));
    EXPECT_TRUE(page->IsPreviewAnimating());
    EXPECT_EQ(BytesOf(Stored(0, 0)), BytesOf(Mode(0, 0))) << "showing it stores nothing";

    Click(u"CY_6");
    EXPECT_EQ(Stored(0, 0).PulseSpeed, 6) << "choosing the shown speed stores it";
    // Values the cycle slider cannot produce are posted straight to the page as if the slider had
    // sent them; each is ignored, and the stored 6 stays.
    for (const std::int32_t stray : {-5, 11, INT32_MAX}) {
        platform::PostMessage(page->Handle(), NotifyValue, static_cast<platform::WParam>(stray),
                              backlight_control::CycleSlider);
        Settle();
        EXPECT_EQ(Stored(0, 0).PulseSpeed, 6) << "a value no slider gives: " << stray;
    }
}

TEST_F(BacklightPageTest, BrightnessLevelsGoToTheRegistryTheDeviceHostAndTheHostApplication)
{
    Open();
    Forget();
    // With no keyboard present, a segment press changes nothing and tells nobody.
    Click(u"BR_2");
    EXPECT_EQ(Looks(page->Controls().BrightnessSegments), (std::vector<bool>{false, false, false}))
        << "the segments need a keyboard";
    EXPECT_TRUE(deviceHost.Received.empty());

    // Tells the page that a keyboard is present, which the brightness segments need.
    pageHost->ProcessFunction(message::DevicePresence, 1, static_cast<std::int32_t>(PresenceTag));
    Settle();
    // Level 2 goes to the Light value, to the device host as SetBrightness 2, and to the host
    // application as a probe followed by key code 252; the profile record is not touched.
    Click(u"BR_2");
    EXPECT_EQ(Looks(page->Controls().BrightnessSegments), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(page->Controls().Bright.Position(), 2);
    EXPECT_EQ(StoredDword(RegistryValues::Light), 2u);
    EXPECT_EQ(deviceHost.Received, (std::vector<PeerMessage>{{message::SetBrightness, 2, 0}}));
    EXPECT_EQ(hostApplication.Received,
              (std::vector<PeerMessage>{{message::ProbePlugIn, 0, 0}, {message::KeyEvent, 252, 0}}));
    EXPECT_EQ(BytesOf(Stored(0, 0)), BytesOf(Mode(0, 0))) << "not part of the profile";

    // The segments start at level 1, so only the slider can give level 0.
    ClickSlider(u"BRIGHT", CPngHSliderBar::ClickStart);
    EXPECT_EQ(StoredDword(RegistryValues::Light), 0u) << "level 0 only by the slider";
    EXPECT_EQ(Looks(page->Controls().BrightnessSegments), (std::vector<bool>{false, false, false}));

    // A level that comes back from the host application is shown and stored, and told to nobody.
    Forget();
    // Key code 253 coming back gives level 3: it is stored and shown, but sent to neither peer, so
    // it does not echo back.
    pageHost->ProcessFunction(message::KeyEvent, 253, 0);
    Settle();
    EXPECT_EQ(StoredDword(RegistryValues::Light), 3u);
    EXPECT_EQ(Looks(page->Controls().BrightnessSegments), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(deviceHost.Received.empty());
    EXPECT_TRUE(hostApplication.Received.empty());

    // A stored level outside 0..3 shows as 0 once the page is shown again.
    platform::OpenKey(SettingsKey, store)->SetDword(RegistryValues::Light, 7);
    pageHost->ProcessFunction(plugin_command::ShowPage, static_cast<std::int32_t>(PageKind::Backlight), 0);
    Settle();
    EXPECT_EQ(page->Controls().Bright.Position(), 0) << "a stored 7 shows as level 0";
}

TEST_F(BacklightPageTest, AModeButtonChangesTheShownModeOnlyWhenTheCodeComesBack)
{
    Open();
    // A mode button only asks: the device host gets SetModeOrRecording 2 and the host application
    // gets key code 242, but the shown mode stays 1 until that code is handed back.
    Click(u"BTN_M2");
    EXPECT_EQ(deviceHost.Received, (std::vector<PeerMessage>{{message::SetModeOrRecording, 2, 0}}));
    EXPECT_EQ(hostApplication.Received,
              (std::vector<PeerMessage>{{message::ProbePlugIn, 0, 0}, {message::KeyEvent, 242, 0}}));
    EXPECT_EQ(state.Settings.CurrentMode, 0u);
    EXPECT_EQ(Looks(page->Controls().Modes), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(hostWindow.HasFocus()) << "the keyboard focus goes to the host window";

    // The host application hands the code back as it hands on every key.
    pageHost->ProcessFunction(message::KeyEvent, 242, 0);
    Settle();
    EXPECT_EQ(state.Settings.CurrentMode, 1u);
    EXPECT_EQ(Looks(page->Controls().Modes), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(page->Controls().Speed.Position(), 3) << "mode 2's lighting is shown";
    EXPECT_TRUE(page->Controls().Brightest.IsPressed());
    EXPECT_TRUE(page->Controls().Pulse.IsPressed());
    // Preset 1 (0xFFFFFF) is saved into the now current mode 2; mode 1 keeps its red.
    Click(u"COLOR_1");
    EXPECT_EQ(Stored(0, 1).color, 0xFFFFFF);
    EXPECT_EQ(Stored(0, 0).color, 0x0000FF);

    // A host application that does not take the page's codes.
    HostApplicationPeer deaf(0);
    hostApplication.Destroy();
    Forget();
    Click(u"BTN_M3");
    EXPECT_EQ(deviceHost.Received, (std::vector<PeerMessage>{{message::SetModeOrRecording, 3, 0}}));
    EXPECT_EQ(deaf.Received, (std::vector<PeerMessage>{{message::ProbePlugIn, 0, 0}}));
    EXPECT_EQ(state.Settings.CurrentMode, 1u);
    EXPECT_EQ(Looks(page->Controls().Modes), (std::vector<bool>{false, true, false}));
}

TEST_F(BacklightPageTest, UndoTakesTheLastChangeBackAndAsksTheDeviceHostToReload)
{
    // There is nothing to undo until a change has been saved.
    Open();
    EXPECT_FALSE(page->Controls().Undo.IsEnabled());
    Click(u"COLOR_1");
    ASSERT_TRUE(page->Controls().Undo.IsEnabled());
    Forget();
    // Cancel restores the record as it was before the change, so red again presses swatch 5. It
    // disables Undo, clears the shared flag and asks the device host for a single ReloadSettings.
    Click(u"BTN_CANCEL");
    EXPECT_EQ(BytesOf(Stored(0, 0)), BytesOf(Mode(0, 0)));
    EXPECT_EQ(PressedSwatches(), std::vector<int>{5});
    EXPECT_FALSE(page->Controls().Undo.IsEnabled());
    EXPECT_FALSE(state.UndoAvailable);
    EXPECT_EQ(deviceHost.Received, (std::vector<PeerMessage>{{message::ReloadSettings, 0, 0}}));
}

TEST_F(BacklightPageTest, AnotherProfileIsShownAndKeptAsTheStoredCurrentProfile)
{
    Open();
    // The switch to profile 2 is stored as CurrentProfile 1, and its mode 1 (green 255, cycle,
    // speed 9) is shown.
    pageHost->ProcessFunction(message::ProfileSwitched, 1, 0);
    Settle();
    EXPECT_EQ(StoredDword(RegistryValues::CurrentProfile), 1u);
    EXPECT_EQ(page->Controls().Green.Position(), 255);
    EXPECT_TRUE(page->Controls().Cycle.IsPressed());
    EXPECT_EQ(page->Controls().Speed.Position(), 9);
    EXPECT_TRUE(deviceHost.Received.empty()) << "the device host is not told";

    // A stray 1282 naming no profile changes nothing.
    platform::PostMessage(page->Handle(), ProfileChangedMessage, 5, -1);
    Settle();
    EXPECT_EQ(state.Settings.CurrentProfile, 1u);
}

TEST_F(BacklightPageTest, OkHandsControlBackWithoutSaving)
{
    Open();
    // OK saves nothing here. It sends the host window exactly one WM_COMMAND, CloseCommand, and
    // leaves the device host alone.
    Click(u"BTN_OK");
    std::vector<std::pair<platform::WParam, platform::LParam>> commands;
    for (const platform::Message& m : hostWindow.Messages)
        if (m.Id == platform::WM_COMMAND) commands.emplace_back(m.W, m.L);
    EXPECT_EQ(commands, (std::vector<std::pair<platform::WParam, platform::LParam>>{{host_message::CloseCommand, 0}}));
    EXPECT_TRUE(deviceHost.Received.empty());
}

TEST_F(BacklightPageTest, HardwarePlaybackNeedsNewEnoughFirmwareAndStopsTheEffects)
{
    // Pulse is on, so the preview animates until hardware playback takes over.
    Mode(0, 0) = Lighting(0x0000FF, 0, 0, 1, 1, 6);
    Open();
    EXPECT_FALSE(page->Controls().HardwarePlayback.IsEnabled()) << "no keyboard";
    pageHost->ProcessFunction(message::DevicePresence, 1, static_cast<std::int32_t>(PresenceTag));
    Settle();
    ASSERT_TRUE(page->Controls().HardwarePlayback.IsEnabled());

    // Switches hardware playback while pressing the named button of the warning it shows.
    const auto switchAnswering = [&](std::u16string_view button) {
        std::u16string shown;
        ui::testing::Script clicks;
        EXPECT_TRUE(clicks.Create());
        clicks.Steps.push_back([&] {
            // dynamic_cast gives null when the found window is missing or is not a WarnDialog, and
            // the step then clicks nothing.
            auto* dialog = dynamic_cast<WarnDialog*>(ui::Widget::FromHandle(platform::FindWindowByName("Warning")));
            if (!dialog || !dialog->Button(button)) return;
            shown = dialog->MessageText();
            const ui::Rect r = dialog->Button(button)->WindowRect();
            screen->Click(dialog->Button(button)->ClientToScreen({r.Width() / 2, r.Height() / 2}));
        });
        // Forget runs on each switch, so every check below sees only that switch's messages.
        Forget();
        // The click comes first: the step then runs inside the warning's modal loop.
        const ui::Rect r = Entry(u"BTN_HWPLAYBACK").Rectangle();
        screen->Click(page->ClientToScreen({(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
        clicks.Start();
        Settle();
        return shown;
    };
    {
        // This keyboard exists only inside the braces, so the 0x0005 one below is the only one
        // running afterwards.
        RunningKeyboard keyboard(0x0004);
        // With keyboard 0x0004 the page shows warn_3, and leaving it keeps playback off, stores
        // nothing and tells nobody.
        EXPECT_EQ(switchAnswering(u"BTN_EXIT"), files.LoadText(u"ManageProfile", u"warn_3"));
        EXPECT_FALSE(page->Controls().HardwarePlayback.IsPressed());
        EXPECT_EQ(state.Settings.Directory.HardwarePlayback, 0u);
        EXPECT_TRUE(deviceHost.Received.empty());
    }
    RunningKeyboard keyboard(0x0005);
    EXPECT_EQ(switchAnswering(u"BTN_CANCEL"), files.LoadText(u"ManageProfile", u"warn_4"));
    EXPECT_FALSE(page->Controls().HardwarePlayback.IsPressed()) << "declined";
    EXPECT_TRUE(deviceHost.Received.empty());

    // With WarnHwPb at 0 no warning is shown, so the switch happens at once and the button name is
    // never used.
    platform::OpenKey(SettingsKey, store)->SetDword(RegistryValues::WarnHwPb, 0);
    EXPECT_EQ(switchAnswering(u"BTN_OK"), u"") << "not asked again";
    ProfileDirectory stored{};
    ReadDirectory(*platform::OpenKey(SettingsKey, store), stored);
    // Turning playback on writes the flag to the stored directory, asks for one ReloadSettings,
    // disables the effect controls and stops the preview. It leaves no undo step.
    EXPECT_EQ(stored.HardwarePlayback, 1u);
    EXPECT_EQ(deviceHost.Received, (std::vector<PeerMessage>{{message::ReloadSettings, 0, 0}}));
    EXPECT_TRUE(page->Controls().HardwarePlayback.IsPressed());
    EXPECT_FALSE(page->Controls().LightFx.IsEnabled());
    EXPECT_FALSE(page->Controls().PulseText.IsEnabled());
    EXPECT_FALSE(page->IsPreviewAnimating()) << "the keyboard plays its own profile";
    EXPECT_FALSE(state.UndoAvailable) << "a switch of playback is no change to undo";

    // Switching again turns playback off, with one more ReloadSettings, and the effect controls
    // and the preview come back.
    switchAnswering(u"BTN_OK");
    ReadDirectory(*platform::OpenKey(SettingsKey, store), stored);
    EXPECT_EQ(stored.HardwarePlayback, 0u);
    EXPECT_EQ(deviceHost.Received, (std::vector<PeerMessage>{{message::ReloadSettings, 0, 0}}));
    EXPECT_TRUE(page->Controls().LightFx.IsEnabled());
    EXPECT_TRUE(page->IsPreviewAnimating());
}

TEST_F(BacklightPageTest, DeviceButtonsAskTheHostApplicationForTheNeighbours)
{
    for (const char* device : {"A10", "Q72", "Z90"}) {
        // Three family entries with this device in the middle, so Previous asks for index 0 and
        // Next asks for index 2.
        auto key = platform::CreateKey(std::string(MachineFamilyKey) + "\\" + device, store);
        key->SetString(RegistryValues::Name, Utf8ToUtf16(device));
    }
    Open();
    Click(u"BTN_PREDEVICE", u"ASSIGNKEYS");
    Click(u"BTN_NEXTDEVICE", u"ASSIGNKEYS");
    EXPECT_EQ(hostApplication.Only(host_message::SwitchDevice),
              (std::vector<PeerMessage>{{host_message::SwitchDevice, 0, 0}, {host_message::SwitchDevice, 2, 0}}));
    EXPECT_TRUE(page->Controls().PreviousDevice.IsEnabled());
    EXPECT_TRUE(page->Controls().NextDevice.IsEnabled());
}

TEST_F(BacklightPageTest, WithoutItsFamilyEntryNeitherDeviceButtonWorks)
{
    Open();
    // With no family entries in the store, neither neighbour exists.
    EXPECT_FALSE(page->Controls().PreviousDevice.IsEnabled());
    EXPECT_FALSE(page->Controls().NextDevice.IsEnabled());
}

// The preview with the test clock: frames at animation times against the effects'
// formulas. On the key-cap pixel with the fullest shading f (the blue of Caps.bmp), a
// channel c is tinted to c × f / 255 with alpha f and laid over the page's face with
// the opacity k of the brightness: c × f / 255 × k + face × (1 − f / 255 × k).
class BacklightPreviewTest : public BacklightPageTest {
protected:
    // Picks the first Caps.bmp pixel with the highest blue, the strongest shading. It places that
    // pixel on the page through the BTN_CAPS rectangle and samples the face colour there. Light is
    // set to 3 so the preview blends at full opacity.
    BacklightPreviewTest()
    {
        const ui::Bitmap cap = LoadSkinPicture(files, u"Caps.bmp");
        for (int y = 0; y < cap.Height(); ++y)
            for (int x = 0; x < cap.Width(); ++x)
                if (cap.ColourAt(x, y).blue > shade) {
                    shade = cap.ColourAt(x, y).blue;
                    capPixel = {x, y};
                }
        const ui::Rect area = Entry(u"BTN_CAPS").Rectangle();
        onPage = {area.left + capPixel.x, area.top + capPixel.y};
        face = LoadSkinPicture(files, u"Assign_normal.jpg").ColourAt(onPage.x, onPage.y);
        platform::CreateKey(SettingsKey, store)->SetDword(RegistryValues::Light, 3);
    }
    // The test clock is a member of this class and is destroyed before the base's page host, so
    // the page has to go first.
    ~BacklightPreviewTest() override { pageHost.reset(); }

    // Moves the clock on by whole ticks of the preview, one at a time.
    void Ticks(int count)
    {
        // Advances one period and pumps messages each time, so the preview handles every tick on
        // its own.
        for (int i = 0; i < count; ++i) {
            clock.Advance(PreviewAnimation::TickPeriod);
            ui::PumpMessages();
        }
    }
    // What the cap shows of a painted colour at an opacity.
    void ExpectCap(PreviewColour painted, int opacity = 255)
    {
        // Example: with shade 240, painted 254, k 1 and a face of 100, the tint is 254 × 240 / 255
        // = 239, and the face adds 100 × 15 / 255 ≈ 5.9, giving about 244.9.
        Settle();
        const ui::Point offset = page->OffsetInTopLevel();
        const ui::Colour shown = hostWindow.BackBuffer().ColourAt(offset.x + onPage.x, offset.y + onPage.y);
        const double k = opacity / 255.0;
        const auto expected = [&](int c, int under) { return (c * shade / 255) * k + under * (1 - shade / 255.0 * k); };
        // The tint and both terms of the blend are each rounded down on the way.
        constexpr double Rounding = 2.0;
        EXPECT_NEAR(shown.red, expected(painted.Red, face.red), Rounding);
        EXPECT_NEAR(shown.green, expected(painted.Green, face.green), Rounding);
        EXPECT_NEAR(shown.blue, expected(painted.Blue, face.blue), Rounding);
    }
    // The preview paints 255 as 254.
    static PreviewColour Painted(int red, int green, int blue)
    {
        // Only values of 255 or more are lowered, so 254 and below pass through unchanged.
        const auto shown = [](int c) { return c >= 255 ? 254 : c; };
        return {shown(red), shown(green), shown(blue)};
    }

    // useClock is declared after clock, so it is built after the clock and removed before it. The
    // page is opened only in the test body, once this clock is in place.
    platform::TestClock clock{0};
    platform::ScopedClock useClock{clock};
    // Stays 0 if no pixel has any blue; the first test asserts it is above 200.
    int shade = 0;
    ui::Point capPixel;
    ui::Point onPage;
    ui::Colour face;
};

TEST_F(BacklightPreviewTest, PulseFadesTheColourAtItsSpeedWhileThePageIsShown)
{
    ASSERT_GT(shade, 200) << "Caps.bmp has a well shaded pixel";
    Mode(0, 0) = Lighting(0x3080FF, 0, 0, 1, 1, 10);  // red 255, green 128, blue 48; 50 ticks of fading
    Open();
    ASSERT_TRUE(page->IsPreviewAnimating());
    ExpectCap(Painted(255, 128, 48));

    // Frame n (from 1) shows counter n − 1 while it climbs to 50; it holds 50 once and falls.
    const auto frame = [](int n) {
        const int half = 50;
        const int counter = n <= half + 1 ? n - 1 : half - (n - half - 2);
        const auto fade = [&](int c) { return c * (half - counter) / half; };
        return Painted(fade(255), fade(128), fade(48));
    };
    int done = 0;
    // done keeps track of the ticks already run, so each frame advances only by the difference.
    for (const int n : {1, 2, 17, 26, 51, 52, 53, 80}) {
        SCOPED_TRACE(n);
        Ticks(n - done);
        done = n;
        ExpectCap(frame(n));
    }

    // Brightness level 2 blends the cap with 170 of 255.
    pageHost->ProcessFunction(message::KeyEvent, 252, 0);
    Settle();
    Ticks(1);
    ExpectCap(frame(81), 170);

    // Hidden, the page stops its timer; shown again, the preview starts afresh.
    pageHost->ProcessFunction(plugin_command::ShowPage, static_cast<std::int32_t>(PageKind::ManageProfile), 0);
    Settle();
    EXPECT_FALSE(page->IsPreviewAnimating());
    pageHost->ProcessFunction(message::KeyEvent, 253, 0);
    Settle();
    pageHost->ProcessFunction(plugin_command::ShowPage, static_cast<std::int32_t>(PageKind::Backlight), 0);
    EXPECT_TRUE(page->IsPreviewAnimating());
    ExpectCap(Painted(255, 128, 48));
    Ticks(3);
    ExpectCap(frame(3));
}

TEST_F(BacklightPreviewTest, CycleSlidesTheChannelsAlongTheirRamps)
{
    Mode(0, 0) = Lighting(0x0A1428, 0, 0, 1, 2, 10);  // red 40, green 20, blue 10
    Open();
    ASSERT_TRUE(page->IsPreviewAnimating());
    // Ends 255, 1, 255 and steps 33, 1, 127 (see CycleDraws); p runs 0..n, n..1, 0..n...
    struct Ramp {
        int s, e, n;
    } ramps[] = {{40, 255, 33}, {20, 1, 1}, {10, 255, 127}};
    // The ramp repeats every 2n + 1 ticks. For red (40 to 255, n 33), tick 33 gives 255, tick 34
    // holds 255 and tick 35 gives 40 + 215 × 32 / 33 = 248. Green with n 1 runs 20, 1, 1 and then
    // repeats.
    const auto value = [](const Ramp& r, int tick) {
        const int t = tick % (2 * r.n + 1);
        const int p = t <= r.n ? t : 2 * r.n + 1 - t;
        return r.s + (r.e - r.s) * p / r.n;
    };
    int done = 0;
    for (const int n : {1, 2, 3, 34, 35, 40, 90}) {
        SCOPED_TRACE(n);
        Ticks(n - done);
        done = n;
        // Frame n shows tick n − 1, and each channel follows its own ramp.
        ExpectCap(Painted(value(ramps[0], n - 1), value(ramps[1], n - 1), value(ramps[2], n - 1)));
    }
}

TEST_F(BacklightPreviewTest, AStillColourDoesNotAnimateAndTheHostsColourIsShownAsGiven)
{
    Open();
    EXPECT_FALSE(page->IsPreviewAnimating());
    // Seeded red has no effect, so the cap shows a still red, with 255 painted as 254.
    ExpectCap(Painted(255, 0, 0));
    // A colour sent by the host is painted exactly as given, even 255, and is not saved to the
    // profile.
    pageHost->ProcessFunction(message::ApplyBacklight, 0xFFFFFF, 0);
    ExpectCap({255, 255, 255});
    EXPECT_EQ(Stored(0, 0).color, 0x0000FF) << "only shown";
}

}  // namespace
}  // namespace q72::test
