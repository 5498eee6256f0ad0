// The preview's frames against the effects' formulas: the pulse fades each channel
// as c − counter / half × c, the cycle slides each channel along a ramp
// s + (e − s) × p / n to a random end and back.
#include "settings/backlight/PreviewAnimation.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace q72::test {
namespace {

// Fills the colour, led mode and speed. The fourth field is 1, the effect switch value the last
// test treats as on, and the third is 0, so the effect is not limited to the screen saver.
ModeLighting Effect(std::int32_t color, std::int32_t ledMode, std::int32_t speed)
{
    return ModeLighting{color, 0, 0, 1, ledMode, speed};
}

// Draws from a list, over and over.
PreviewRandom Repeating(std::vector<std::uint32_t> draws)
{
    // The copy of draws and the counter live inside the lambda, so each call takes the next value
    // and the modulo wraps it: {a, b} yields a, b, a, b. Every result is engaged, unlike the
    // failing source further down.
    return [draws, next = std::size_t{0}]() mutable -> std::optional<std::uint32_t> {
        return draws[next++ % draws.size()];
    };
}

constexpr std::uint32_t High = 0xF0000000;  // an end of 255
constexpr std::uint32_t Low = 0x10000000;   // an end of 1

TEST(PreviewAnimation, PulseFadesToBlackOverHalfAPeriodAndBack)
{
    // The animation is handed ends and writes each chosen set of ramp ends into it, which the
    // cycle tests read back.
    RampEnds ends{};
    PreviewAnimation animation(Repeating({High}), ends);
    // Speed 6: 18 s a period, 90 ticks of fading.
    const ModeLighting lighting = Effect(0x4080FF, 1, 6);
    ASSERT_TRUE(animation.Restart(lighting, false));
    const std::int32_t half = 90;
    // The colour splits with its low byte first: red 0xFF, green 0x80, blue 0x40. Division
    // truncates, so at counter 45 red is 255 × 45 / 90 = 127, and at counter 90 every channel is
    // 0.
    const auto expected = [&](std::int32_t counter) {
        const auto fade = [&](std::int32_t c) { return c * (half - counter) / half; };
        return PreviewColour{fade(0xFF), fade(0x80), fade(0x40)};
    };
    // The counter climbs 0..half, holds at half for a second tick, then falls to 0.
    std::vector<std::int32_t> counters;
    for (std::int32_t c = 0; c <= half; ++c) counters.push_back(c);
    for (std::int32_t c = half; c >= 0; --c) counters.push_back(c);
    // After 0 the next tick reads 1, not 0 again: the top is held for two ticks but the bottom for
    // only one, 183 ticks in all.
    counters.push_back(1);
    for (std::size_t tick = 0; tick < counters.size(); ++tick) {
        const auto frame = animation.Tick(lighting);
        ASSERT_TRUE(frame);
        EXPECT_EQ(*frame, expected(counters[tick])) << "tick " << tick;
    }
}

TEST(PreviewAnimation, HalfPeriodFollowsTheTableAndPlaysUnknownSpeedsAsTheDefault)
{
    EXPECT_EQ(PreviewAnimation::HalfPeriodTicks(0), 150);
    EXPECT_EQ(PreviewAnimation::HalfPeriodTicks(10), 50);
    // Out-of-range speeds, the int32 extremes among them, take speed 6's half period, which is 90
    // ticks by the first test.
    for (const std::int32_t stray : {-1, 11, 200, INT32_MIN, INT32_MAX})
        EXPECT_EQ(PreviewAnimation::HalfPeriodTicks(stray), PreviewAnimation::HalfPeriodTicks(6)) << stray;

    RampEnds ends{};
    PreviewAnimation animation(Repeating({High}), ends);
    const ModeLighting lighting = Effect(0x0000FF, 1, 200);
    ASSERT_TRUE(animation.Restart(lighting, false));
    // These 90 ticks show counters 0 to 89, so the 91st frame has counter 90 and is all black.
    for (int tick = 0; tick < 90; ++tick) animation.Tick(lighting);
    EXPECT_EQ(animation.Tick(lighting), (PreviewColour{0, 0, 0})) << "black after 90 ticks, as at speed 6";
}

TEST(PreviewAnimation, CycleSlidesEachChannelAlongItsRandomRamp)
{
    RampEnds ends{};
    // Ends 255, 1, 255; steps round(u × 252 + 3) halved.
    const std::uint32_t quarter = 0x40000000, none = 0;
    // The first three draws pick the ends and the next three the steps. A quarter gives round(66)
    // / 2 = 33, zero gives 3 / 2 = 1, and the top value gives 255 / 2 = 127.
    PreviewAnimation animation(Repeating({High, Low, High, quarter, none, 0xFFFFFFFF}), ends);
    // Speed 10 gives a half period of 50 ticks, so a whole period is 100.
    const ModeLighting lighting = Effect(0x0A1428, 2, 10);  // red 40, green 20, blue 10; half 50 ticks
    ASSERT_TRUE(animation.Restart(lighting, false));
    EXPECT_EQ(ends, (RampEnds{255, 1, 255}));
    const std::int32_t steps[] = {(static_cast<std::int32_t>(0.25 * 252 + 3 + 0.5)) / 2, 3 / 2, 255 / 2};
    EXPECT_EQ(steps[0], 33);
    EXPECT_EQ(animation.Counter(), 100) << "the first set runs a whole period";

    struct Ramp {
        std::int32_t s, e, n;
    } ramps[] = {{40, 255, steps[0]}, {20, 1, steps[1]}, {10, 255, steps[2]}};
    // Position p goes 0..n, holds n once and falls to 1, then starts from 0 again.
    const auto position = [](std::int32_t tick, std::int32_t n) {
        // A cycle is 2n + 1 ticks long. For green's n = 1 the positions run 0, 1, 1, 0, 1, 1, so
        // green reads 20, 1, 1, 20.
        const std::int32_t t = tick % (2 * n + 1);
        return t <= n ? t : 2 * n + 1 - t;
    };
    // The set runs out at the 101st tick, whose frame is still the old ramps'.
    for (std::int32_t tick = 0; tick <= 100; ++tick) {
        const auto frame = animation.Tick(lighting);
        ASSERT_TRUE(frame);
        std::int32_t want[3];
        for (int c = 0; c < 3; ++c) {
            const Ramp& r = ramps[c];
            // For red at tick 10: 40 + 215 × 10 / 33 = 40 + 65 = 105, with the product taken
            // before the truncating division.
            want[c] = r.s + (r.e - r.s) * position(tick, r.n) / r.n;
        }
        ASSERT_EQ(*frame, (PreviewColour{want[0], want[1], want[2]})) << "tick " << tick;
    }
    // The 101 ticks used up the 100-tick set; the new set's counter reads 49 against a half period
    // of 50.
    EXPECT_EQ(animation.Counter(), 49) << "later sets run half a period";
    EXPECT_EQ(animation.Ramps()[0].Position, 0) << "a new set of ramps starts from the last frame";
}

TEST(PreviewAnimation, NewRampsDoNotHeadForTheLastEndsAgain)
{
    RampEnds ends{255, 255, 255};
    std::deque<std::uint32_t> draws{High, Low, Low, Low, High, Low, 0, 0, 0};
    PreviewAnimation animation(
        [&]() -> std::optional<std::uint32_t> {
            const std::uint32_t d = draws.front();
            draws.pop_front();
            return d;
        },
        ends);
    ASSERT_TRUE(animation.Restart(Effect(0, 2, 6), false));
    // The first three draws give ends 255, 1, 1 and are thrown away. The next three give 1, 255, 1
    // and are kept, and the last three set the steps.
    EXPECT_EQ(ends, (RampEnds{1, 255, 1})) << "the first draw's red end matched every last end";
    // An empty deque shows that all nine draws were taken and no more.
    EXPECT_TRUE(draws.empty());
}

TEST(PreviewAnimation, AFailingRandomSourceStillStartsTheCycle)
{
    RampEnds ends{1, 1, 1};
    PreviewAnimation animation([] { return std::optional<std::uint32_t>(); }, ends);
    const ModeLighting lighting = Effect(0x000080, 2, 6);
    ASSERT_TRUE(animation.Restart(lighting, false)) << "ends of 1 again, without drawing for ever";
    EXPECT_EQ(ends, (RampEnds{1, 1, 1}));
    for (const ComponentRamp& ramp : animation.Ramps()) EXPECT_EQ(ramp.Steps, 1);
    // With steps of 1 the ramp jumps. The first frame is the start colour, red 128 from the low
    // byte. The second is already at the ends: 128 + (1 − 128) × 1 / 1 = 1.
    EXPECT_EQ(animation.Tick(lighting), (PreviewColour{128, 0, 0}));
    EXPECT_EQ(animation.Tick(lighting), (PreviewColour{1, 1, 1}));
}

TEST(PreviewAnimation, StillColourWithoutAnEffectUnderHardwarePlaybackOrTheScreenSaver)
{
    RampEnds ends{};
    PreviewAnimation animation(Repeating({High}), ends);
    struct Case {
        ModeLighting Lighting;
        bool HardwarePlayback;
        bool Animates;
    } cases[] = {
        {Effect(0xFF, 1, 6), false, true},
        {Effect(0xFF, 2, 6), false, true},
        {Effect(0xFF, 1, 6), true, false},
        {Effect(0xFF, 0, 6), false, false},
        {ModeLighting{0xFF, 0, 0, 0, 1, 6}, false, false},  // effect off
        {ModeLighting{0xFF, 0, 1, 1, 1, 6}, false, false},  // only under the screen saver
    };
    // One animation is restarted with each case in turn, and Restart reports whether that lighting
    // animates.
    for (const Case& c : cases) EXPECT_EQ(animation.Restart(c.Lighting, c.HardwarePlayback), c.Animates);

    // Tick reads the lighting passed to it, not the one given to Restart.
    EXPECT_EQ(animation.Tick(ModeLighting{0xFF, 0, 1, 1, 1, 6}), std::nullopt) << "idle: nothing painted";
    EXPECT_EQ(animation.Tick(ModeLighting{0xFF, 0, 0, 2, 1, 6}), (PreviewColour{})) << "an effect switch of 2";
    EXPECT_EQ(animation.Tick(ModeLighting{0xFF, 0, 0, 1, 7, 6}), (PreviewColour{})) << "an unknown effect";
}

}  // namespace
}  // namespace q72::test
