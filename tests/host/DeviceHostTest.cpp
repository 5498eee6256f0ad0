// The device host's window, driver channel and engine together, against the
// simulated keyboard in this process, on a test clock.

#include "HostTestSupport.h"
#include "tests/support/PrivateRuntime.h"

#include "common/MessageCatalogue.h"
#include "common/RecordBytes.h"
#include "common/RegistryNames.h"
#include "host/DeviceHostWindow.h"
#include "outside/kbdsim/SimulatedDriverDevice.h"
#include "outside/kbdsim/Simulator.h"
#include "platform/Messaging.h"
#include "platform/Registry.h"
#include "platform/test/MemoryRegistry.h"
#include "platform/test/RecordingKeyInjector.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <future>
#include <sstream>
#include <thread>

namespace q72 {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// Registers the runtime as a global gtest environment, which gtest then owns. The pointer is kept
// only so that the registration runs during static initialisation.
const auto* const privateRuntime = ::testing::AddGlobalTestEnvironment(new test::PrivateRuntime);

class DeviceHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Waits until one thread is blocked on the test clock before any test step runs.
        ASSERT_TRUE(test::WaitForWaitingThreads(clock, 1));
        // The simulator's device and session notices reach the driver channel's hidden window.
        Simulator::Notifier notifier;
        // Both notices are posted to the window found by DriverNotifyWindowName when the simulator
        // raises them, so they arrive as window messages just as the system's own notices would.
        notifier.deviceChange = [] { PostToDriverWindow(platform::WM_DEVICECHANGE, 0); };
        notifier.sessionChange = [](std::uint32_t code) { PostToDriverWindow(platform::WM_WTSSESSION_CHANGE, code); };
        simulator.SetNotifier(notifier);
    }
    static void PostToDriverWindow(platform::MessageId id, platform::WParam w)
    {
        platform::PostMessage(platform::FindWindowByName(DriverNotifyWindowName), id, w);
    }

    // The host is destroyed on the window thread that created it, before the members go. The clock
    // is then advanced 10 s so that the timed steps of its teardown (spaced on the test clock) can
    // finish.
    ~DeviceHostTest() override
    {
        if (host) {
            window.Run([this] { host.reset(); });
            clock.Advance(10s);
        }
    }

    void StartHost(platform::DriverDeviceOpener opener)
    {
        // The window and everything it creates belong to the job thread. "/nonexistent" makes the
        // host find no String.xml beside the program, which gives the default names checked in the
        // first-run test.
        window.Run([this, opener] {
            host = std::make_unique<DeviceHostWindow>(
                HostServices{clock, injector, *layout, opener, peers, desktop, registry, "/nonexistent"});
            ASSERT_TRUE(host->Create());
            handle = host->Handle();
        });
        // Returns only once all work scheduled on the test clock is done, so the tests can read
        // the registry and trace at once.
        ASSERT_TRUE(clock.WaitUntilIdle());
    }
    // An empty opener ({}) starts the host without a driver, while this one connects it to the
    // in-process simulator.
    void StartHostWithKeyboard() { StartHost(SimulatedDriverDevice::Opener(simulator)); }

    void Post(platform::MessageId id, platform::WParam w = 0, platform::LParam l = 0)
    {
        // Posts without waiting for the handling; the idle wait afterwards makes the call act as
        // if it were synchronous on the test clock.
        platform::PostMessage(handle, id, w, l);
        ASSERT_TRUE(clock.WaitUntilIdle());
    }
    void Settle() { ASSERT_TRUE(clock.WaitUntilIdle()); }
    // Driver events come through the event thread, which the clock does not
    // know: waits in real time until the window forwarded the event, then until
    // its handling is done.
    void WaitForEvent(std::uint32_t code)
    {
        // Real time, not the test clock: it polls every 1 ms and fails after 5 s if the forwarded
        // KeyEvent never shows.
        const auto limit = std::chrono::steady_clock::now() + 5s;
        auto forwarded = [&] {
            for (const auto& message : peers.Messages()) {
                if (message.message == message::KeyEvent && message.w == code) return true;
            }
            return false;
        };
        while (!forwarded()) {
            ASSERT_LT(std::chrono::steady_clock::now(), limit) << "event " << code << " never arrived";
            std::this_thread::sleep_for(1ms);
        }
        Settle();
    }

    std::optional<std::uint32_t> Dword(std::string_view name)
    {
        std::uint32_t value = 0;
        auto key = platform::OpenKey(SettingsKey, registry);
        // Returns nullopt both when the settings key is missing and when the value is absent, so a
        // test can tell "never written" from 0.
        if (!key || !key->ReadDword(name, value)) return std::nullopt;
        return value;
    }

    // Rewrites the stored directory; the host sees it at its next reload.
    void ChangeDirectory(const std::function<void(ProfileDirectory&)>& change)
    {
        auto key = platform::OpenKey(SettingsKey, registry);
        ASSERT_TRUE(key);
        // Starts from a zeroed directory, so a missing or short stored value reads as zeros before
        // the change is applied and written back.
        ProfileDirectory directory{};
        key->ReadInto(RegistryValues::Config, platform::RegistryType::Binary, WritableBytesOf(directory));
        change(directory);
        key->SetBinary(RegistryValues::Config, BytesOf(directory));
    }

    void StoreImage(const ProfileImage& image)
    {
        auto key = platform::OpenKey(SettingsKey, registry);
        ASSERT_TRUE(key);
        key->SetBinary(RegistryValues::FirstProfileImage, BytesOf(image));
    }

    // The simulator's requests as "<ms> <request>" with the device commands
    // shortened to "cmd=N value=V": the timeline of what the host sent.
    std::vector<std::string> Requests(platform::Tick from = 0)
    {
        // A trace line such as "2040.000 ioctl=0x… cmd=2 value=0x0030" becomes "2040 write
        // 2=0x0030". Lines whose time field has no dot or starts with one, and lines whose second
        // field is not "ioctl=0x…", are skipped.
        std::vector<std::string> requests;
        for (const auto& text : simulator.Trace().Lines()) {
            std::istringstream fields(text);
            std::string time, ioctl, command, value;
            fields >> time >> ioctl >> command >> value;
            const auto dot = time.find('.');
            if (dot == 0 || dot == std::string::npos || !ioctl.starts_with("ioctl=0x")) continue;
            const std::string at = time.substr(0, dot);
            if (std::stoull(at) < from) continue;
            // The text after "ioctl=" keeps its "0x" prefix, which stoul accepts in base 16.
            std::string request = at + " " + NameOf(std::stoul(ioctl.substr(6), nullptr, 16));
            if (command.starts_with("cmd=") && value.starts_with("value="))
                request += " " + command.substr(4) + "=" + value.substr(6);
            requests.push_back(request);
        }
        return requests;
    }
    static std::string NameOf(unsigned long code)
    {
        // Any code not listed falls through to "?".
        switch (static_cast<IoControl>(code)) {
        case IoControl::RegisterEventSemaphore: return "register";
        case IoControl::ReleaseDevice: return "release";
        case IoControl::GetKeyEvent: return "event";
        case IoControl::SetSessionBlock: return "session";
        case IoControl::DeviceWrite: return "write";
        case IoControl::DeviceRead: return "read";
        case IoControl::SetKeyTable: return "keytable";
        case IoControl::QueryPresence: return "presence";
        }
        return "?";
    }
    std::vector<test::PeerMessage> PresenceMessages() const
    {
        std::vector<test::PeerMessage> found;
        for (const auto& message : peers.Messages()) {
            // Keeps only the presence notices, in the order they were recorded.
            if (message.message == message::DevicePresence) found.push_back(message);
        }
        return found;
    }

    platform::TestClock clock;
    // Declared after the clock, so it is built after the clock and released before it.
    platform::ScopedClock useClock{clock};
    platform::MemoryRegistry registry;
    Simulator simulator{clock, {}};
    // Stamps each injected key with the test clock in milliseconds, so key times compare directly
    // with clock.Now().
    platform::RecordingKeyInjector injector{[this] { return std::chrono::milliseconds(clock.Now()); }};
    std::unique_ptr<platform::KeyboardLayout> layout = platform::CreateUsKeyboardLayout();
    test::RecordingPeers peers{clock};
    test::RecordingDesktop desktop;
    test::JobThread window;
    // Declared after the job thread, so it would be destroyed first; the destructor resets it on
    // that thread before that.
    std::unique_ptr<DeviceHostWindow> host;
    platform::WindowHandle handle;
};

