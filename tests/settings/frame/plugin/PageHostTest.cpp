// The page host with stand-in pages that note every call and message: which
// page each command of the host application reaches, page creation and
// switching, the hardware-playback toggle, and the settings with their undo.

#include "common/MessageCatalogue.h"
#include "common/PlugInEntryPoints.h"
#include "common/RecordBytes.h"
#include "common/RegistryNames.h"
#include "common/SettingsStore.h"
#include "platform/Messaging.h"
#include "platform/Registry.h"
#include "platform/test/MemoryRegistry.h"
#include "platform/ui/MessagePump.h"
#include "platform/ui/TopLevelWindow.h"
#include "platform/ui/headless/HeadlessDisplay.h"
#include "settings/frame/plugin/CPageInfo.h"
#include "tests/settings/frame/TestInstall.h"
#include "tests/support/PrivateRuntime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace q72 {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Registering PrivateRuntime as a global environment hands ownership of the pointer to gtest. The
// variable only forces the registration during static initialisation.
const auto* const runtime = ::testing::AddGlobalTestEnvironment(new test::PrivateRuntime);

using PageLog = std::vector<std::string>;

class RecordingPage final : public SettingsPage {
public:
    RecordingPage(PageHost& host, PageLog& log) : SettingsPage(host), log_(log) {}

    bool CreatePage(ui::Widget& parent, const ui::Rect& place) override { return CreateChild(parent, place, 1, false); }
    void Refresh() override { log_.push_back("Refresh"); }
    void Leave() override { log_.push_back("Leave"); }
    void CommitEdits() override { log_.push_back("CommitEdits"); }
    // Like a real page, it clears the shared recording flag; SaveStopsARecordingFirst relies on
    // this.
    void StopRecording() override
    {
        log_.push_back("StopRecording");
        Host().State().RecordingActive = false;
    }
    void OnHookKey(ui::WParam key, ui::LParam flags) override { Note("Hook", key, flags); }
    void OnHardwarePlaybackChanged() override { log_.push_back("HardwarePlayback"); }
    void OnStoreProgress(int percent) override { Note("Progress", percent, 0); }
    void OnSettingsReloaded() override { log_.push_back("Reloaded"); }

protected:
    // Messages with no handler of their own are logged as their numeric id and parameters, for
    // example "2052 208 0". The cases compare against these strings.
    ui::LResult OnMessage(ui::MessageId id, ui::WParam w, ui::LParam l) override
    {
        Note(std::to_string(id), w, l);
        return 0;
    }

private:
    // Parameters are logged in decimal, so a hook key of 0x41 with flags 0x90 becomes "Hook 65
    // 144".
    void Note(const std::string& what, std::uint64_t w, std::int64_t l)
    {
        log_.push_back(what + " " + std::to_string(w) + " " + std::to_string(l));
    }
    PageLog& log_;
};

class PageHostTest : public ::testing::Test {
protected:
    PageHostTest()
    {
        // A 1000 x 700 headless display has to be current before the host window is created. The
        // destructor clears it again.
        ui::Display::SetCurrent(std::make_unique<ui::HeadlessDisplay>(ui::Size{1000, 700}));
        // The ManageProfile/Profile text "Profil" is what the first run uses to name its profile
        // "Profil 1".
        install.WriteXml("String.xml", "STRING", "<ManageProfile><Profile>Profil</Profile></ManageProfile>");
        // The GLOBAL TIP becomes the host window's title, and the HOSTAPP PAGE rectangle
        // 12,77,872,597 becomes the place of each page.
        install.WriteXml("skin.xml", "SKIN",
                         "<GLOBAL><TIP>Keyboard settings</TIP></GLOBAL>"
                         "<HOSTAPP><PAGE>PAGE,12,77,872,597,Arial,FALSE</PAGE></HOSTAPP>");
        // The install folder is stored in the memory registry under the machine settings key; the
        // path is read from there.
        platform::CreateKey(MachineSettingsKey, store)->SetString(RegistryValues::Path, install.Folder().u16string());
        EXPECT_TRUE(hostWindow.CreateTopLevel({0, 0, 884, 609}, "", "TestHost"));
    }
    // Order matters here. The page host and its pages go first, while the host window and the
    // display still exist.
    ~PageHostTest() override
    {
        pageHost.reset();
        hostWindow.Destroy();
        ui::Display::SetCurrent(nullptr);
    }

