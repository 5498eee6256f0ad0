#pragma once
// The command line of q72-sim, parsed once: the program checks a command
// before it sends it, and the running simulator parses it again to carry it out.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/DriverProtocol.h"

namespace q72 {

struct SimulatorCommand {
    enum class Verb {
        Start,
        Press,
        Release,
        Tap,
        Mode,
        Record,
        Bright,
        Plug,
        Unplug,
        Lock,
        Unlock,
        Connect,
        Disconnect,
        State,
        Trace,
        Stop,
    };
    Verb verb = Verb::State;
    size_t key = 0;         // Press, Release, Tap: G-key index 0..17
    int number = 0;         // Mode: 1..3; Bright: 0..3
    bool flag = false;      // Record: start; Trace: follow; Start: absent
    bool typeKeys = false;  // Start: hardware playback also types into the desktop
    uint16_t version = DefaultKeyboardVersion;
    std::chrono::milliseconds hold{100};
    std::chrono::milliseconds busy{300};
};

struct ParsedSimulatorCommand {
    std::optional<SimulatorCommand> command;
    std::string error;  // why the arguments were refused
};

ParsedSimulatorCommand ParseSimulatorCommand(const std::vector<std::string>& arguments);
std::string SimulatorUsage();

}  // namespace q72