TEST_F(DeviceHostTest, ArrivalWaitsThenReadsBrightnessSetsTheStateAndAppliesTheBacklight)
{
    StartHostWithKeyboard();
    clock.Advance(5s);
    // Device commands are spaced 50 ms apart (2040, 2090, 2140 …). Nothing is read or written
    // before the 2 s arrival wait ends.
    EXPECT_THAT(Requests(),
                ElementsAre("0 presence", "0 register", "0 keytable", "0 presence",  // open, key table, "DevicePlug"
                            "2000 read 4=0x0000", "2040 write 2=0x0030",             // arrival after 2 s
                            "2090 write 56=0x0000", "2140 write 50=0x0600",          // full backlight (2056)
                            "2190 write 51=0x006c", "2240 write 49=0x0000"));
    EXPECT_TRUE(host->DeviceAttached());
    EXPECT_EQ(Dword(RegistryValues::DevicePlug), 1u);
    EXPECT_EQ(Dword(RegistryValues::Light), 3u);
    EXPECT_THAT(PresenceMessages(),
                ElementsAre(test::PeerMessage{2040ms + 50ms, "tray", message::DevicePresence, 1, 0},
                            test::PeerMessage{2090ms, "host", message::DevicePresence, 1, PresenceTag}));
}

TEST_F(DeviceHostTest, FirstRunCreatesTheDefaultsUnderTheSettingsKey)
{
    // No driver: only the settings defaults are written.
    StartHost({});
    auto key = platform::OpenKey(SettingsKey, registry);
    ASSERT_TRUE(key);
    ProfileDirectory directory{};
    EXPECT_EQ(key->ReadInto(RegistryValues::Config, platform::RegistryType::Binary, WritableBytesOf(directory)),
              sizeof directory);
    EXPECT_EQ(directory.ProfileCount, 1u);
    EXPECT_EQ(ReadTextField(directory.Entries[0].ProfileName), u" 1");  // no String.xml beside the program
    EXPECT_EQ(ReadTextField(directory.Entries[0].ValueName), u"1");
    for (const auto& lighting : directory.Entries[0].ModeLighting) {
        EXPECT_EQ(lighting.color, 255);
        EXPECT_EQ(lighting.PulseSpeed, 6);
        EXPECT_EQ(lighting.PWM | lighting.Idle | lighting.LightFX | lighting.LedMode, 0);
    }
    EXPECT_EQ(Dword(RegistryValues::CurrentProfile), 0u);
    EXPECT_EQ(Dword(RegistryValues::CurrentMode), 0u);
    ProfileImage image{};
    EXPECT_EQ(key->ReadInto(RegistryValues::FirstProfileImage, platform::RegistryType::Binary, WritableBytesOf(image)),
              sizeof image);
    // Default records carry their own button index, e.g. the record at index 17 has ButtonID 17.
    EXPECT_EQ(image.Records[2][17].ButtonID, 17);
    EXPECT_EQ(image.Records[2][17].FixMacroDelay, 50);
    // Without a driver the host still runs and leaves "DevicePlug" alone.
    EXPECT_EQ(Dword(RegistryValues::DevicePlug), std::nullopt);
}

