#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "common/ProfileDirectory.h"
#include "common/RandomDelay.h"
#include "host/DeviceCommandSink.h"

namespace q72 {

enum class ApplyScope { Differences, Full };

// What the backlight control needs of the device host besides the command sink.
struct BacklightServices {
    std::function<void()> StartEffectTimer;
    std::function<void()> StopEffectTimer;
    // Empty when the system cannot tell.
    std::function<std::optional<bool>()> IsScreenSaverRunning;
    CryptoRandom Random;
};

// The keyboard's backlight while the device host carries out the profile: the
// colour and effect of the current mode's lighting record, sent in full or by
// differences, and the timed work of the effects (random transitions, effects
// bound to the screen saver). Every operation takes the current record anew.
class Backlight {
public:
    Backlight(DeviceCommandSink& device, BacklightServices services);

    // Steps after the reload and the hardware-playback check of message 2056.
    void Apply(ApplyScope scope, const ModeLighting& lighting);
    // Command 51; mode byte 0 shows the colour now, 1..3 stores it for that mode.
    void SendColour(const ModeLighting& record, std::uint8_t modeByte);
    void ApplyEffect(const ModeLighting& lighting);
    void NewTransition(const ModeLighting& lighting);
    // One tick of the 100 ms effect timer.
    void EffectTick(const ModeLighting& lighting);
    void EffectStart();
    void EffectStop();
    // The keyboard no longer runs what this host started (it was handed to its
    // own playback or unplugged): the next apply starts its effect afresh.
    void ForgetKeyboardEffect();

    void SetColourScaleOff(std::int32_t value) { colourScaleOff_ = value; }
    // Makes the cache match a record without sending it.
    void SetLightingCache(const ModeLighting& lighting) { lightingCache_ = lighting; }

    const ModeLighting& LightingCache() const { return lightingCache_; }
    std::int32_t EffectCountdown() const { return effectCountdown_; }
    bool EffectRunning() const { return effectRunning_; }
    bool ScreenSaverSeen() const { return screenSaverSeen_; }
    const std::array<std::uint8_t, 9>& LastTransition() const { return lastTransition_; }

    // Period of the random transitions in ticks of the effect timer.
    static std::int32_t PeriodTicks(std::int32_t pulseSpeed);
    // The colour as sent: scaled down unless the keyboard said otherwise, red and
    // blue scaled further when PWM is 0, each channel rounded.
    static std::array<std::uint8_t, 3> CorrectColour(std::array<std::uint8_t, 3> colour, std::int32_t colourScaleOff,
                                                     std::int32_t pwm);

private:
    void SendEffectMode(std::int32_t mode);
    void SendSpeed(std::int32_t pulseSpeed);
    void FollowScreenSaver(const ModeLighting& lighting);
    void StartTimer();
    void StopTimer();
    std::optional<std::uint32_t> Draw();

    DeviceCommandSink& device_;
    BacklightServices services_;
    ModeLighting lightingCache_{};
    std::int32_t effectCountdown_ = 0;
    std::int32_t colourScaleOff_ = 0;
    bool effectRunning_ = false;
    bool screenSaverSeen_ = false;
    std::array<std::uint8_t, 9> lastTransition_{};
    // The last target as drawn, before the colour correction: only a draw
    // compares with it, whatever the correction made of the bytes sent.
    std::array<std::uint8_t, 3> lastTarget_{};
};

}  // namespace q72
