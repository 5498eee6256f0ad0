#pragma once

#include "common/ProfileDirectory.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace q72 {

// A 32-bit draw from the system's cryptographic random source; empty when it fails.
using PreviewRandom = std::function<std::optional<std::uint32_t>()>;

// Red, green and blue of a preview frame, each 0..255.
struct PreviewColour {
    std::int32_t Red = 0;
    std::int32_t Green = 0;
    std::int32_t Blue = 0;
    friend bool operator==(const PreviewColour&, const PreviewColour&) = default;
};

// The three channels of a lighting record's colour (red in the lowest byte).
PreviewColour ColourChannels(std::int32_t color);

// One channel of the cycle preview, going from its start to its end in a number of
// steps and back again.
struct ComponentRamp {
    std::int32_t Start = 0;
    std::int32_t End = 0;
    std::int32_t Position = 0;
    std::int32_t Steps = 1;
    bool Rising = true;

    std::int32_t Next();
};

// The ends the last set of ramps went to, kept for the whole plug-in so that a new
// set does not head for the same colour again.
using RampEnds = std::array<std::int32_t, 3>;

// What the Backlight page's preview key cap shows of a lighting record's effect,
// one frame per 100 ms tick: the pulse fades the colour to black and back over half
// a period; the cycle slides each channel to a random end (255 or 1) and back, a
// new set of ends every half period. Pure logic: the page owns the timer and paints.
class PreviewAnimation {
public:
    static constexpr std::chrono::milliseconds TickPeriod{100};

    PreviewAnimation(PreviewRandom random, RampEnds& lastEnds);

    // Starts the preview of the record afresh; true when it animates (the page then
    // runs its timer), false for a still colour.
    bool Restart(const ModeLighting& lighting, bool hardwarePlayback);
    // One tick: the frame to paint; nothing while the effect waits for the screen saver.
    std::optional<PreviewColour> Tick(const ModeLighting& lighting);

    // Ticks of half an effect period at the record's speed, as the device host
    // plays it (an unknown speed plays as the default one).
    static std::int32_t HalfPeriodTicks(std::int32_t pulseSpeed);

    std::int32_t Counter() const { return counter_; }
    const std::array<ComponentRamp, 3>& Ramps() const { return ramps_; }

private:
    PreviewColour Pulse(PreviewColour colour, std::int32_t half);
    PreviewColour Cycle(std::int32_t half);
    void StartRamps(PreviewColour from);

    PreviewRandom random_;
    RampEnds& lastEnds_;
    std::int32_t counter_ = 0;
    bool rising_ = true;
    std::array<ComponentRamp, 3> ramps_{};
};

}  // namespace q72