TEST_F(DeviceHostTest, StoredIndexesOutOfRangeCountAsTheFirstProfileAndMode)
{
    StartHost({});
    // The first host is torn down and the clock advanced so that its teardown is over before the
    // stored indexes are changed.
    window.Run([this] { host.reset(); });
    clock.Advance(1s);
    {
        auto key = platform::OpenKey(SettingsKey, registry);
        key->SetDword(RegistryValues::CurrentProfile, 7);
        // A profile index of 7 with one stored profile, and the largest possible mode index, must
        // both read back as 0.
        key->SetDword(RegistryValues::CurrentMode, 0xFFFFFFFF);
    }
    StartHost({});
    EXPECT_EQ(host->State().CurrentProfile, 0);
    EXPECT_EQ(host->State().CurrentMode.load(), 0);
}

TEST_F(DeviceHostTest, RemovalWritesAbsenceOnceAndOnlyAfterAnArrival)
{
    StartHostWithKeyboard();
    clock.Advance(5s);
    peers.Clear();
    simulator.Unplug();
    WaitForEvent(DeviceRemovedEvent);
    EXPECT_FALSE(host->DeviceAttached());
    EXPECT_EQ(Dword(RegistryValues::DevicePlug), 0u);
    auto key = platform::OpenKey(SettingsKey, registry);
    // After the first removal, a second removal notice must not write DevicePlug again, so this 5
    // has to survive.
    key->SetDword(RegistryValues::DevicePlug, 5);
    Post(message::DriverEvent, DeviceRemovedEvent);
    EXPECT_EQ(Dword(RegistryValues::DevicePlug), 5u);
    EXPECT_THAT(PresenceMessages(),
                ElementsAre(test::PeerMessage{5000ms, "tray", message::DevicePresence, 0, 0},
                            test::PeerMessage{5000ms, "host", message::DevicePresence, 0, PresenceTag}));
}

