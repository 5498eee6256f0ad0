/*
 * Tests how a settings page reaches its two peer windows by posted messages, how the device
 * switcher maps presses to neighbours, how the light level is stored, and the hardware-playback
 * confirmation dialog. The peer windows record what they receive. DeliverPosted has to run before
 * Received is checked, because posted messages arrive only when dispatched. Settings live in an
 * in-memory registry, so each test starts from an empty store.
 */
#include "settings/device/PageCommands.h"

#include "common/PlugInEntryPoints.h"
#include "common/RegistryNames.h"
#include "common/Utf16.h"
#include "platform/test/MemoryRegistry.h"
#include "settings/controls/WarnDialog.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/settings/device/PeerWindows.h"
#include "tests/settings/device/RunningKeyboard.h"
#include "tests/support/PrivateRuntime.h"

#include <gtest/gtest.h>

namespace q72::test {
namespace {

const auto* const privateRuntime = ::testing::AddGlobalTestEnvironment(new PrivateRuntime);

TEST(PageCommands, ModeAndBrightnessCodesGoThroughTheHostApplicationOnlyWhenItTakesThem)
{
    // No peer window exists yet, so both calls report failure.
    EXPECT_FALSE(RelayThroughHostApplication(242)) << "no host application";
    EXPECT_FALSE(PostToDeviceHost(message::SetModeOrRecording, 2, 0)) << "no device host";

    for (const platform::LResult answer :
         {platform::LResult{ProbeAnswer}, platform::LResult{0}, platform::LResult{1}}) {
        SCOPED_TRACE(answer);
        HostApplicationPeer host(answer);
        // Only ProbeAnswer counts as accepting. The answers 0 and 1 both refuse the relayed code.
        const bool taken = answer == ProbeAnswer;
        EXPECT_EQ(RelayThroughHostApplication(252), taken);
        AskHostApplicationForDevice(2);
        DeliverPosted();
        // Exactly one probe appears, and it comes first, so asking for a device does not probe
        // again. The device request is posted whether or not the code was taken.
        std::vector<PeerMessage> expected{{message::ProbePlugIn, 0, 0}};
        if (taken) expected.push_back({message::KeyEvent, 252, 0});
        expected.push_back({host_message::SwitchDevice, 2, 0});
        EXPECT_EQ(host.Received, expected);
    }

    DeviceHostPeer deviceHost;
    EXPECT_TRUE(PostToDeviceHost(message::SetModeOrRecording, 2, 0));
    DeliverPosted();
    // The device host gets the message with its parameters unchanged.
    EXPECT_EQ(deviceHost.Received, (std::vector<PeerMessage>{{message::SetModeOrRecording, 2, 0}}));
}

// A family of three keyboards, this one in the middle.
void AddFamily(platform::MemoryRegistry& registry)
{
    // Created in this order, the devices get indices 0, 1 and 2, as FindDevice shows below.
    for (const char* device : {"A10", "Q72", "Z90"}) {
        auto key = platform::CreateKey(std::string(MachineFamilyKey) + "\\" + device, registry);
        key->SetString(RegistryValues::Name, Utf8ToUtf16(device));
        key->SetString(RegistryValues::DeviceType, u"Keyboard");
    }
}

TEST(PageCommands, TheSwitchersOuterThirdsAskForTheNeighbours)
{
    platform::MemoryRegistry registry;
    AddFamily(registry);
    CSwitchDevice switcher(registry);
    // Before FindDevice picks a current device, even a point in the left third targets nothing.
    EXPECT_EQ(SwitcherPressTarget(switcher, {661, 20}), std::nullopt) << "no current device yet";
    ASSERT_EQ(switcher.FindDevice(u"Q72"), 1);

    // The switcher spans x 660 to 824 in three 55-unit thirds: 660–714 means previous, 715–769
    // means nothing, and 770–824 means next. Rows up to y 69 count and y 70 does not. So {714,69}
    // gives index 0 and {825,40} gives nothing.
    struct Case {
        ui::Point At;
        std::optional<int> Target;
    } cases[] = {
        {{660, 10}, 0},
        {{714, 69}, 0},
        {{715, 40}, std::nullopt},
        {{769, 40}, std::nullopt},
        {{770, 40}, 2},
        {{824, 69}, 2},
        {{825, 40}, std::nullopt},
        {{700, 70}, std::nullopt},
        {{659, 40}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.At.x << "," << c.At.y);
        EXPECT_EQ(SwitcherPressTarget(switcher, c.At), c.Target);
    }

    ASSERT_EQ(switcher.FindDevice(u"A10"), 0);
    // At either end of the family, the outer third that would leave the family targets nothing.
    EXPECT_EQ(SwitcherPressTarget(switcher, {661, 20}), std::nullopt) << "the first has no previous device";
    ASSERT_EQ(switcher.FindDevice(u"Z90"), 2);
    EXPECT_EQ(SwitcherPressTarget(switcher, {824, 20}), std::nullopt) << "the last has no next device";
}

TEST(PageCommands, TheDeviceButtonsAskForTheNeighboursWhileThereAreAny)
{
    platform::MemoryRegistry registry;
    AddFamily(registry);
    CSwitchDevice switcher(registry);
    HostApplicationPeer host;
    // Builds the SwitchDevice request expected for a neighbour index.
    const auto asked = [](platform::WParam index) { return PeerMessage{host_message::SwitchDevice, index, 0}; };
    struct Case {
        std::u16string_view Current;
        DeviceStep Step;
        std::vector<PeerMessage> Asked;
    } cases[] = {
        {u"A10", DeviceStep::Previous, {}},         {u"A10", DeviceStep::Next, {asked(1)}},
        {u"Q72", DeviceStep::Previous, {asked(0)}}, {u"Q72", DeviceStep::Next, {asked(2)}},
        {u"Z90", DeviceStep::Previous, {asked(1)}}, {u"Z90", DeviceStep::Next, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Utf16ToUtf8(c.Current)
                                        << (c.Step == DeviceStep::Next ? " next" : " previous"));
        // FindDevice returns -1 for a name it does not know, and it also makes the found device
        // current.
        ASSERT_NE(switcher.FindDevice(c.Current), -1);
        // Cleared so each case sees only its own request.
        host.Received.clear();
        AskHostApplicationForNeighbour(switcher, c.Step);
        DeliverPosted();
        // With no neighbour in the chosen direction, nothing is posted at all.
        EXPECT_EQ(host.Received, c.Asked);
    }
}

TEST(PageCommands, TheLightLevelReadsOutOfRangeAndMistypedValuesAsZero)
{
    platform::MemoryRegistry registry;
    EXPECT_EQ(ReadLightLevel(registry), 0) << "no settings key";
    // Writing does not create the settings key, so it fails without one.
    EXPECT_FALSE(WriteLightLevel(2, registry)) << "the settings key is not made for it";

    auto key = platform::CreateKey(SettingsKey, registry);
    EXPECT_EQ(ReadLightLevel(registry), 0) << "missing";
    for (const int level : {0, 1, 2, 3}) {
        ASSERT_TRUE(WriteLightLevel(level, registry));
        EXPECT_EQ(ReadLightLevel(registry), level);
    }
    // 7 lies outside 0–3 and a string is the wrong type, so both read back as 0.
    key->SetDword(RegistryValues::Light, 7);
    EXPECT_EQ(ReadLightLevel(registry), 0);
    key->SetString(RegistryValues::Light, u"2");
    EXPECT_EQ(ReadLightLevel(registry), 0);
}

class HardwarePlaybackConfirmation : public ui::testing::HeadlessTest {
protected:
    void SetUp() override
    {
        // A top-level window to own the warning dialog, and a settings key so the confirmation can
        // read and write its options.
        ASSERT_TRUE(owner.CreateTopLevel({0, 0, 800, 600}, "Page", "TestPage", ui::SurfaceKind::Normal, {}, true));
        ASSERT_TRUE(platform::CreateKey(SettingsKey, registry));
    }
    // Runs the confirmation while clicking the named button of the dialog it shows, if any.
    HardwarePlaybackAnswer ConfirmClicking(std::u16string_view element)
    {
        ui::testing::Script clicks;
        EXPECT_TRUE(clicks.Create());
        clicks.Steps.push_back([this, element] { clicked = ClickDialogButton(element); });
        clicks.Start();
        return ConfirmHardwarePlayback(files, u"ManageProfile", owner.Handle(), registry);
    }
    bool ClickDialogButton(std::u16string_view element)
    {
        // If no "Warning" window is found, or it is not a WarnDialog, clicked stays false.
        auto* dialog = dynamic_cast<WarnDialog*>(ui::Widget::FromHandle(platform::FindWindowByName("Warning")));
        if (!dialog || !dialog->Button(element)) return false;
        shownText = dialog->MessageText();
        const ui::Rect r = dialog->Button(element)->WindowRect();
        // Clicks the button's centre: half its window width and height, converted to screen
        // coordinates.
        screen->Click(dialog->Button(element)->ClientToScreen({r.Width() / 2, r.Height() / 2}));
        return true;
    }