    // The firmware lambda reads the member at call time, so a test may change firmware after
    // Start. CreatePage counts creations per kind and gives each page its kind's log.
    PageHostServices Services()
    {
        PageHostServices services;
        services.Store = &store;
        services.CreatePage = [this](PageKind kind, PageHost& host) -> std::unique_ptr<SettingsPage> {
            ++created[kind];
            return std::make_unique<RecordingPage>(host, logs[kind]);
        };
        services.FirmwareVersion = [this] { return firmware; };
        services.ShowInformation = [this](PageHost&, platform::WindowHandle parent) { informationShownOver = parent; };
        return services;
    }

    // Any earlier host is destroyed before a new one is made. Tests can therefore call Start
    // repeatedly, but state carries over between calls.
    CPageInfo& Start()
    {
        pageHost.reset();
        pageHost = std::make_unique<CPageInfo>(state, Services());
        EXPECT_TRUE(pageHost->Initialise(hostWindow.Handle()));
        return *pageHost;
    }

    // What each page saw since the last call, posted messages included.
    PageLog Take(PageKind kind)
    {
        // Pumping first delivers posted messages, so the log also holds what arrived
        // asynchronously. The exchange leaves an empty log behind.
        ui::PumpMessages();
        return std::exchange(logs[kind], {});
    }

    ProfileDirectory StoredDirectory()
    {
        auto directory = std::make_unique<ProfileDirectory>();
        // The directory is read back from the settings key of the memory registry, so tests see
        // what was actually stored rather than the in-memory copy.
        ReadDirectory(*platform::OpenKey(SettingsKey, store), *directory);
        return *directory;
    }

    platform::MemoryRegistry store;
    test::TestInstall install;
    ui::TopLevelWindow hostWindow;
    PlugInState state;
    std::map<PageKind, PageLog> logs;
    std::map<PageKind, int> created;
    // This default firmware is high enough for the hardware-playback toggle when a device is
    // connected.
    std::optional<std::string> firmware = "0.05";
    platform::WindowHandle informationShownOver;
    std::unique_ptr<CPageInfo> pageHost;
};

TEST_F(PageHostTest, StartMakesHiddenWindowTitlesParentAndCreatesTheAssignKeysPageHidden)
{
    CPageInfo& host = Start();
    // The hidden window can be found by its name only while the host exists; the lines below check
    // it disappears on reset.
    EXPECT_EQ(platform::FindWindowByName(PageHostWindowName), host.Handle());
    EXPECT_EQ(platform::GetWindowName(hostWindow.Handle()), "Keyboard settings");
    ASSERT_NE(host.Page(PageKind::AssignKeys), nullptr);
    EXPECT_FALSE(host.Page(PageKind::AssignKeys)->IsVisible());
    EXPECT_EQ(host.Page(PageKind::AssignKeys)->WindowRect(), (ui::Rect{12, 77, 872, 597}));
    EXPECT_EQ(host.Page(PageKind::ManageProfile), nullptr);
    EXPECT_EQ(host.Page(PageKind::Backlight), nullptr);
    EXPECT_EQ(host.CurrentPage(), 0);

    pageHost.reset();
    EXPECT_FALSE(platform::FindWindowByName(PageHostWindowName));
}

