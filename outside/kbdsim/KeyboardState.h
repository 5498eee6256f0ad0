#pragma once
// What the simulated keyboard and driver remember, as `q72-sim state` shows it.

#include <array>
#include <cstdint>

#include "common/DriverProtocol.h"

namespace q72 {

using Colour = std::array<uint8_t, 3>;  // red, green, blue

struct KeyboardState {
    bool present = true;
    uint8_t deviceState = static_cast<uint8_t>(DeviceState::HostPlayback);
    int mode = 1;
    uint8_t brightness = 3;
    Colour colour{};
    std::array<Colour, ModeCount> storedColours{};
    uint8_t effectMode = 0;
    uint8_t effectSpeed = 0;
    bool effectRunning = false;
    std::array<uint8_t, 9> transition{};
    uint8_t pwm = 0;
    uint16_t forwardedValue = 0;
    // Byte 8 of the brightness reply: whether the keyboard scales colours itself.
    uint8_t colourScaleAnswer = 0;
    uint16_t version = DefaultKeyboardVersion;
};

struct SimulatorCounters {
    uint64_t requests = 0;
    uint64_t failedRequests = 0;
    uint64_t deviceWrites = 0;
    uint64_t deviceReads = 0;
    uint64_t eventsQueued = 0;
    uint64_t eventsFetched = 0;
    uint64_t eventsDropped = 0;     // the queue held its maximum
    uint64_t eventsUnreported = 0;  // not in the key table, or nobody registered
    uint64_t memoryErrors = 0;
    uint64_t typedKeys = 0;
};

}  // namespace q72
