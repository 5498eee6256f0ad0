/*
 * Tests three layers of key reporting. MapRawKey turns an X key code, which is an evdev code plus
 * 8, into a virtual key and flag bits. A KeyHook built with RecordPost sends events into the
 * shared `posted` list only while it is installed and its status is 1. The last tests load the
 * hook library for a Receiver window on a private Xvfb display and check that keys injected
 * through XTest arrive as HookKeyEvent messages.
 */
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/KeyHookLibrary.h"
#include "common/MessageCatalogue.h"
#include "outside/hooks/KeyHook.h"
#include "outside/hooks/RawKeyMapping.h"
#include "platform/KeyInjector.h"
#include "platform/MessageLoop.h"
#include "platform/Messaging.h"
#include "platform/Window.h"
#include "platform/posix/KeyboardTable.h"
#include "tests/outside/XvfbServer.h"
#include "tests/support/PrivateRuntime.h"

namespace q72 {
namespace {

using ::testing::ElementsAre;
using Event = std::pair<int, int>;

// gtest takes ownership of this environment and runs its SetUp before the first test of the
// program.
const auto* const runtime = ::testing::AddGlobalTestEnvironment(new test::PrivateRuntime);

TEST(RawKeyMappingTest, KeyCodesBecomeVirtualKeysWithFlags)
{
    // Each row pairs a raw key code and its release and injected bits with the expected virtual
    // key and flags. The rows show the flag bits: 0x80 for release, 0x10 for injected and 0x01 for
    // extended, so release plus injected gives 0x90.
    struct Case {
        unsigned keyCode;
        bool release, injected;
        std::uint8_t virtualKey;
        std::uint32_t flags;
    };
    const Case cases[] = {
        {38, false, false, 0x41, 0x00},                                 // A
        {38, true, true, 0x41, 0x90},   {9, false, false, 0x1B, 0x00},  // Escape
        {37, false, false, 0xA2, 0x00},                                 // left Control
        {105, false, true, 0xA3, 0x11},                                 // right Control, extended
        {110, true, false, 0x24, 0x81},                                 // Home, extended
        {79, false, false, 0x67, 0x00},                                 // keypad 7
        {50, false, false, 0xA0, 0x00},                                 // left Shift
    };
    for (const Case& c : cases) {
        const auto event = MapRawKey(c.keyCode, c.release, c.injected);
        ASSERT_TRUE(event) << c.keyCode;
        EXPECT_EQ(event->VirtualKey, c.virtualKey) << c.keyCode;
        EXPECT_EQ(event->Flags, c.flags) << c.keyCode;
    }
    // Key codes 0, 7 and 255 give no event. MapRawKey returns an empty result for codes with no
    // key.
    EXPECT_FALSE(MapRawKey(0, false, false));
    EXPECT_FALSE(MapRawKey(7, false, false));
    EXPECT_FALSE(MapRawKey(255, false, false));
}

// KeyHook's post callback fills this list, and the hook test clears it before use. It holds
// (window, virtual key, flags) for each post.
std::vector<std::tuple<std::uint64_t, int, int>> posted;

// Returning true tells the hook that the post succeeded.
bool RecordPost(std::uint64_t window, std::uint8_t virtualKey, std::uint32_t flags)
{
    posted.emplace_back(window, virtualKey, flags);
    return true;
}

// Matches either the full scan code or its low byte, so an extended code like 0xE01C also finds a
// table row listed as 0x1C.
bool HasVirtualKey(std::uint16_t scanCode)
{
    for (const auto& row : platform::UsKeyboardTable()) {
        if (row.scanCode == scanCode || row.scanCode == (scanCode & 0xFF)) return true;
    }
    return false;
}

// Every key the injector's table knows is reported, keypad Enter included.
TEST(RawKeyMappingTest, EveryKeyOfTheInjectorsTableIsReported)
{
    // Walks evdev codes 1 to 247. Codes with no scan code, or whose scan code has no table row,
    // are skipped, because MapRawKey is only required to cover keys the injector can produce.
    for (unsigned evdevCode = 1; evdevCode < 248; ++evdevCode) {
        const std::uint16_t scanCode = platform::ScanCodeForEvdevCode(evdevCode);
        if (scanCode == 0 || !HasVirtualKey(scanCode)) continue;
        const auto key = MapRawKey(evdevCode + 8, false, false);
        EXPECT_TRUE(key) << "evdev code " << evdevCode << ", scan code " << std::hex << scanCode;
        if (!key) continue;
        // The extended flag must be set exactly when the scan code's high byte is 0xE0. For
        // example, 0xE01C must map with HookFlagExtended and 0x001C without it.
        EXPECT_EQ((key->Flags & HookFlagExtended) != 0, (scanCode & 0xFF00) == 0xE000) << "evdev code " << evdevCode;
    }
    EXPECT_EQ(MapRawKey(96 + 8, false, false), (HookedKey{0x0D, HookFlagExtended}));  // keypad Enter
}

TEST(KeyHookTest, ReportsOnlyWhileStatusIsOneAndInstalled)
{
    unsetenv("DISPLAY");  // the hook's own event source stays off; keys are fed by hand
    posted.clear();
    KeyHook hook(RecordPost);
    // Only the second press at 185 is posted. Before Install there is no window, code 255 maps to
    // nothing, status 0 suppresses the release at 188, and after Remove nothing is posted even
    // with status 1.
    hook.OnRawKey(38, false, false);  // not installed
    hook.SetStatus(1);
    hook.OnRawKey(38, false, false);  // still no window
    EXPECT_TRUE(posted.empty());
    hook.Install(42);
    hook.OnRawKey(38, false, false);
    hook.OnRawKey(255, false, false);  // no key of a standard keyboard
    hook.SetStatus(0);
    hook.OnRawKey(38, true, false);
    hook.SetStatus(1);
    hook.Remove();
    hook.OnRawKey(38, true, false);
    EXPECT_THAT(posted, ElementsAre(std::tuple<std::uint64_t, int, int>{42, 0x41, 0}));
}

// Collects each HookKeyEvent as a (wParam, lParam) pair, which holds the virtual key and its
// flags. Every other message goes to the default handler.
class Receiver final : public platform::Window {
public:
    std::vector<Event> events;

protected:
    platform::LResult WindowProc(platform::MessageId id, platform::WParam w, platform::LParam l) override
    {
        if (id == message::HookKeyEvent) {
            events.emplace_back(static_cast<int>(w), static_cast<int>(l));
            return 0;
        }
        return DefaultWindowProc(id, w, l);
    }
};

// Handles this thread's messages for a while, or until `enough` events arrived.
void Pump(const Receiver& receiver, std::size_t enough, std::chrono::milliseconds limit)
{
    // Drains all queued messages and then sleeps 5 ms between rounds. It returns early once
    // `enough` events have arrived, or at the deadline if they never come.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (receiver.events.size() < enough && std::chrono::steady_clock::now() < deadline) {
        platform::Message message;
        while (platform::PeekMessage(message)) platform::DispatchMessage(message);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

TEST(KeyHookLibraryTest, XTestKeysReachTheInstalledWindowAsInjected)
{
    testing::XvfbServer server;
    // The test is skipped rather than failed when Xvfb cannot start, because the server's name is
    // then empty.
    if (server.Name().empty()) GTEST_SKIP() << "Xvfb is not available";
    setenv("DISPLAY", server.Name().c_str(), 1);
    setenv("VELMORA_INJECTOR", "xtest", 1);

    Receiver receiver;
    ASSERT_TRUE(receiver.Create({"HookReceiver", "HookReceiver", {}, nullptr}));
    auto injector = platform::CreateKeyInjector();
    const platform::KeyInput press{0x41, 0x1E, false, platform::KeyAction::Press};
    const platform::KeyInput release{0x41, 0x1E, false, platform::KeyAction::Release};
    {
        // The library is scoped to this block, so its destructor runs before the second round of
        // injections.
        KeyHookLibrary library(QUILLET_LIBRARY, receiver.Handle(), KeyHookLibrary::Status::On);
        ASSERT_TRUE(library.Loaded());
        injector->Inject(press);
        injector->Inject(release);
        Pump(receiver, 2, std::chrono::seconds(5));
        // Both events carry the injected bit 0x10, and the release also carries 0x80.
        EXPECT_THAT(receiver.events, ElementsAre(Event{0x41, 0x10}, Event{0x41, 0x90}));
    }
    // Switched off and removed with the library: nothing more arrives.
    receiver.events.clear();
    injector->Inject(press);
    injector->Inject(release);
    // Nothing should arrive, so this waits the full 300 ms.
    Pump(receiver, 1, std::chrono::milliseconds(300));
    EXPECT_TRUE(receiver.events.empty());
    receiver.Destroy();
    unsetenv("VELMORA_INJECTOR");
}

TEST(KeyHookLibraryTest, MissingLibraryIsSkipped)
{
    // The handle value is arbitrary, because loading fails before any window is used.
    KeyHookLibrary library("/nonexistent/Quillet.so", platform::WindowHandle(1, 1), KeyHookLibrary::Status::On);
    EXPECT_FALSE(library.Loaded());
}

}  // namespace
}  // namespace q72