TEST_F(PageHostTest, ShowPageCreatesEachPageOnceAndShowsOnlyThatOne)
{
    CPageInfo& host = Start();
    // Showing a page that already exists does not create it again. Each show calls Leave on every
    // page that exists, the new one included, and then Refresh on the shown page. The logs below
    // show that sequence.
    EXPECT_EQ(host.ProcessFunction(plugin_command::ShowPage, 1, 0), 1);
    EXPECT_EQ(host.ProcessFunction(plugin_command::ShowPage, 1, 0), 1);
    EXPECT_EQ(created[PageKind::ManageProfile], 1);
    EXPECT_THAT(Take(PageKind::ManageProfile), ElementsAre("Leave", "Refresh", "Leave", "Refresh"));
    EXPECT_THAT(Take(PageKind::AssignKeys), ElementsAre("Leave", "Leave"));
    EXPECT_TRUE(host.Page(PageKind::ManageProfile)->IsVisible());
    EXPECT_FALSE(host.Page(PageKind::AssignKeys)->IsVisible());

    host.ProcessFunction(plugin_command::ShowPage, 2, 0);
    EXPECT_TRUE(host.Page(PageKind::Backlight)->IsVisible());
    EXPECT_FALSE(host.Page(PageKind::ManageProfile)->IsVisible());

    // A kind without a page hides them all and makes none.
    host.ProcessFunction(plugin_command::ShowPage, 5, 0);
    // The unknown kind is still recorded as the current page.
    EXPECT_EQ(host.CurrentPage(), 5);
    for (const PageKind kind : {PageKind::AssignKeys, PageKind::ManageProfile, PageKind::Backlight}) {
        EXPECT_FALSE(host.Page(kind)->IsVisible());
        EXPECT_EQ(created[kind], 1);
    }

    host.ProcessFunction(plugin_command::ShowPage, 0, 0);
    EXPECT_TRUE(host.Page(PageKind::AssignKeys)->IsVisible());
    EXPECT_EQ(host.CurrentPage(), 0);
}

