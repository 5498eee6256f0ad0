#pragma once
// The keyboard's own playback of its stored profile. A pure timeline: every
// call says what time it is, and RunUntil plays the steps that fall due, so a
// test drives it with a test clock and sees exact times.
//
// Rules, close to the device host's own playback: one macro plays at a time
// and later presses queue behind it; every run is followed by a 50 ms pause;
// loop kind 1 repeats the run as often as the end operation counts (0 plays
// nothing), kind 2 repeats while the G-key is held, kind 3 repeats until the
// next press of any G-key (a press of the same key only stops it), kind 0
// plays nothing. A single key is pressed with its G-key and released with it.

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "outside/kbdsim/KeyboardMemory.h"

namespace q72 {

struct TypedKey {
    std::chrono::microseconds at;
    uint8_t usage;
    bool down;
};

class HardwarePlayer {
public:
    using Time = std::chrono::microseconds;
    static constexpr Time RunPause = std::chrono::milliseconds(50);

    // Key k went down; its stored behaviour is copied now, so a later store
    // does not change a run that already began.
    void Press(size_t k, const StoredKey& key, Time now);
    void Release(size_t k, Time now);
    // Lets the playing run finish, drops the queue and releases held single keys.
    void StopAll(Time now);
    // Plays every step due by now and returns what was typed since the last call.
    std::vector<TypedKey> RunUntil(Time now);
    std::optional<Time> NextDeadline() const;
    bool Idle() const { return jobs_.empty(); }

private:
    struct Job {
        size_t key;
        std::vector<MacroOperation> operations;
        uint8_t loopKind;
        uint16_t runsLeft;  // loop kind 1 only
        bool stopped = false;
    };

    void StartFront(Time at);
    void FinishRun();

    std::deque<Job> jobs_;  // the front job is playing
    size_t step_ = 0;
    bool pausing_ = false;
    Time due_{};
    std::array<bool, GKeyCount> held_{};
    std::array<std::optional<uint8_t>, GKeyCount> singleKeyDown_{};
    std::vector<TypedKey> typed_;
};

}  // namespace q72