    // Uses the installed data, so the shown texts can be compared with LoadText.
    DataFiles files{Q72_INSTALL_FOLDER};
    platform::MemoryRegistry registry;
    ui::testing::RecordingTopLevel owner;
    bool clicked = false;
    std::u16string shownText;
};

TEST_F(HardwarePlaybackConfirmation, OldFirmwareIsRefusedAndTheQuestionIsAskedUnlessSwitchedOff)
{
    {
        // Firmware 0x0004 is below the threshold: the warning is shown and the answer is
        // FirmwareTooOld.
        RunningKeyboard keyboard(0x0004);
        EXPECT_EQ(ConfirmClicking(u"BTN_EXIT"), HardwarePlaybackAnswer::FirmwareTooOld);
        EXPECT_TRUE(clicked);
        EXPECT_EQ(shownText, files.LoadText(u"ManageProfile", u"warn_3"));
    }
    // At 0x0005, with no warnhwpb value stored, the question warn_4 is asked, and its buttons
    // decide the answer.
    RunningKeyboard keyboard(0x0005);
    EXPECT_EQ(ConfirmClicking(u"BTN_CANCEL"), HardwarePlaybackAnswer::Declined) << "warnhwpb missing";
    EXPECT_EQ(shownText, files.LoadText(u"ManageProfile", u"warn_4"));
    EXPECT_EQ(ConfirmClicking(u"BTN_OK"), HardwarePlaybackAnswer::On);

    // A stored 0 switches the question off. clicked is reset because the earlier calls set it.
    platform::OpenKey(SettingsKey, registry)->SetDword(RegistryValues::WarnHwPb, 0);
    clicked = false;
    EXPECT_EQ(ConfirmClicking(u"BTN_OK"), HardwarePlaybackAnswer::On);
    EXPECT_FALSE(clicked) << "no question once the user asked not to be asked";
}

}  // namespace
}  // namespace q72::test
