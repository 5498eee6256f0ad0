/*
 * Drives an in-process Simulator through FakeHost, which pairs it with a simulated driver device,
 * an event semaphore and a manually advanced clock. The tests check request size checks, event
 * queuing and signalling, key-table filtering, presence, device write and read commands, and the
 * trace lines and counters kept along the way. Trace lines begin with the clock time, which stays
 * 0.000 unless a test advances it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FakeHost.h"

namespace q72::testing {
namespace {

using ::testing::ElementsAre;

TEST(SimulatorProtocol, RequestsOfTheWrongSizeFail)
{
    FakeHost host;
    struct Case {
        IoControl code;
        size_t input;
        size_t output;
    };
    // Each case has an input or output size that its code does not accept.
    const Case wrong[] = {
        {IoControl::RegisterEventSemaphore, 8, 0}, {IoControl::GetKeyEvent, 4, 0},
        {IoControl::SetSessionBlock, 51, 0},       {IoControl::DeviceWrite, 8200, 0},
        {IoControl::DeviceRead, 8204, 8},          {IoControl::SetKeyTable, 587, 0},
        {IoControl::QueryPresence, 0, 1},          {IoControl::ReleaseDevice, 4, 0},
    };
    for (const Case& c : wrong) {
        const std::vector<uint8_t> input(c.input, 0);
        EXPECT_FALSE(host.device.Control(static_cast<uint32_t>(c.code), input, c.output))
            << std::hex << static_cast<uint32_t>(c.code);
    }
    EXPECT_FALSE(host.device.Control(0x222410, {}, 0));  // a code the driver does not know
    const auto counters = host.simulator.Counters();
    // The eight refused sizes plus the unknown code make nine failures.
    EXPECT_EQ(counters.failedRequests, std::size(wrong) + 1);
    EXPECT_EQ(counters.deviceWrites, 0u);  // nothing of a refused request took effect
    const auto lines = host.simulator.Trace().Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "0.000 ioctl=0x222410 failed=unknown");
}

TEST(SimulatorProtocol, EventsAreSignalledOncePerEventAndFetchedInOrder)
{
    FakeHost host;
    host.Register();
    host.simulator.PressGKey(0);
    host.simulator.ReleaseGKey(0);
    host.simulator.PressGKey(17);
    host.simulator.PressModeKey(2);
    host.simulator.PressRecordKey(true);
    host.simulator.PressBrightnessKey(1);
    EXPECT_EQ(host.semaphore.Count(), 6u);
    // G1's press is 0xD0, its release has the top bit set, G18 is 0xE9 and mode 2 is 0xF2; the
    // semaphore gets one signal per event, and fetching takes events oldest first and uses up the
    // count.
    EXPECT_THAT(host.FetchEvents(), ElementsAre(0xD0, 0x800000D0, 0xE9, 0xF2, 0xF6, 0xFB));
    EXPECT_EQ(host.semaphore.Count(), 0u);
    EXPECT_EQ(host.simulator.State().mode, 2);
    EXPECT_EQ(host.simulator.State().brightness, 1);
    // A fetch with nothing queued fails.
    const uint32_t unused = 0;
    // Fetching with an empty queue fails.
    EXPECT_FALSE(host.Control(IoControl::GetKeyEvent, BytesOf(unused)));
}

TEST(SimulatorProtocol, TheKeyTableDecidesWhatIsReported)
{
    FakeHost host;
    const uint32_t handle = host.semaphore.HandleValue();
    ASSERT_TRUE(host.Control(IoControl::RegisterEventSemaphore, BytesOf(handle)));
    // Registered but without a key table, this press is not reported.
    host.simulator.PressGKey(0);  // no key table yet
    auto table = BuildKeyTable();
    // Zeroing the first byte at KeyTablePairsOffset disables G1.
    table[KeyTablePairsOffset] = 0;  // G1 disabled
    ASSERT_TRUE(host.Control(IoControl::SetKeyTable, table));
    host.simulator.PressGKey(0);
    host.simulator.ReleaseGKey(0);
    host.simulator.PressGKey(1);
    host.simulator.Unplug();  // presence changes are always reported
    EXPECT_THAT(host.FetchEvents(), ElementsAre(0xD1, 0xFFFD));
    // Three went unreported: the press before the table, and G1's press and release after it.
    EXPECT_EQ(host.simulator.Counters().eventsUnreported, 3u);
}

TEST(SimulatorProtocol, AFullQueueDropsAndCountsFurtherEvents)
{
    FakeHost host;
    host.Register();
    // 120 events meet a queue of 100: the other 20 are dropped and counted, and the semaphore
    // stops at 100 signals.
    for (int i = 0; i < 60; ++i) {
        host.simulator.PressGKey(2);
        host.simulator.ReleaseGKey(2);
    }
    EXPECT_EQ(host.simulator.PendingEvents(), Simulator::MaximumPendingEvents);
    EXPECT_EQ(host.semaphore.Count(), 100u);
    EXPECT_EQ(host.simulator.Counters().eventsDropped, 20u);
    const auto events = host.FetchEvents();
    EXPECT_EQ(events.size(), 100u);
    host.simulator.PressGKey(3);
    // Once everything is fetched, the queue takes events again.
    EXPECT_THAT(host.FetchEvents(), ElementsAre(0xD3));
}

TEST(SimulatorProtocol, ClosingTheRegisteredHandleEndsDelivery)
{
    FakeHost host;
    host.Register();
    host.simulator.PressGKey(0);
    // Releasing the device empties the queue and stops signals to the released semaphore.
    ASSERT_TRUE(host.Control(IoControl::ReleaseDevice));
    EXPECT_EQ(host.simulator.PendingEvents(), 0u);
    host.simulator.PressGKey(1);
    EXPECT_EQ(host.semaphore.Count(), 1u);  // only the signal sent before the release

    // A second handle may register; events then go to its semaphore.
    SimulatedDriverDevice other(host.simulator);
    platform::EventSemaphore otherSemaphore(0, 100);
    const uint32_t handle = otherSemaphore.HandleValue();
    // A second device object registers with raw request codes, giving a semaphore handle and then
    // a key table.
    ASSERT_TRUE(other.Control(0x222400, BytesOf(handle), 0));
    ASSERT_TRUE(other.Control(0x222424, BuildKeyTable(), 0));
    host.simulator.PressGKey(1);
    EXPECT_EQ(otherSemaphore.Count(), 1u);
}

TEST(SimulatorProtocol, PresenceAndDeviceCommandsFollowPlugging)
{
    // Starting unplugged, presence answers four zero bytes, device writes fail and key presses
    // return false.
    FakeHost host({.present = false});
    auto presence = host.Control(IoControl::QueryPresence);
    ASSERT_TRUE(presence);
    EXPECT_THAT(*presence, ElementsAre(0, 0, 0, 0));
    EXPECT_FALSE(host.Write(20, 2, 0));  // nobody to take the command
    EXPECT_FALSE(host.simulator.PressGKey(0));

    int deviceChanges = 0;
    Simulator::Notifier notifier;
    notifier.deviceChange = [&] { ++deviceChanges; };
    host.simulator.SetNotifier(notifier);
    host.Register();
    host.simulator.Plug();
    // The second Plug adds no event and no device-change call.
    host.simulator.Plug();  // already present: nothing happens
    EXPECT_THAT(*host.Control(IoControl::QueryPresence), ElementsAre(1, 0, 0, 0));
    EXPECT_THAT(host.FetchEvents(), ElementsAre(0xFFFE));
    EXPECT_EQ(deviceChanges, 1);
    EXPECT_TRUE(host.Write(20, 2, 0));
    EXPECT_EQ(host.simulator.State().mode, 2);
}

TEST(SimulatorProtocol, WritesChangeTheKeyboardState)
{
    FakeHost host;
    // A nine-byte transition block for command 52.
    const uint8_t transition[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_TRUE(host.Write(2, 0x01, 0));
    EXPECT_TRUE(host.Write(10, 0x1234, 0));
    EXPECT_TRUE(host.Write(20, 3, 0));
    // Brightness takes the high byte of value, 0x0200 giving 2; command 50 likewise gives speed 7
    // from 0x0700.
    EXPECT_TRUE(host.Write(48, 0x0200, 0));
    EXPECT_TRUE(host.Write(49, 0, 2));
    EXPECT_TRUE(host.Write(50, 0x0700, 0));
    EXPECT_TRUE(host.Write(51, 0xAB6C, 0x0059));  // now: red 0x6c, green 0xab, blue 0x59
    EXPECT_TRUE(host.Write(51, 0x0201, 0x0203));  // stored for mode 2
    EXPECT_TRUE(host.Write(52, 0, 0, transition));
    EXPECT_TRUE(host.Write(53, 0, 0));
    EXPECT_TRUE(host.Write(56, 0x0001, 0));
    EXPECT_FALSE(host.Write(77, 0, 0));  // unknown to the keyboard

    const KeyboardState state = host.simulator.State();
    EXPECT_EQ(state.deviceState, 0x01);
    EXPECT_EQ(state.forwardedValue, 0x1234);
    EXPECT_EQ(state.mode, 3);
    EXPECT_EQ(state.brightness, 2);
    EXPECT_EQ(state.effectMode, 2);
    EXPECT_EQ(state.effectSpeed, 7);
    EXPECT_EQ(state.colour, (Colour{0x6C, 0xAB, 0x59}));
    // Value 0x0201 gives red 1 and green 2, and the low byte of index 0x0203 gives blue 3; mode
    // 2's colour lands at position 1, while position 0 stays zero.
    EXPECT_EQ(state.storedColours[1], (Colour{1, 2, 3}));
    EXPECT_EQ(state.storedColours[0], (Colour{0, 0, 0}));
    EXPECT_EQ(state.transition[8], 9);
    // Command 53 started the effect; command 54 stops it.
    EXPECT_TRUE(state.effectRunning);
    EXPECT_EQ(state.pwm, 1);
    EXPECT_TRUE(host.Write(54, 0, 0));
    EXPECT_FALSE(host.simulator.State().effectRunning);

    const auto lines = host.simulator.Trace().Lines();
    EXPECT_EQ(lines[6], "0.000 ioctl=0x222414 cmd=51 value=0xab6c index=0x0059 len=0 data=");
    EXPECT_EQ(lines[8], "0.000 ioctl=0x222414 cmd=52 value=0x0000 index=0x0000 len=9 data=010203040506070809");
}

TEST(SimulatorProtocol, OutOfRangeParametersAreTracedAsErrorsAndIgnored)
{
    FakeHost host;
    // Mode 4, brightness 4, device state 0x02, effect 3 and a 95-byte key directory for mode 0 are
    // each accepted as requests, traced as an error and left without effect.
    EXPECT_TRUE(host.Write(20, 4, 0));
    EXPECT_TRUE(host.Write(48, 0x0400, 0));
    EXPECT_TRUE(host.Write(2, 0x02, 0));
    EXPECT_TRUE(host.Write(49, 0, 3));
    EXPECT_TRUE(host.Write(16, 0, 0, std::vector<uint8_t>(95, 0)));
    // A request with a length of 9000 is refused outright, and it adds none of the five error
    // lines.
    EXPECT_FALSE(host.Control(IoControl::DeviceWrite, CommandBytes(18, 0, 1, {}, 9000)));
    // The state keeps its starting values.
    EXPECT_EQ(host.simulator.State().mode, 1);
    EXPECT_EQ(host.simulator.State().brightness, 3);
    EXPECT_EQ(host.simulator.State().deviceState, 0x30);
    EXPECT_EQ(host.simulator.State().effectMode, 0);
    int errors = 0;
    for (const auto& line : host.simulator.Trace().Lines()) errors += line.find(" error ") != std::string::npos;
    EXPECT_EQ(errors, 5);
}

TEST(SimulatorProtocol, ReadsAnswerBrightnessScaleAndReadiness)
{
    // Each store leaves the keyboard busy for 250 ms, and read 4 answers 1 in its colour-scale
    // byte.
    FakeHost host({.busyAfterStore = std::chrono::milliseconds(250), .colourScaleAnswer = 1});
    host.simulator.PressBrightnessKey(2);
    auto reply = host.Read(4, 10);
    // With 10 bytes asked for, read 4 gives the brightness at byte 1 and the colour-scale answer
    // at byte 8.
    EXPECT_EQ(reply[1], 2);
    EXPECT_EQ(reply[8], 1);
    reply = host.Read(4, 8);
    EXPECT_EQ(reply[1], 2);
    EXPECT_EQ(reply[8], 0);  // only eight bytes were asked for
    EXPECT_EQ(reply.size(), DeviceCommandSize);

    reply = host.Read(5, 2);
    EXPECT_EQ(reply[0], 0x01);
    EXPECT_EQ(reply[1], 1);
    // Storing the loop directory starts the busy time: at 249 ms read 5 answers 0x10 and not
    // ready, and at 250 ms it is ready again.
    ASSERT_TRUE(host.Write(22, 0, 1, std::vector<uint8_t>(37, 0)));
    host.clock.Advance(std::chrono::milliseconds(249));
    reply = host.Read(5, 2);
    EXPECT_EQ(reply[0], 0x10);
    EXPECT_EQ(reply[1], 0);
    host.clock.Advance(std::chrono::milliseconds(1));
    EXPECT_EQ(host.Read(5, 2)[1], 1);
}

TEST(SimulatorProtocol, SessionAndKeyTableBlocksAreAccepted)
{
    FakeHost host;
    const std::vector<uint8_t> session(SessionBlockSize, 0);
    EXPECT_TRUE(host.Control(IoControl::SetSessionBlock, session));
    std::array<uint8_t, KeyTableSize> noEnd{};
    // An all-zero key table lacks its end pair yet is still accepted; only a trace line reports
    // the problem.
    EXPECT_TRUE(host.Control(IoControl::SetKeyTable, noEnd));  // accepted, but traced
    EXPECT_EQ(host.simulator.Trace().Lines()[2], "0.000 error key table without its end pair (1, 0x00)");
}

}  // namespace
}  // namespace q72::testing
