#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace q72 {

// Seconds of one period of the backlight effects, by the lighting record's
// PulseSpeed 0..10. The device host times its random transitions with it and the
// Backlight page its preview, so both show the same speed.
inline constexpr std::array<std::int32_t, 11> PulseTable{30, 28, 26, 24, 22, 20, 18, 16, 14, 12, 10};
inline constexpr std::int32_t DefaultPulseSpeed = 6;

// The speed a record is played at: its PulseSpeed when the table has it. An
// imported profile may carry any number there; the table is never read outside.
constexpr std::int32_t EffectivePulseSpeed(std::int32_t pulseSpeed)
{
    return pulseSpeed >= 0 && pulseSpeed < static_cast<std::int32_t>(PulseTable.size()) ? pulseSpeed
                                                                                        : DefaultPulseSpeed;
}

constexpr std::int32_t PulseSeconds(std::int32_t pulseSpeed)
{
    return PulseTable[static_cast<std::size_t>(EffectivePulseSpeed(pulseSpeed))];
}

}  // namespace q72