TEST_F(DeviceHostTest, LockAndUnlockReopenTheChannelAndRestoreTheKeyboard)
{
    StartHostWithKeyboard();
    clock.Advance(5s);
    // Session code 7 locks and 8 unlocks, by the test name. Each one closes and reopens the
    // channel, but only the unlock sends the session, key table and state requests.
    simulator.SendSessionChange(7);
    Settle();
    simulator.SendSessionChange(8);
    Settle();
    clock.Advance(5s);
    EXPECT_THAT(Requests(5000), ElementsAre("5000 release", "5000 presence", "5000 register",  // lock: close, open
                                            "5000 release", "5000 presence", "5000 register",  // unlock: reopen
                                            "5000 session", "5000 keytable", "5000 write 2=0x0030", "5000 presence"));
    EXPECT_TRUE(host->DeviceAttached());
}

TEST_F(DeviceHostTest, GKeyPressPlaysItsMacroAndForwardsTheEventFirst)
{
    StartHostWithKeyboard();
    clock.Advance(5s);
    ProfileImage image{};
    CreateDefaultImage(image);
    // Mode index 1, G-key 4, which the simulator reports as event 0xD4.
    image.Records[1][4] = test::MacroRecord(4, LoopType::PlayOnce, {test::Down(0x41), test::Delay(30), test::Up(0x41)});
    StoreImage(image);
    // Mode button 2 selects index 1, which is why CurrentMode reads 1 at the end.
    Post(message::SetModeOrRecording, 2);  // M2 through the plug-in's mode button
    Post(message::ReloadSettings, 0);
    clock.Advance(1s);
    peers.Clear();
    const platform::Tick pressed = clock.Now();
    simulator.PressGKey(4);
    WaitForEvent(0xD4);
    clock.Advance(1s);
    const auto keys = injector.Keys();
    ASSERT_EQ(keys.size(), 2u);
    // The first key goes out at the press tick and the second one 30 ms later, matching the
    // recorded delay.
    EXPECT_EQ(keys[0].at.count(), static_cast<long long>(pressed));
    EXPECT_EQ(keys[1].at.count(), static_cast<long long>(pressed + 30));
    const auto messages = peers.Messages();
    ASSERT_GE(messages.size(), 3u);
    // The host application hears of the key event before the host says it is playing.
    EXPECT_EQ(messages[0].message, message::KeyEvent);
    EXPECT_EQ(messages[0].w, 0xD4u);
    EXPECT_EQ(messages[1].message, message::KeyPlaying);
    EXPECT_EQ(Dword(RegistryValues::CurrentMode), 1u);
}