TEST_F(PageHostTest, EachCommandReachesThePagesItIsFor)
{
    CPageInfo& host = Start();
    host.ProcessFunction(plugin_command::ShowPage, 1, 0);
    host.ProcessFunction(plugin_command::ShowPage, 2, 0);
    // Emptying every log leaves only what each command causes below.
    for (const PageKind kind : {PageKind::AssignKeys, PageKind::ManageProfile, PageKind::Backlight}) Take(kind);

    struct Case {
        std::uint32_t type;
        std::int32_t w, l;
        PageLog assign, manage, backlight;
    };
    // CommitEdits reaches AssignKeys and ManageProfile, while DevicePresence reaches all three
    // pages. ApplyBacklight reaches only Backlight, with 0xFF8800 logged as 16746496.
    // message::StopMacro, SetBrightness and the unknown 12345 reach no page. Every one of them
    // returns 1.
    const Case cases[] = {
        {plugin_command::CommitEdits, 0, 0, {"CommitEdits"}, {"CommitEdits"}, {}},
        {plugin_command::StopMacro, 4, 5, {"2054 4 5"}, {}, {}},
        {message::StoreProgress, 100, 0, {}, {"Progress 100 0"}, {}},
        {message::RecordingSaved, 0, 0, {"Reloaded"}, {}, {}},
        {message::KeyEvent, 208, 0, {"2052 208 0"}, {}, {"2052 208 0"}},
        {message::KeyPlaying, 3, 1, {"2053 3 1"}, {}, {}},
        {message::DevicePresence, 1, 7, {"2055 1 7"}, {"2055 1 7"}, {"2055 1 7"}},
        {message::ApplyBacklight, 0xFF8800, 0, {}, {}, {"2056 16746496 0"}},
        {message::SetBrightness, 2, 0, {}, {}, {}},
        {message::StopMacro, 0, 0, {}, {}, {}},
        {12345, 1, 1, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(host.ProcessFunction(c.type, c.w, c.l), 1);
        EXPECT_EQ(Take(PageKind::AssignKeys), c.assign);
        EXPECT_EQ(Take(PageKind::ManageProfile), c.manage);
        EXPECT_EQ(Take(PageKind::Backlight), c.backlight);
    }
    // ProbePlugIn is the one command checked here that answers 7 instead of 1.
    EXPECT_EQ(host.ProcessFunction(message::ProbePlugIn, 0, 0), 7);

    // The information view is opened over the host application's window.
    EXPECT_EQ(host.ProcessFunction(plugin_command::ShowInformation, 0, 0), 1);
    EXPECT_EQ(informationShownOver, hostWindow.Handle());
}

TEST_F(PageHostTest, PresenceSetsDeviceConnectedOnlyWithItsTag)
{
    CPageInfo& host = Start();
    // DeviceConnected only changes when l carries PresenceTag; the call with l = 0 leaves it true.
    host.ProcessFunction(message::DevicePresence, 1, PresenceTag);
    EXPECT_TRUE(state.DeviceConnected);
    host.ProcessFunction(message::DevicePresence, 0, 0);
    EXPECT_TRUE(state.DeviceConnected);
    host.ProcessFunction(message::DevicePresence, 0, PresenceTag);
    EXPECT_FALSE(state.DeviceConnected);
}

TEST_F(PageHostTest, ProfileSwitchTakesOnlyAProfileOfTheDirectory)
{
    CPageInfo& host = Start();
    // With two profiles in the directory, only indexes 0 and 1 are accepted.
    state.Settings.Directory.ProfileCount = 2;
    host.ProcessFunction(message::ProfileSwitched, 1, 0);
    EXPECT_EQ(state.Settings.CurrentProfile, 1u);
    // The AssignKeys page is told of the switch by a message, logged as "1282 1 -1".
    EXPECT_THAT(Take(PageKind::AssignKeys), ElementsAre("1282 1 -1"));

    // Out-of-range indexes, -1 included, leave the current profile unchanged and send the page
    // nothing.
    for (const std::int32_t outside : {2, 100, 5000, -1}) {
        host.ProcessFunction(message::ProfileSwitched, outside, 0);
        EXPECT_EQ(state.Settings.CurrentProfile, 1u) << outside;
    }
    EXPECT_THAT(Take(PageKind::AssignKeys), IsEmpty());
}

TEST_F(PageHostTest, HookKeyEventsGoToTheAssignKeysPage)
{
    CPageInfo& host = Start();
    Take(PageKind::AssignKeys);
    EXPECT_EQ(platform::SendMessage(host.Handle(), page_host_message::HookKeyEvent, 0x41, 0x90), 1);
    EXPECT_THAT(Take(PageKind::AssignKeys), ElementsAre("Hook 65 144"));
}

TEST_F(PageHostTest, HardwarePlaybackToggleNeedsKeyboardFirmwareAndNoRecording)
{
    struct Case {
        bool connected;
        std::optional<std::string> firmware;
        bool recording;
        bool toggles;
    };
    // A toggle needs a connected device, firmware and no recording. Firmware 0.04 or none blocks
    // it, while 0.05 and 1.05 allow it.
    const Case cases[] = {
        {false, "0.05", false, false}, {true, "0.04", false, false}, {true, std::nullopt, false, false},
        {true, "0.05", true, false},   {true, "0.05", false, true},  {true, "1.05", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firmware.value_or("none") + (c.connected ? " connected" : " unplugged") +
                     (c.recording ? " recording" : ""));
        // Each case gets a new host, but state is shared between cases. That is why UndoAvailable
        // is cleared here and RecordingActive is reset at the end of the loop.
        CPageInfo& host = Start();
        Take(PageKind::AssignKeys);
        host.ProcessFunction(message::DevicePresence, c.connected ? 1 : 0, PresenceTag);
        // Firmware is set after Start, which works because the services lambda reads it only when
        // the toggle happens.
        firmware = c.firmware;
        state.RecordingActive = c.recording;
        state.UndoAvailable = false;
        const std::uint32_t before = StoredDirectory().HardwarePlayback;

        EXPECT_EQ(platform::SendMessage(host.Handle(), page_host_message::ToggleHardwarePlayback), 1);
        // A successful toggle changes both the stored and the in-memory directory, makes undo
        // available and notifies the page exactly once.
        EXPECT_EQ(StoredDirectory().HardwarePlayback != before, c.toggles);
        EXPECT_EQ(state.Settings.Directory.HardwarePlayback != before, c.toggles);
        EXPECT_EQ(state.UndoAvailable, c.toggles);
        const PageLog seen = Take(PageKind::AssignKeys);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), "HardwarePlayback"), c.toggles ? 1 : 0);
        // Clearing the flag keeps the next case's Start from beginning with a recording running.
        state.RecordingActive = false;
    }
}

