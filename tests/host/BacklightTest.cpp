/*
 * Tests Backlight, which turns a mode's lighting record into device commands sent to a recording
 * command sink. The fixture gives it services that mark a timer as running or stopped, report the
 * screen saver's state and draw random numbers. The draws come from a queue a test fills, with an
 * ever-changing fallback after it. Tests apply records in full or by differences, tick the effect
 * by hand, and check the order of the commands, their packed values and the transition bytes.
 */
#include "host/Backlight.h"

#include <deque>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/host/RecordingCommandSink.h"

namespace q72 {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using Command = DeviceCommandNumber;

class BacklightTest : public ::testing::Test {
protected:
    BacklightTest()
        : backlight(sink, BacklightServices{
                              [this] { timerRunning = true; },
                              [this] { timerRunning = false; },
                              [this] { return screenSaver; },
                              [this]() -> std::optional<std::uint32_t> {
                                  // Queued draws are used first, so a test can fix the exact
                                  // numbers a transition takes.
                                  if (draws.empty()) {
                                      // Past the queued draws, an ever-changing sequence: a
                                      // constant would draw the last target again for ever.
                                      if (!fallbackDraw) return std::nullopt;
                                      const std::uint32_t draw = *fallbackDraw;
                                      *fallbackDraw += 0x9E3779B9u;
                                      return draw;
                                  }
                                  const std::uint32_t draw = draws.front();
                                  draws.pop_front();
                                  return draw;
                              },
                          })
    {}

    // The arguments come in a different order from ModeLighting's, which takes colour, pwm, idle,
    // lightFx, ledMode and speed in that order.
    static ModeLighting Lighting(std::int32_t color, std::int32_t lightFx = 0, std::int32_t ledMode = 0,
                                 std::int32_t idle = 0, std::int32_t pwm = 0, std::int32_t speed = 6)
    {
        return ModeLighting{color, pwm, idle, lightFx, ledMode, speed};
    }

    // Returns the command numbers sent so far and clears the sink, so the next check sees only
    // what the latest call sent.
    std::vector<Command> TakeNumbers()
    {
        std::vector<Command> numbers = sink.Numbers();
        sink.Sent.clear();
        return numbers;
    }