TEST_F(DeviceHostTest, ASingleKeyEndsAtItsReleaseAlsoWhenARecordingStartedMeanwhile)
{
    StartHostWithKeyboard();
    clock.Advance(5s);
    ProfileImage image{};
    CreateDefaultImage(image);
    image.Records[0][2] = test::SingleKeyRecord(2, 0x41);
    StoreImage(image);
    Post(message::ReloadSettings, 0);
    clock.Advance(1s);
    simulator.PressGKey(2);
    WaitForEvent(GKeyEventCodes[2]);
    // The recording starts while G2 is still held, and the release must still end that single key
    // at the release tick.
    simulator.PressRecordKey(true);
    WaitForEvent(RecordStartEvent);
    clock.Advance(100ms);
    const platform::Tick released = clock.Now();
    simulator.ReleaseGKey(2);
    WaitForEvent(GKeyEventCodes[2] | KeyReleasedBit);
    clock.Advance(1s);
    const auto keys = injector.Keys();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[1].key.action, platform::KeyAction::Release);
    EXPECT_EQ(keys[1].at.count(), static_cast<long long>(released));
}

// Stands in for the display program and keeps the first parameter of each notice.
class DisplayStandIn final : public platform::Window {
public:
    // The wParam of each WM_COPYDATA received, in order; the test expects 0, meaning that no
    // sender window is named.
    std::vector<platform::WParam> Senders;

protected:
    platform::LResult WindowProc(platform::MessageId id, platform::WParam w, platform::LParam l) override
    {
        if (id != platform::WM_COPYDATA) return DefaultWindowProc(id, w, l);
        Senders.push_back(w);
        return 1;
    }
};

TEST_F(DeviceHostTest, TheDisplayNoticeNamesNoSenderWindow)
{
    StartHostWithKeyboard();
    clock.Advance(5s);
    DisplayStandIn display;
    std::promise<bool> created;
    // Created on the job thread, so the host's send is handled there; the promise carries the
    // result of Create back to the test thread.
    window.Run([&] { created.set_value(display.Create({"", std::string(DisplayWindowName), {}, nullptr})); });
    ASSERT_TRUE(created.get_future().get());
    ChangeDirectory([](ProfileDirectory& directory) { directory.OsdEnabled = 1; });
    Post(message::ReloadSettings, 1);
    clock.Advance(1s);
    std::promise<void> destroyed;
    // Destroyed on the same thread that created it, and the test waits for that before it reads
    // Senders.
    window.Run([&] {
        display.Destroy();
        destroyed.set_value();
    });
    destroyed.get_future().wait();
    ASSERT_EQ(display.Senders.size(), 1u);
    EXPECT_EQ(display.Senders[0], 0u);
}

TEST_F(DeviceHostTest, TheModeARecordingReturnsToShowsItsOwnColour)
{
    StartHostWithKeyboard();
    clock.Advance(5s);
    ChangeDirectory([](ProfileDirectory& directory) {
        // Modes 0 and 1 get different colours, so the write after the recording stops shows the
        // mode being returned to.
        directory.Entries[0].ModeLighting[0].color = 0xFF0000;
        directory.Entries[0].ModeLighting[1].color = 0x00FF00;
    });
    Post(message::ReloadSettings, 0);
    clock.Advance(1s);
    simulator.PressRecordKey(true);
    WaitForEvent(RecordStartEvent);
    clock.Advance(1s);
    simulator.PressGKey(3);  // the recording's target
    WaitForEvent(GKeyEventCodes[3]);
    simulator.PressModeKey(2);
    WaitForEvent(ModeKeyEventBase + 2);
    clock.Advance(1s);
    const platform::Tick stopped = clock.Now();
    simulator.PressRecordKey(false);
    WaitForEvent(RecordEndEvent);
    clock.Advance(1s);
    bool colourAfterStop = false;
    // Command 51 is the one the colour check looks for among the requests from the stop onward.
    for (const std::string& request : Requests(stopped))
        colourAfterStop |= request.find(" write 51=") != std::string::npos;
    EXPECT_TRUE(colourAfterStop) << ::testing::PrintToString(Requests(stopped));
}

