/*
 * Tests the keyboard playing stored G-key macros by itself. Store writes a mode's directory, macro
 * and loop blocks with device commands 16, 18 and 22. At moves a test clock to an absolute
 * millisecond and runs whatever is due. Typed filters the simulator's trace down to the keys it
 * played. Playback only starts after command 2 sets device state 0x01.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FakeHost.h"
#include "MemoryBlocks.h"
#include "outside/kbdsim/SimulatorPump.h"

namespace q72::testing {
namespace {

using namespace MemoryBlocks;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class HardwarePlayback : public ::testing::Test {
protected:
    // The macro block is written only when some key has one, while the directory and loop blocks
    // are always written. Each block goes to the mode given as the command's index.
    void Store(int mode, const std::vector<KeySetup>& keys)
    {
        const ModeBlocks blocks = BuildModeBlocks(keys);
        ASSERT_TRUE(host.Write(16, 0, static_cast<uint16_t>(mode), blocks.directory));
        if (!blocks.macros.empty()) {
            ASSERT_TRUE(host.Write(18, 0, static_cast<uint16_t>(mode), blocks.macros));
        }
        ASSERT_TRUE(host.Write(22, 0, static_cast<uint16_t>(mode), blocks.loops));
    }

    void At(int ms)
    {
        // Moves the clock to an absolute time, not by a step, and then runs every simulator step
        // due by then.
        host.clock.AdvanceTo(static_cast<platform::Tick>(ms));
        host.simulator.RunDue();
    }

    std::vector<std::string> Typed() const
    {
        std::vector<std::string> typed;
        for (const std::string& line : host.simulator.Trace().Lines())
            if (line.find(" typed ") != std::string::npos) typed.push_back(line);
        return typed;
    }

    // Stores leave the simulated keyboard busy for 0 ms, so presses right after Store are not
    // delayed.
    FakeHost host{{.busyAfterStore = 0ms}};
};

TEST_F(HardwarePlayback, CountedMacroRepeatsAsOftenAsItsEndSays)
{
    Store(1, {{0, KindMacro, Join({KeyOp(0x04, 1), DelayOp(10), KeyOp(0x04, 0), EndOp(3)}), LoopCount}});
    // Device state 0x01 makes the keyboard itself play, as the OnlyDeviceStateOnePlays test shows.
    host.Write(2, 0x01, 0);
    At(1000);
    host.simulator.PressGKey(0);
    host.simulator.ReleaseGKey(0);
    At(2000);
    // Each 10 ms run is followed by a 50 ms pause, so runs start at 1000, 1060 and 1120. EndOp(3)
    // stops playback after the third run.
    EXPECT_THAT(Typed(), ElementsAre("1000.000 typed usage=0x04 down", "1010.000 typed usage=0x04 up",
                                     "1060.000 typed usage=0x04 down", "1070.000 typed usage=0x04 up",
                                     "1120.000 typed usage=0x04 down", "1130.000 typed usage=0x04 up"));
    EXPECT_EQ(host.simulator.Counters().typedKeys, 6u);
    // Once the loop is done, nothing is left scheduled.
    EXPECT_FALSE(host.simulator.NextDeadline());
}

TEST_F(HardwarePlayback, WhileHeldMacroRepeatsUntilTheKeyIsReleased)
{
    Store(1, {{1, KindMacro, Join({KeyOp(0x05, 1), DelayOp(20), KeyOp(0x05, 0), EndOp(1)}), LoopWhileHeld}});
    host.Write(2, 0x01, 0);
    host.simulator.PressGKey(1);
    At(100);
    host.simulator.ReleaseGKey(1);
    // The 100 ms release falls in the pause after the second run, so no run starts at 140.
    At(1000);
    // Runs start at 0 and 70 (20 ms run + 50 ms pause); at 140 the key is up.
    EXPECT_THAT(Typed(), ElementsAre("0.000 typed usage=0x05 down", "20.000 typed usage=0x05 up",
                                     "70.000 typed usage=0x05 down", "90.000 typed usage=0x05 up"));
}

TEST_F(HardwarePlayback, UntilNextPressMacroStopsAfterItsRunAtTheNextPress)
{
    Store(1, {{2, KindMacro, Join({KeyOp(0x06, 1), KeyOp(0x06, 0), DelayOp(30), EndOp(1)}), LoopUntilNextPress}});
    host.Write(2, 0x01, 0);
    host.simulator.PressGKey(2);
    host.simulator.ReleaseGKey(2);
    At(170);
    host.simulator.PressGKey(2);  // ends the loop, does not start it again
    At(2000);
    // Each run lasts 30 ms and is followed by a 50 ms pause, so runs start at 0, 80 and 160. The
    // press at 170 comes during the third run, which still finishes before the loop ends.
    EXPECT_THAT(Typed(), ElementsAre("0.000 typed usage=0x06 down", "0.000 typed usage=0x06 up",
                                     "80.000 typed usage=0x06 down", "80.000 typed usage=0x06 up",
                                     "160.000 typed usage=0x06 down", "160.000 typed usage=0x06 up"));
    EXPECT_FALSE(host.simulator.NextDeadline());
}

TEST_F(HardwarePlayback, APressOfAnotherKeyEndsTheLoopAndQueuesBehindIt)
{
    Store(2, {{2, KindMacro, Join({KeyOp(0x06, 1), KeyOp(0x06, 0), DelayOp(30), EndOp(1)}), LoopUntilNextPress},
              {3, KindMacro, Join({KeyOp(0x07, 1), KeyOp(0x07, 0), EndOp(1)}), LoopCount}});
    // Command 20 with value 2 makes mode 2 current, the mode the keys were stored for.
    host.Write(20, 2, 0);
    host.Write(2, 0x01, 0);
    host.simulator.PressGKey(2);
    At(10);
    host.simulator.PressGKey(3);
    At(1000);
    // G3 is pressed at 10, during G2's first run. It waits and plays at 80, where G2's second run
    // would have started.
    EXPECT_THAT(Typed(), ElementsAre("0.000 typed usage=0x06 down", "0.000 typed usage=0x06 up",
                                     "80.000 typed usage=0x07 down", "80.000 typed usage=0x07 up"));
}

TEST_F(HardwarePlayback, SingleKeyIsHeldWithItsGKey)
{
    // A single-key entry holds its usage down from the G key's press until its release, with no
    // loop involved.
    Store(1, {{4, KindSingleKey, {0x2C}}});
    host.Write(2, 0x01, 0);
    host.simulator.PressGKey(4);
    At(300);
    host.simulator.ReleaseGKey(4);
    EXPECT_THAT(Typed(), ElementsAre("0.000 typed usage=0x2c down", "300.000 typed usage=0x2c up"));
}

TEST_F(HardwarePlayback, NothingPlaysWhereTheKeyboardHasNothingToPlay)
{
    const auto macro = Join({KeyOp(0x04, 1), KeyOp(0x04, 0), EndOp(0)});
    Store(1, {{0, KindMacro, macro, LoopCount},                 // a count of 0
              {1, KindMacro, macro, LoopNone},                  // no valid loop kind
              {2, KindMacro, {}, LoopCount},                    // an empty macro
              {3, KindMacro, Join({KeyOp(4, 1), EndOp(1)})}});  // stored for mode 1 only
    host.Write(2, 0x01, 0);
    // Presses G1 to G3 in mode 1. Then a switch to mode 3 makes G4 silent, because its macro
    // exists only in mode 1.
    for (size_t k = 0; k < 3; ++k) host.simulator.PressGKey(k);
    host.simulator.PressModeKey(3);
    host.simulator.PressGKey(3);
    At(1000);
    EXPECT_THAT(Typed(), IsEmpty());
}

TEST_F(HardwarePlayback, OnlyDeviceStateOnePlays)
{
    Store(1, {{0, KindMacro, Join({KeyOp(0x04, 1), EndOp(1)})}});
    // Without command 2, the press is reported and not played.
    host.simulator.PressGKey(0);  // device state 0x30: the host plays
    At(100);
    EXPECT_THAT(Typed(), IsEmpty());

    Store(1, {{0, KindMacro, Join({KeyOp(0x04, 1), DelayOp(100), KeyOp(0x04, 0), EndOp(1)}), LoopWhileHeld}});
    host.Write(2, 0x01, 0);
    host.simulator.PressGKey(0);
    At(150);
    // Switching to state 0x30 at 150 lets the run from 100 finish its release at 200. After that,
    // no further run starts.
    host.Write(2, 0x30, 0);  // the current run ends, no other follows
    At(1000);
    EXPECT_THAT(Typed(), ElementsAre("100.000 typed usage=0x04 down", "200.000 typed usage=0x04 up"));
}

TEST_F(HardwarePlayback, ThePumpPlaysOnTimeAsTheClockMoves)
{
    Store(1, {{0, KindMacro, Join({KeyOp(0x04, 1), DelayOp(30), KeyOp(0x04, 0), EndOp(2)}), LoopCount}});
    host.Write(2, 0x01, 0);
    // The pump runs steps as the test clock passes their times. The notifier wakes it whenever the
    // simulator schedules something new, such as the press below.
    SimulatorPump pump(host.simulator, host.clock);
    Simulator::Notifier notifier;
    notifier.scheduled = [&pump] { pump.Wake(); };
    host.simulator.SetNotifier(notifier);
    host.clock.Advance(5ms);
    host.simulator.PressGKey(0);
    // Waits until the pump is blocked on the clock again, so the next Advance is the only thing
    // that moves playback.
    ASSERT_TRUE(host.clock.WaitUntilIdle());  // the pump sleeps until the next step again
    host.clock.Advance(100ms);
    // After the clock reaches 105, the second run has pressed at 85 (35 ms plus the 50 ms pause)
    // but has not yet released.
    EXPECT_THAT(Typed(), ElementsAre("5.000 typed usage=0x04 down", "35.000 typed usage=0x04 up",
                                     "85.000 typed usage=0x04 down"));
    host.clock.Advance(100ms);
    EXPECT_EQ(Typed().size(), 4u);
    // EndOp(2) allows two runs, so the release at 115 is the fourth and last typed key.
    EXPECT_EQ(Typed().back(), "115.000 typed usage=0x04 up");
}

TEST_F(HardwarePlayback, AMalformedBlockIsTracedAndItsKeysStaySilent)
{
    auto macro = Join({KeyOp(0x04, 1), KeyOp(0x04, 0), EndOp(1)});
    ModeBlocks blocks = BuildModeBlocks({{0, KindMacro, macro}});
    // Overwrites byte 3 of the macro block with an operation the keyboard does not know. This is
    // the byte that the error text quotes.
    blocks.macros[3] = 0x55;
    ASSERT_TRUE(host.Write(16, 0, 1, blocks.directory));
    ASSERT_TRUE(host.Write(18, 0, 1, blocks.macros));
    ASSERT_TRUE(host.Write(22, 0, 1, blocks.loops));
    host.Write(2, 0x01, 0);
    host.simulator.PressGKey(0);
    At(100);
    EXPECT_THAT(Typed(), IsEmpty());
    // The error is kept for mode 1 and G1. It is also counted once and written to the trace as the
    // third line, with the mode included.
    EXPECT_THAT(host.simulator.StoredModeErrors(1), ElementsAre("cmd=18 G1: unknown operation 0x55 at byte 3"));
    EXPECT_EQ(host.simulator.Counters().memoryErrors, 1u);
    const auto lines = host.simulator.Trace().Lines();
    EXPECT_EQ(lines[2], "0.000 error cmd=18 mode=1 G1: unknown operation 0x55 at byte 3");
}

}  // namespace
}  // namespace q72::testing
