/*
 * Computes the frames the preview key cap shows for a lighting record's effect, one frame per
 * tick. Restart picks the effect and sets the shared counter, then each Tick returns a frame.
 * Pulse fades the colour while the counter runs up to half a period and back down. Cycle steps
 * three ComponentRamps and draws a new set from the random source each half period. The ends of
 * the last set live in a RampEnds that the caller owns and may share between animations.
 */
#include "settings/backlight/PreviewAnimation.h"

#include "common/PulseTable.h"

namespace q72 {
namespace {

enum Effect : std::int32_t { NoEffect = 0, PulseEffect = 1, CycleEffect = 2 };

constexpr std::int32_t HighEnd = 255;
constexpr std::int32_t LowEnd = 1;
constexpr std::int32_t FewestSteps = 3;
constexpr std::int32_t StepSpread = 252;

double Fraction(std::uint32_t draw)
{
    // Divides by the largest 32-bit value, so a draw maps onto 0..1 with both ends included.
    return static_cast<double>(draw) / 4294967295.0;
}

}  // namespace

PreviewColour ColourChannels(std::int32_t color)
{
    const auto bits = static_cast<std::uint32_t>(color);
    return {static_cast<std::int32_t>(bits & 0xFF), static_cast<std::int32_t>((bits >> 8) & 0xFF),
            static_cast<std::int32_t>((bits >> 16) & 0xFF)};
}

std::int32_t ComponentRamp::Next()
{
    // Bounces between its ends. With Start 10, End 250 and Steps 4 the values are 10, 70, 130,
    // 190, 250, then 250 again as it turns, then 190 falling.
    if (Position == 0)
        Rising = true;
    else if (Position > Steps) {
        Rising = false;
        Position = Steps;
    }
    const std::int32_t value = Start + (End - Start) * Position / Steps;
    Position += Rising ? 1 : -1;
    return value;
}

PreviewAnimation::PreviewAnimation(PreviewRandom random, RampEnds& lastEnds)
    : random_(std::move(random)), lastEnds_(lastEnds)
{}

std::int32_t PreviewAnimation::HalfPeriodTicks(std::int32_t pulseSpeed)
{
    // Five ticks for each second that PulseSeconds returns: 4 seconds gives 20 ticks of 100 ms.
    return PulseSeconds(pulseSpeed) * 5;
}

bool PreviewAnimation::Restart(const ModeLighting& lighting, bool hardwarePlayback)
{
    // The keyboard plays its own stored profile then: nothing of this record runs.
    const std::int32_t effect = hardwarePlayback || lighting.LightFX == 0 ? NoEffect : lighting.LedMode;
    // An idle-only effect waits for the screen saver, so the preview stays a still colour.
    if (lighting.Idle != 0 || effect == NoEffect) return false;
    if (effect == PulseEffect) counter_ = 0;
    if (effect == CycleEffect) {
        StartRamps(ColourChannels(lighting.color));
        // The cycle counter starts at a full period, so the first set of ramps runs two halves
        // before new ones are drawn.
        counter_ = HalfPeriodTicks(lighting.PulseSpeed) * 2;
    }
    return true;
}

std::optional<PreviewColour> PreviewAnimation::Tick(const ModeLighting& lighting)
{
    if (lighting.Idle != 0) return std::nullopt;
    const std::int32_t half = HalfPeriodTicks(lighting.PulseSpeed);
    const std::int32_t effect = lighting.LightFX == 1 ? lighting.LedMode : NoEffect;
    switch (effect) {
    case PulseEffect: return Pulse(ColourChannels(lighting.color), half);
    case CycleEffect: return Cycle(half);
    default: return PreviewColour{};
    }
}

PreviewColour PreviewAnimation::Pulse(PreviewColour colour, std::int32_t half)
{
    if (counter_ < 1)
        rising_ = true;
    else if (counter_ > half) {
        rising_ = false;
        counter_ = half;
    }
    // component − counter / half × component, truncated; counter lies in 0..half here.
    const auto fade = [&](std::int32_t component) { return component * (half - counter_) / half; };
    const PreviewColour frame{fade(colour.Red), fade(colour.Green), fade(colour.Blue)};
    counter_ += rising_ ? 1 : -1;
    return frame;
}

PreviewColour PreviewAnimation::Cycle(std::int32_t half)
{
    const PreviewColour frame{ramps_[0].Next(), ramps_[1].Next(), ramps_[2].Next()};
    // The new ramps start at the frame just shown, so the preview does not jump.
    if (counter_ < 1) {
        counter_ = half;
        StartRamps(frame);
    }
    --counter_;
    return frame;
}

void PreviewAnimation::StartRamps(PreviewColour from)
{
    RampEnds ends{};
    for (;;) {
        bool sourceFailed = false;
        for (std::int32_t& end : ends) {
            // A missing function or a failed draw counts as a failure and gives the low end.
            const std::optional<std::uint32_t> draw = random_ ? random_() : std::nullopt;
            sourceFailed = sourceFailed || !draw;
            end = draw && Fraction(*draw) >= 0.5 ? HighEnd : LowEnd;
        }
        // A failing source would draw the same ends for ever.
        const bool sameAsBefore = lastEnds_[0] == ends[0] && lastEnds_[1] == ends[0] && lastEnds_[2] == ends[0];
        if (!sameAsBefore || sourceFailed) break;
    }
    lastEnds_ = ends;
    const std::int32_t starts[] = {from.Red, from.Green, from.Blue};
    for (std::size_t i = 0; i < ramps_.size(); ++i) {
        const std::uint32_t draw = (random_ ? random_() : std::nullopt).value_or(0);
        // Steps range over 3..255 before halving. A fraction of 0 gives 3 and then 1 step; a
        // fraction of 1 gives 255 and then 127.
        const auto drawn = static_cast<std::int32_t>(Fraction(draw) * StepSpread + FewestSteps + 0.5);
        ramps_[i] = ComponentRamp{starts[i], ends[i], 0, drawn / 2, true};
    }
}

}  // namespace q72