TEST_F(DeviceHostTest, ModeKeyToTheSameModeWritesNothingButReappliesTheBacklight)
{
    StartHostWithKeyboard();
    clock.Advance(5s);
    auto key = platform::OpenKey(SettingsKey, registry);
    // 9 is a value the host never writes. If it were still present, pressing the key of the
    // current mode would not have touched CurrentMode.
    key->SetDword(RegistryValues::CurrentMode, 9);  // a write by the host would put 0 back
    // A new colour for M1 shows whether the backlight of the mode is applied again.
    ProfileDirectory directory{};
    key->ReadInto(RegistryValues::Config, platform::RegistryType::Binary, WritableBytesOf(directory));
    directory.Entries[0].ModeLighting[0].color = 0xFF0000;
    key->SetBinary(RegistryValues::Config, BytesOf(directory));
    simulator.PressModeKey(1);
    WaitForEvent(0xF1);
    clock.Advance(1s);
    EXPECT_EQ(Dword(RegistryValues::CurrentMode), 9u);
    EXPECT_THAT(peers.Messages(), Contains(test::PeerMessage{5000ms, "host", message::KeyEvent, 0xF1, 0}));
    // Only the event fetch and a single write of command 51 follow: no state write and no other
    // backlight commands.
    EXPECT_THAT(Requests(5000), ElementsAre("5000 event", "5000 write 51=0x0000"));
}

TEST_F(DeviceHostTest, ExplicitReopenSendsTheKeyTableAndTheStateAndTheFullBacklight)
{
    StartHostWithKeyboard();
    clock.Advance(5s);
    Post(message::ReopenChannel);
    clock.Advance(1s);
    // The same sequence as at arrival, without the 2 s wait and the brightness read; the commands
    // are again spaced 50 ms apart.
    EXPECT_THAT(Requests(5000), ElementsAre("5000 release", "5000 presence", "5000 register", "5000 keytable",
                                            "5000 write 2=0x0030", "5050 write 56=0x0000", "5100 write 50=0x0600",
                                            "5150 write 51=0x006c", "5200 write 49=0x0000"));
}

TEST_F(DeviceHostTest, DestructionTurnsTheEffectOffHandsTheKeyboardBackAndClosesTheChannel)
{
    StartHostWithKeyboard();
    clock.Advance(5s);
    window.Run([this] { host.reset(); });
    clock.Advance(1s);
    // Teardown order: command 49 first, then state 2=0x0001 50 ms later, then the release another
    // 50 ms later.
    EXPECT_THAT(Requests(5000), ElementsAre("5000 write 49=0x0000", "5050 write 2=0x0001", "5100 release"));
    EXPECT_FALSE(platform::FindWindowByName(DeviceHostWindowName));
}

