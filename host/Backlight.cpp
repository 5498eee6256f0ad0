/*
 * Drives the keyboard backlight through DeviceCommandSink commands. Apply either sends the whole
 * lighting state or only the fields that differ from lightingCache_, then stores the new state as
 * the cache. ApplyEffect picks the effect from LightFX, LedMode and Idle: off, static, timed
 * random transitions, or one that follows the screen saver. EffectTick, called on each timer tick,
 * counts effectCountdown_ down to the next transition or polls the screen saver. effectRunning_
 * and screenSaverSeen_ keep start, stop and mode commands from being repeated.
 */
#include "host/Backlight.h"

#include "common/PulseTable.h"

namespace q72 {

namespace {

// Low byte is red, next is green, next is blue. For example, 0x00FF8040 gives {0x40, 0x80, 0xFF}.
std::array<std::uint8_t, 3> ColourBytes(std::int32_t color)
{
    const auto bits = static_cast<std::uint32_t>(color);
    return {static_cast<std::uint8_t>(bits & 0xFF), static_cast<std::uint8_t>((bits >> 8) & 0xFF),
            static_cast<std::uint8_t>((bits >> 16) & 0xFF)};
}

// Rounds half up. The channels here are never negative.
std::uint8_t Round(float channel)
{
    return static_cast<std::uint8_t>(channel + 0.5f);
}

// A change in any of these fields means ApplyEffect must run again.
bool EffectFieldsDiffer(const ModeLighting& a, const ModeLighting& b)
{
    return a.LightFX != b.LightFX || a.LedMode != b.LedMode || a.Idle != b.Idle;
}

}  // namespace

Backlight::Backlight(DeviceCommandSink& device, BacklightServices services)
    : device_(device), services_(std::move(services))
{}

std::int32_t Backlight::PeriodTicks(std::int32_t pulseSpeed)
{
    // Ten ticks for each second that PulseSeconds returns, so 3 seconds gives a countdown of 30.
    return PulseSeconds(pulseSpeed) * 10;
}

std::array<std::uint8_t, 3> Backlight::CorrectColour(std::array<std::uint8_t, 3> colour, std::int32_t colourScaleOff,
                                                     std::int32_t pwm)
{
    // Single precision after every multiplication, as the keyboard's tables expect.
    float red = colour[0];
    float green = colour[1];
    float blue = colour[2];
    // Worked example for 255 on each channel with scaling on and pwm 0: red 255 × 0.67 × 0.63
    // rounds to 108, green 170.85 rounds to 171, blue 255 × 0.67 × 0.52 rounds to 89.
    if (colourScaleOff == 0) {
        red *= 0.67f;
        green *= 0.67f;
        blue *= 0.67f;
    }
    if (pwm == 0) {
        red *= 0.63f;
        blue *= 0.52f;
    }
    return {Round(red), Round(green), Round(blue)};
}

void Backlight::Apply(ApplyScope scope, const ModeLighting& lighting)
{
    if (scope == ApplyScope::Full) {
        device_.SendCommand(DeviceCommandNumber::SetPwm, static_cast<std::uint16_t>(lighting.PWM & 0xFF), 0);
        SendSpeed(lighting.PulseSpeed);
        // With the random effect, the effect is set before the colour. In every other mode the
        // colour goes first.
        if (lighting.LedMode == 2) {
            ApplyEffect(lighting);
            SendColour(lighting, 0);
        } else {
            SendColour(lighting, 0);
            ApplyEffect(lighting);
        }
    } else {
        // A PWM change also resends the colour, since CorrectColour depends on it.
        bool colourChanged = lighting.color != lightingCache_.color;
        if (lighting.PWM != lightingCache_.PWM) {
            device_.SendCommand(DeviceCommandNumber::SetPwm, static_cast<std::uint16_t>(lighting.PWM & 0xFF), 0);
            colourChanged = true;
        }
        if (EffectFieldsDiffer(lighting, lightingCache_)) {
            // Leaving the random effect: the colour goes first so the static colour
            // is the one in place when the effect stops.
            if (lightingCache_.LedMode == 2) {
                if (colourChanged) SendColour(lighting, 0);
                ApplyEffect(lighting);
            } else {
                ApplyEffect(lighting);
                if (colourChanged) SendColour(lighting, 0);
            }
        } else if (colourChanged) {
            SendColour(lighting, 0);
        }
        if (lighting.PulseSpeed != lightingCache_.PulseSpeed) {
            const std::int32_t period = PeriodTicks(lighting.PulseSpeed);
            // A shorter period cuts the running countdown. For example, 50 ticks left with a new
            // period of 20 becomes 20.
            if (effectCountdown_ > period) effectCountdown_ = period;
            SendSpeed(lighting.PulseSpeed);
        }
    }
    // Both branches store the state, so the next partial Apply compares against what was just
    // sent.
    lightingCache_ = lighting;
}

void Backlight::SendColour(const ModeLighting& record, std::uint8_t modeByte)
{
    const auto sent = CorrectColour(ColourBytes(record.color), colourScaleOff_, record.PWM);
    // The command packs red and green into the value, and blue with the mode byte into the index.
    const auto value = static_cast<std::uint16_t>(sent[0] | (sent[1] << 8));
    const auto index = static_cast<std::uint16_t>(sent[2] | (modeByte << 8));
    device_.SendCommand(DeviceCommandNumber::SetColour, value, index);
}

void Backlight::ApplyEffect(const ModeLighting& lighting)
{
    // Whatever ran while the screen saver was on is replaced below.
    screenSaverSeen_ = false;
    // Any LightFX other than 1 turns the effect off, whatever LedMode says.
    if (lighting.LightFX != 1) {
        SendEffectMode(0);
        StopTimer();
        EffectStop();
        return;
    }
    // Random transitions: the countdown starts, the first transition is sent now, and the timer
    // brings the later ones.
    if (lighting.LedMode == 2 && lighting.Idle == 0) {
        effectCountdown_ = PeriodTicks(lighting.PulseSpeed);
        SendEffectMode(2);
        NewTransition(lighting);
        EffectStart();
        StartTimer();
    } else if ((lighting.LedMode == 1 || lighting.LedMode == 2) && lighting.Idle != 0) {
        // Idle modes stay off until the screen saver runs. The timer polls for it through
        // EffectTick.
        EffectStop();
        SendEffectMode(0);
        StartTimer();
        // A screen saver that already runs shows the new effect now, not only
        // after it has stopped and started again.
        FollowScreenSaver(lighting);
    } else if (lighting.LedMode == 1) {
        StopTimer();
        EffectStop();
        SendEffectMode(1);
    } else {
        SendEffectMode(lighting.LedMode);
        StopTimer();
        EffectStop();
    }
}

void Backlight::NewTransition(const ModeLighting& lighting)
{
    const auto start = ColourBytes(lighting.color);
    std::array<std::uint8_t, 3> target{};
    // Each channel is drawn as 255 or 1, and drawing repeats until the target differs from the
    // last one.
    for (;;) {
        bool sourceFailed = false;
        for (std::uint8_t& channel : target) {
            const std::optional<std::uint32_t> draw = Draw();
            sourceFailed = sourceFailed || !draw;
            channel = draw && RandomFraction(*draw) >= 0.5 ? 255 : 1;
        }
        // A failing source would draw the same target for ever.
        if (target != lastTarget_ || sourceFailed) break;
    }
    lastTarget_ = target;
    const auto sentStart = CorrectColour(start, colourScaleOff_, lighting.PWM);
    auto sentTarget = CorrectColour(target, colourScaleOff_, lighting.PWM);
    for (std::uint8_t& channel : sentTarget) {
        // Correction can round a channel of 1 down to 0. With pwm 0 and scaling on, red becomes
        // 0.67 × 0.63 ≈ 0.42, which rounds to 0 and is raised back to 1 here.
        if (channel < 1) channel = 1;
    }
    std::array<std::uint8_t, 9> bytes{sentStart[0],  sentStart[1],  sentStart[2],
                                      sentTarget[0], sentTarget[1], sentTarget[2]};
    for (std::size_t i = 6; i < bytes.size(); ++i) {
        const std::optional<std::uint32_t> draw = Draw();
        // For a fraction from 0 to 1 the byte lies between 3 and 255. A failed draw gives 0.
        bytes[i] = draw ? static_cast<std::uint8_t>(3 + static_cast<int>(252.0 * RandomFraction(*draw) + 0.5)) : 0;
    }
    lastTransition_ = bytes;
    device_.SendCommand(DeviceCommandNumber::SetTransition, 0, 0, bytes);
}

void Backlight::EffectTick(const ModeLighting& lighting)
{
    // Without Idle, the countdown drives transitions. With Idle, each tick only checks the screen
    // saver.
    if (lighting.Idle == 0) {
        --effectCountdown_;
        if (effectCountdown_ <= 0) {
            NewTransition(lighting);
            effectCountdown_ = PeriodTicks(lighting.PulseSpeed);
        }
        return;
    }
    FollowScreenSaver(lighting);
}

void Backlight::FollowScreenSaver(const ModeLighting& lighting)
{
    const std::optional<bool> running =
        services_.IsScreenSaverRunning ? services_.IsScreenSaverRunning() : std::nullopt;
    if (!running) return;  // The system cannot tell: leave the effect as it is.
    if (*running) {
        if (lighting.LedMode == 1) {
            if (!screenSaverSeen_) {
                SendEffectMode(1);
                screenSaverSeen_ = true;
            }
        } else {
            if (!screenSaverSeen_) {
                SendEffectMode(lighting.LedMode);
                EffectStart();
                screenSaverSeen_ = true;
            }
            // While the screen saver runs, the countdown is reset on every poll.
            effectCountdown_ = PeriodTicks(lighting.PulseSpeed);
        }
    } else if (screenSaverSeen_) {
        screenSaverSeen_ = false;
        EffectStop();
        SendEffectMode(0);
    }
}

void Backlight::EffectStart()
{
    // The command goes out only when the state changes, so repeated calls send nothing.
    if (effectRunning_) return;
    device_.SendCommand(DeviceCommandNumber::StartEffect, 0, 0);
    effectRunning_ = true;
}

void Backlight::EffectStop()
{
    if (!effectRunning_) return;
    device_.SendCommand(DeviceCommandNumber::StopEffect, 0, 0);
    effectRunning_ = false;
}

void Backlight::ForgetKeyboardEffect()
{
    effectRunning_ = false;
    screenSaverSeen_ = false;
}

void Backlight::SendEffectMode(std::int32_t mode)
{
    device_.SendCommand(DeviceCommandNumber::SetEffectMode, 0, static_cast<std::uint16_t>(mode));
}

void Backlight::SendSpeed(std::int32_t pulseSpeed)
{
    device_.SendCommand(DeviceCommandNumber::SetEffectSpeed,
                        static_cast<std::uint16_t>(EffectivePulseSpeed(pulseSpeed) << 8), 0);
}

void Backlight::StartTimer()
{
    if (services_.StartEffectTimer) services_.StartEffectTimer();
}

void Backlight::StopTimer()
{
    if (services_.StopEffectTimer) services_.StopEffectTimer();
}

std::optional<std::uint32_t> Backlight::Draw()
{
    // Without a source, every draw fails, which NewTransition treats as a failing source.
    return services_.Random ? services_.Random() : std::nullopt;
}

}  // namespace q72