TEST_F(PageHostTest, FirstRunCreatesOneProfileItsImageAndTheUndoValues)
{
    // The memory registry starts empty, so Start takes the first-run path.
    Start();
    const ProfileDirectory directory = StoredDirectory();
    EXPECT_EQ(directory.ProfileCount, 1u);
    // The name is the "Profil" text from String.xml followed by the profile number.
    EXPECT_EQ(ReadTextField(directory.Entries[0].ProfileName), u"Profil 1");
    EXPECT_EQ(ReadTextField(directory.Entries[0].ValueName), u"1");
    auto key = platform::OpenKey(SettingsKey, store);
    auto expected = std::make_unique<ProfileImage>();
    CreateDefaultImage(*expected);
    const auto image = key->Query(RegistryValues::FirstProfileImage);
    ASSERT_TRUE(image);
    // The stored first image must match a freshly made default image byte for byte.
    EXPECT_TRUE(std::ranges::equal(image->Data, BytesOf(*expected)));
    for (const std::string_view undo :
         {RegistryValues::PreConfig, RegistryValues::OldProfile, RegistryValues::PreGKeyInfo})
        EXPECT_TRUE(key->Query(undo)) << undo;
    EXPECT_EQ(state.Settings.CurrentProfile, 0u);
    EXPECT_EQ(state.Settings.CurrentMode, 0u);
}

TEST_F(PageHostTest, UndoAfterRenameSaysRenamedAndAfterANewProfileDoesNot)
{
    CPageInfo& host = Start();
    auto& settings = state.Settings;

    // A rename followed by a save lets undo report a renamed profile and restore "Profil 1".
    WriteTextField(settings.Directory.Entries[0].ProfileName, u"Racing");
    ASSERT_TRUE(host.SaveSettings());
    EXPECT_EQ(host.UndoLastSave(), UndoRenamedProfile);
    EXPECT_EQ(ReadTextField(settings.Directory.Entries[0].ProfileName), u"Profil 1");

    // Adding a profile and switching to it, then saving, makes undo report a changed profile. It
    // also brings back one profile and index 0.
    settings.Directory.ProfileCount = 2;
    WriteTextField(settings.Directory.Entries[1].ProfileName, u"Flying");
    WriteTextField(settings.Directory.Entries[1].ValueName, u"2");
    settings.CurrentProfile = 1;
    ASSERT_TRUE(host.SaveSettings());
    EXPECT_EQ(host.UndoLastSave(), UndoChangedProfile);
    EXPECT_EQ(settings.Directory.ProfileCount, 1u);
    EXPECT_EQ(settings.CurrentProfile, 0u);
}

TEST_F(PageHostTest, SaveStopsARecordingFirst)
{
    CPageInfo& host = Start();
    Take(PageKind::AssignKeys);
    // Saving while a recording is active must first call StopRecording on the AssignKeys page.
    state.RecordingActive = true;
    EXPECT_TRUE(host.SaveSettings());
    EXPECT_THAT(Take(PageKind::AssignKeys), ElementsAre("StopRecording"));
    EXPECT_FALSE(state.RecordingActive);
}

TEST_F(PageHostTest, ShowingAssignKeysRereadsTheCurrentImage)
{
    CPageInfo& host = Start();
    // Showing AssignKeys reloads the image from the store, so the edited LoopNumber 9 goes back to
    // the stored value 1.
    state.Settings.Image.Records[0][0].LoopNumber = 9;
    host.ShowPage(0);
    EXPECT_EQ(state.Settings.Image.Records[0][0].LoopNumber, 1);
}

TEST_F(PageHostTest, WithoutAParentWindowOfThisProcessThereAreNoPages)
{
    pageHost = std::make_unique<CPageInfo>(state, Services());
    // The handle 12345 matches no window in this test. Initialise still succeeds, but no page is
    // made, and commands keep returning their usual results.
    ASSERT_TRUE(pageHost->Initialise(platform::WindowHandle(12345, 1)));
    EXPECT_EQ(pageHost->Page(PageKind::AssignKeys), nullptr);
    EXPECT_EQ(pageHost->ProcessFunction(plugin_command::ShowPage, 1, 0), 1);
    EXPECT_EQ(pageHost->ProcessFunction(message::ProbePlugIn, 0, 0), 7);
}

}  // namespace
}  // namespace q72