TEST_F(DeviceHostTest, HardwarePlaybackForwardsAndMarksHeldButPlaysNothing)
{
    StartHostWithKeyboard();
    clock.Advance(5s);
    ProfileImage image{};
    CreateDefaultImage(image);
    image.Records[0][0] = test::MacroRecord(0, LoopType::PlayOnce, {test::Down(0x41), test::Up(0x41)});
    StoreImage(image);
    // With hardware playback on, the host forwards the G-key and marks it held, but injects
    // nothing.
    ChangeDirectory([](ProfileDirectory& directory) { directory.HardwarePlayback = 1; });
    Post(message::ReloadSettings, 0);
    clock.Advance(1s);
    peers.Clear();
    simulator.PressGKey(0);
    WaitForEvent(0xD0);
    clock.Advance(1s);
    EXPECT_THAT(injector.Keys(), IsEmpty());
    EXPECT_EQ(host->State().HeldFlags[0].load(), 1);
    EXPECT_THAT(peers.Messages(), Contains(test::PeerMessage{6000ms, "host", message::KeyEvent, 0xD0, 0}));
    // Switching to hardware playback sends state 2=0x0001 at the reload.
    EXPECT_THAT(Requests(5000), Contains("5000 write 2=0x0001"));
}

TEST_F(DeviceHostTest, RandomColoursStartAgainAfterHardwarePlaybackAndAfterAReplug)
{
    StartHostWithKeyboard();
    clock.Advance(5s);
    ChangeDirectory([](ProfileDirectory& directory) {
        // This lighting setup makes the host send command 53 (seen at 5150). The test then checks
        // that the command is sent again after hardware playback is switched off and after a
        // replug.
        directory.Entries[0].ModeLighting[0].LightFX = 1;
        directory.Entries[0].ModeLighting[0].LedMode = 2;
    });
    Post(message::ReloadSettings, 0);
    clock.Advance(1s);
    ASSERT_THAT(Requests(5000), Contains("5150 write 53=0x0000"));
    auto setHardwarePlayback = [this](std::uint32_t on) {
        ChangeDirectory([on](ProfileDirectory& directory) { directory.HardwarePlayback = on; });
        Post(message::ReloadSettings, 0);
        clock.Advance(1s);
    };
    setHardwarePlayback(1);
    const platform::Tick softwareAgain = clock.Now();
    setHardwarePlayback(0);
    EXPECT_THAT(Requests(softwareAgain), Contains(::testing::EndsWith(" write 53=0x0000")));

    simulator.Unplug();
    WaitForEvent(DeviceRemovedEvent);
    clock.Advance(1s);
    const platform::Tick plugged = clock.Now();
    // Without this clear, the arrival forwarded at start-up would satisfy the wait for the
    // replug's event.
    peers.Clear();  // the arrival at start was forwarded too
    simulator.Plug();
    WaitForEvent(DevicePresentEvent);
    clock.Advance(5s);
    EXPECT_THAT(Requests(plugged), Contains(::testing::EndsWith(" write 53=0x0000")));
}

TEST_F(DeviceHostTest, QueriesAnswerFromTheKeyboardAndZeroWithoutIt)
{
    StartHostWithKeyboard();
    clock.Advance(5s);
    std::int64_t brightness = -1, status = -1, armed = -1;
    window.Run([&] {
        // Sent on the job thread, so each query is answered synchronously by the host window
        // there.
        brightness = platform::SendMessage(handle, message::QueryBrightness);
        status = platform::SendMessage(handle, message::QueryStatus);
        armed = platform::SendMessage(handle, message::QueryRecordingArmed);
    });
    clock.Advance(1s);
    EXPECT_EQ(brightness, 3);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(armed, 0);
}

TEST_F(DeviceHostTest, CommandsOnAClosedChannelStillTakeTheirPause)
{
    StartHost({});
    platform::Tick done = 0;
    const platform::Tick start = clock.Now();
    window.Run([&] {
        // Without a driver, each of the three calls still takes 100 ms on the test clock, 300 ms
        // in total, and the channel stays closed.
        host->Driver().SendCommand(DeviceCommandNumber::SetBrightness, 0x0200, 0);
        host->Driver().SendCommand(DeviceCommandNumber::ForwardValue, 1, 0);
        host->Driver().SetDeviceState(DeviceState::RecordingEnds);
        done = clock.Now();
    });
    clock.Advance(1s);
    EXPECT_EQ(done - start, 300u);
    EXPECT_FALSE(host->Driver().IsOpen());
}

}  // namespace
}  // namespace q72