    fakes::RecordingCommandSink sink;
    bool timerRunning = false;
    std::optional<bool> screenSaver = false;
    std::deque<std::uint32_t> draws;
    // When set to nullopt, every draw fails once the queue is empty.
    std::optional<std::uint32_t> fallbackDraw = 0x80000000u;
    Backlight backlight;
};

constexpr std::uint32_t High = 0xFFFFFFFFu;  // draws a channel of 255
constexpr std::uint32_t Low = 0;             // draws a channel of 1

TEST(ColourCorrectionTest, ScalesInSinglePrecisionAndRounds)
{
    struct Case {
        std::array<std::uint8_t, 3> colour;
        std::int32_t colourScaleOff;
        std::int32_t pwm;
        std::array<std::uint8_t, 3> sent;
    };
    // With both flags at 1 the colour goes out unchanged, zero stays zero, and a channel of 1 can
    // round down to 0.
    const Case cases[] = {
        {{255, 255, 255}, 0, 0, {108, 171, 89}},
        {{255, 255, 255}, 0, 1, {171, 171, 171}},
        {{255, 255, 255}, 1, 0, {161, 255, 133}},
        {{255, 255, 255}, 1, 1, {255, 255, 255}},
        {{1, 1, 1}, 0, 0, {0, 1, 0}},
        {{0, 0, 0}, 0, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Backlight::CorrectColour(c.colour, c.colourScaleOff, c.pwm), c.sent)
            << int(c.colour[0]) << " scale off " << c.colourScaleOff << " pwm " << c.pwm;
    }
}

TEST_F(BacklightTest, SendColourPacksChannelsAndModeByte)
{
    backlight.SendColour(Lighting(0x00FFFFFF), 2);
    ASSERT_EQ(sink.Sent.size(), 1u);
    EXPECT_EQ(sink.Sent[0].Command, Command::SetColour);
    // Value holds the first corrected channel in its low byte and the second in its high byte;
    // Index holds the third channel, with the mode byte 2 above it.
    EXPECT_EQ(sink.Sent[0].Value, 108 | (171 << 8));
    EXPECT_EQ(sink.Sent[0].Index, 89 | (2 << 8));
}

TEST_F(BacklightTest, FullApplySendsPwmSpeedColourThenEffect)
{
    backlight.Apply(ApplyScope::Full, Lighting(0x0000FF, 0, 0, 0, 3, 4));
    EXPECT_THAT(TakeNumbers(),
                ElementsAre(Command::SetPwm, Command::SetEffectSpeed, Command::SetColour, Command::SetEffectMode));
}

TEST_F(BacklightTest, FullApplyOfRandomEffectStartsEffectBeforeColour)
{
    backlight.Apply(ApplyScope::Full, Lighting(0x0000FF, 1, 2));
    // For the random effect, the mode, a first transition and the start all go out before the
    // colour, and the timer is started.
    EXPECT_THAT(TakeNumbers(), ElementsAre(Command::SetPwm, Command::SetEffectSpeed, Command::SetEffectMode,
                                           Command::SetTransition, Command::StartEffect, Command::SetColour));
    EXPECT_TRUE(timerRunning);
}

TEST_F(BacklightTest, UnchangedRecordSendsNothing)
{
    const ModeLighting lighting = Lighting(0x123456, 1, 1, 0, 0, 3);
    backlight.Apply(ApplyScope::Full, lighting);
    sink.Sent.clear();
    // Applying the same record again by differences sends nothing at all.
    backlight.Apply(ApplyScope::Differences, lighting);
    EXPECT_TRUE(sink.Sent.empty());
}

TEST_F(BacklightTest, PwmChangeResendsPwmAndColour)
{
    backlight.Apply(ApplyScope::Full, Lighting(0x00FFFFFF));
    sink.Sent.clear();
    backlight.Apply(ApplyScope::Differences, Lighting(0x00FFFFFF, 0, 0, 0, 1));
    // The colour goes out again with the pwm, because the correction depends on the pwm; back at
    // pwm 0, the colour is once more 108 and 171.
    ASSERT_THAT(TakeNumbers(), ElementsAre(Command::SetPwm, Command::SetColour));
    backlight.Apply(ApplyScope::Differences, Lighting(0x00FFFFFF, 0, 0, 0, 0));
    ASSERT_EQ(sink.Sent.size(), 2u);
    EXPECT_EQ(sink.Sent[0].Value, 0);
    EXPECT_EQ(sink.Sent[1].Value, 108 | (171 << 8));
}

TEST_F(BacklightTest, DifferentialOrderDependsOnCachedEffect)
{
    // Leaving the random effect sends the colour first, entering an effect sends it last.
    backlight.Apply(ApplyScope::Full, Lighting(0x0000FF, 1, 2));
    sink.Sent.clear();
    backlight.Apply(ApplyScope::Differences, Lighting(0x00FF00, 0, 0));
    EXPECT_THAT(TakeNumbers(), ElementsAre(Command::SetColour, Command::SetEffectMode, Command::StopEffect));
    backlight.Apply(ApplyScope::Differences, Lighting(0xFF0000, 1, 1));
    EXPECT_THAT(TakeNumbers(), ElementsAre(Command::SetEffectMode, Command::SetColour));
}

TEST_F(BacklightTest, SpeedChangeShortensCountdownAndSendsSpeed)
{
    backlight.Apply(ApplyScope::Full, Lighting(0x0000FF, 1, 2, 0, 0, 0));
    // The countdown follows the speed: 300 ticks at speed 0 and 100 at speed 10. The new speed
    // goes out alone, in the high byte of Value.
    EXPECT_EQ(backlight.EffectCountdown(), 300);
    sink.Sent.clear();
    backlight.Apply(ApplyScope::Differences, Lighting(0x0000FF, 1, 2, 0, 0, 10));
    EXPECT_EQ(backlight.EffectCountdown(), 100);
    ASSERT_EQ(sink.Sent.size(), 1u);
    EXPECT_EQ(sink.Sent[0].Command, Command::SetEffectSpeed);
    EXPECT_EQ(sink.Sent[0].Value, 10 << 8);
}

TEST_F(BacklightTest, EffectTableRows)
{
    struct Row {
        std::int32_t lightFx, ledMode, idle;
        std::vector<Command> commands;
        std::uint16_t effectMode;  // index of the command 49 sent
        bool timer;
    };
    // Only LED mode 2 without idle keeps the effect running and sends a transition. With idle set,
    // the mode sent is 0 and the timer keeps running; otherwise the timer stops.
    const std::vector<Row> rows = {
        // The effect already runs, so its start is not sent again.
        {1, 2, 0, {Command::SetEffectMode, Command::SetTransition}, 2, true},
        {1, 2, 1, {Command::StopEffect, Command::SetEffectMode}, 0, true},
        {1, 1, 0, {Command::StopEffect, Command::SetEffectMode}, 1, false},
        {1, 1, 1, {Command::StopEffect, Command::SetEffectMode}, 0, true},
        {1, 5, 0, {Command::SetEffectMode, Command::StopEffect}, 5, false},
        {0, 2, 0, {Command::SetEffectMode, Command::StopEffect}, 0, false},
    };
    for (const Row& row : rows) {
        // Start each row from a running effect and a running timer.
        backlight.EffectStart();
        timerRunning = true;
        sink.Sent.clear();
        backlight.ApplyEffect(Lighting(0xFF, row.lightFx, row.ledMode, row.idle));
        EXPECT_EQ(sink.Numbers(), row.commands) << row.lightFx << "/" << row.ledMode << "/" << row.idle;
        for (const auto& sent : sink.Sent) {
            if (sent.Command == Command::SetEffectMode) {
                EXPECT_EQ(sent.Index, row.effectMode);
            }
        }
        EXPECT_EQ(timerRunning, row.timer) << row.lightFx << "/" << row.ledMode << "/" << row.idle;
    }
}

TEST_F(BacklightTest, EffectStartAndStopAlternate)
{
    backlight.EffectStop();
    backlight.EffectStart();
    backlight.EffectStart();
    backlight.EffectStop();
    backlight.EffectStop();
    // Only real changes of state send anything: the first stop with nothing running, and the
    // repeated start and stop, send nothing.
    EXPECT_THAT(TakeNumbers(), ElementsAre(Command::StartEffect, Command::StopEffect));
}

TEST_F(BacklightTest, RandomEffectSendsTransitionEvery180TicksAtSpeed6)
{
    const ModeLighting lighting = Lighting(0x0000FF, 1, 2, 0, 0, 6);
    backlight.Apply(ApplyScope::Full, lighting);
    sink.Sent.clear();
    std::vector<int> transitionTicks;
    for (int tick = 1; tick <= 540; ++tick) {
        backlight.EffectTick(lighting);
        for (const auto& sent : sink.Sent) {
            if (sent.Command == Command::SetTransition) transitionTicks.push_back(tick);
        }
        sink.Sent.clear();
    }
    // At speed 6 the period is 180 ticks, so 540 ticks give exactly three transitions.
    EXPECT_THAT(transitionTicks, ElementsAre(180, 360, 540));
}

TEST_F(BacklightTest, SpeedOutsideTableUsesDefaultSpeed)
{
    for (const std::int32_t speed : {-1, 11, 1000000}) {
        EXPECT_EQ(Backlight::PeriodTicks(speed), 180) << speed;
        sink.Sent.clear();
        backlight.Apply(ApplyScope::Full, Lighting(0xFF, 0, 0, 0, 0, speed));
        // Sent[1] is the speed command of a full apply, right after the pwm, and it carries the
        // default speed 6.
        EXPECT_EQ(sink.Sent[1].Value, 6 << 8) << speed;
    }
    // Within the table, the period runs from 300 ticks at speed 0 down to 100 at speed 10.
    EXPECT_EQ(Backlight::PeriodTicks(0), 300);
    EXPECT_EQ(Backlight::PeriodTicks(10), 100);
}

TEST_F(BacklightTest, TransitionBytes)
{
    backlight.SetColourScaleOff(1);
    draws = {High, Low, High, 0, High, 0x80000000u};
    backlight.NewTransition(Lighting(0x00302010, 1, 2, 0, 1));
    // The first three bytes are the colour's bytes, lowest first. With scale off and pwm 1, the
    // drawn target goes out uncorrected: High as 255 and Low as 1.
    const std::array<std::uint8_t, 9> expected{0x10, 0x20, 0x30, 255, 1, 255, 3, 255, 129};
    EXPECT_EQ(backlight.LastTransition(), expected);
    ASSERT_EQ(sink.Sent.size(), 1u);
    EXPECT_EQ(sink.Sent[0].Data, std::vector<std::uint8_t>(expected.begin(), expected.end()));
}

TEST_F(BacklightTest, NewTargetNeverRepeatsPreviousTarget)
{
    // Whatever the correction makes of the bytes sent, a target drawn twice in
    // a row is drawn again.
    struct Case {
        std::int32_t colourScaleOff, pwm;
        std::array<std::uint8_t, 3> secondTarget;  // as sent
    };
    // Each case's target is 1, 1, 255 as drawn, passed through that case's correction.
    const Case cases[] = {{1, 1, {1, 1, 255}}, {0, 1, {1, 1, 171}}, {0, 0, {1, 1, 89}}, {1, 0, {1, 1, 133}}};
    for (const Case& c : cases) {
        backlight.SetColourScaleOff(c.colourScaleOff);
        const ModeLighting lighting = Lighting(0xFF, 1, 2, 0, c.pwm);
        // The first transition draws High, Low, Low and makes that the previous target.
        draws = {High, Low, Low, 0, 0, 0};
        backlight.NewTransition(lighting);
        // The same target is drawn twice before a different one comes up.
        draws = {High, Low, Low, High, Low, Low, Low, Low, High, 0, 0, 0};
        backlight.NewTransition(lighting);
        const auto& last = backlight.LastTransition();
        EXPECT_EQ((std::array<std::uint8_t, 3>{last[3], last[4], last[5]}), c.secondTarget)
            << "scale off " << c.colourScaleOff << " pwm " << c.pwm;
        // All twelve draws must be used up, so both repeats of the previous target were rejected
        // before Low, Low, High was taken.
        EXPECT_TRUE(draws.empty());
    }
}

TEST_F(BacklightTest, FailingRandomSourceDoesNotHang)
{
    backlight.SetColourScaleOff(1);
    fallbackDraw = std::nullopt;
    const ModeLighting lighting = Lighting(0xFF, 1, 2, 0, 1);
    // With every draw failing, the second transition still returns, and the expected bytes show a
    // target of 1, 1, 1 followed by zeros.
    backlight.NewTransition(lighting);
    backlight.NewTransition(lighting);
    const std::array<std::uint8_t, 9> expected{0xFF, 0, 0, 1, 1, 1, 0, 0, 0};
    EXPECT_EQ(backlight.LastTransition(), expected);
}

TEST_F(BacklightTest, ScreenSaverStartsAndStopsIdleEffect)
{
    const ModeLighting random = Lighting(0xFF, 1, 2, 1);
    backlight.Apply(ApplyScope::Full, random);
    sink.Sent.clear();

    backlight.EffectTick(random);
    // While the screen saver is off, a tick sends nothing for an effect that runs only when idle.
    EXPECT_TRUE(sink.Sent.empty());

    screenSaver = true;
    backlight.EffectTick(random);
    EXPECT_THAT(TakeNumbers(), ElementsAre(Command::SetEffectMode, Command::StartEffect));
    backlight.EffectTick(random);
    EXPECT_TRUE(sink.Sent.empty());
    // Once the saver's effect has started, further ticks send nothing, and the countdown reads
    // 180, the period at speed 6.
    EXPECT_EQ(backlight.EffectCountdown(), 180);

    screenSaver = std::nullopt;  // The system cannot tell: nothing changes.
    backlight.EffectTick(random);
    EXPECT_TRUE(sink.Sent.empty());

    screenSaver = false;
    backlight.EffectTick(random);
    EXPECT_THAT(TakeNumbers(), ElementsAre(Command::StopEffect, Command::SetEffectMode));
    // When the saver ends, the effect is stopped, the mode is put back and the saver is no longer
    // marked as seen.
    EXPECT_FALSE(backlight.ScreenSaverSeen());

    const ModeLighting breathing = Lighting(0xFF, 1, 1, 1);
    screenSaver = true;
    backlight.EffectTick(breathing);
    ASSERT_EQ(sink.Sent.size(), 1u);
    // For LED mode 1 the saver sends only the effect mode 1, with no start.
    EXPECT_EQ(sink.Sent[0].Index, 1);
}

TEST_F(BacklightTest, AnEffectChangedWhileTheScreenSaverRunsShowsAtOnce)
{
    screenSaver = true;
    const ModeLighting breathing = Lighting(0xFF, 1, 1, 1);
    backlight.Apply(ApplyScope::Full, breathing);
    backlight.EffectTick(breathing);
    sink.Sent.clear();

    backlight.Apply(ApplyScope::Differences, Lighting(0xFF, 1, 2, 1));
    // While the saver runs, a change to the random effect sends its mode and starts it at once,
    // without waiting for a tick.
    ASSERT_THAT(TakeNumbers(), ElementsAre(Command::SetEffectMode, Command::SetEffectMode, Command::StartEffect));
    backlight.Apply(ApplyScope::Differences, breathing);
    const auto sent = sink.Sent;
    ASSERT_THAT(TakeNumbers(), ElementsAre(Command::StopEffect, Command::SetEffectMode, Command::SetEffectMode));
    // Back on breathing, the third command sends mode 1, and the next tick has nothing left to
    // send.
    EXPECT_EQ(sent[2].Index, 1);
    backlight.EffectTick(breathing);
    EXPECT_TRUE(sink.Sent.empty());

    // Leaving the saver's effect and coming back to it while the saver still runs.
    backlight.Apply(ApplyScope::Differences, Lighting(0xFF, 1, 1, 0));
    backlight.Apply(ApplyScope::Differences, breathing);
    // Coming back to breathing while the saver runs again ends with effect mode 1.
    EXPECT_EQ(sink.Sent.back().Command, Command::SetEffectMode);
    EXPECT_EQ(sink.Sent.back().Index, 1);
}

TEST_F(BacklightTest, AKeyboardThatForgotItsEffectIsStartedAgain)
{
    const ModeLighting random = Lighting(0xFF, 1, 2);
    backlight.Apply(ApplyScope::Full, random);
    backlight.ForgetKeyboardEffect();
    sink.Sent.clear();
    draws = {Low, Low, Low};  // a target other than the first
    backlight.Apply(ApplyScope::Full, random);
    // The forgotten effect is started again even though the record is the same as the one applied
    // before.
    EXPECT_THAT(TakeNumbers(), Contains(Command::StartEffect));
}

}  // namespace
}  // namespace q72
