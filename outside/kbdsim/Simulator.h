#pragma once
// The keyboard and its filter driver in one object: answers the driver's I/O
// control requests, queues key events for the registered client and signals
// its semaphore once per event, keeps the keyboard's state and memory, and in
// hardware playback (device state 0x01) plays the stored macros itself.
//
// Pending events are capped at 100, the maximum of the host's semaphore; an
// event that finds the queue full is dropped and counted, so the semaphore's
// count and the queue never disagree.
//
// Thread-safe: the program calls it from its connection threads and its pump.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "outside/kbdsim/HardwarePlayer.h"
#include "outside/kbdsim/KeyboardMemory.h"
#include "outside/kbdsim/KeyboardState.h"
#include "outside/kbdsim/TraceLog.h"
#include "platform/Clock.h"

namespace q72 {

struct DeviceCommand;

class Simulator {
public:
    static constexpr size_t MaximumPendingEvents = 100;

    struct Options {
        uint16_t version = DefaultKeyboardVersion;
        bool present = true;
        // How long the keyboard reports itself not ready after each memory block.
        std::chrono::milliseconds busyAfterStore{300};
        uint8_t colourScaleAnswer = 0;
    };

    // One open handle. signal(handle) releases the semaphore that the handle
    // registered; it is called with the simulator locked and must not call back.
    using ConnectionId = uint64_t;
    using SignalFunction = std::function<void(uint32_t handle)>;
    // Told of device changes (plug, unplug) and session changes (code 1, 2, 7, 8).
    struct Notifier {
        std::function<void()> deviceChange;
        std::function<void(uint32_t)> sessionChange;
        std::function<void(const TypedKey&)> typed;
        // Hardware playback has a new step to play; NextDeadline may be earlier.
        std::function<void()> scheduled;
    };

    Simulator(platform::Clock& clock, Options options);

    void SetNotifier(Notifier notifier);

    ConnectionId Connect(SignalFunction signal);
    void Disconnect(ConnectionId connection);
    std::optional<std::vector<uint8_t>> Control(ConnectionId connection, uint32_t code, std::span<const uint8_t> input,
                                                size_t outputSize);

    // The keyboard's own keys; false when the keyboard is unplugged.
    bool PressGKey(size_t k);
    bool ReleaseGKey(size_t k);
    bool PressModeKey(int mode);
    bool PressBrightnessKey(uint8_t level);
    bool PressRecordKey(bool start);
    void Plug();
    void Unplug();
    void SendSessionChange(uint32_t code);

    // Plays what hardware playback has due by now; the pump calls it at NextDeadline.
    void RunDue();
    std::optional<platform::Tick> NextDeadline() const;

    KeyboardState State() const;
    SimulatorCounters Counters() const;
    size_t PendingEvents() const;
    StoredMode StoredModeFor(int mode) const;
    std::vector<std::string> StoredModeErrors(int mode) const;
    TraceLog& Trace() { return trace_; }
    const TraceLog& Trace() const { return trace_; }

private:
    struct Connection {
        SignalFunction signal;
    };

    platform::Tick Now() const { return clock_.Now(); }
    HardwarePlayer::Time PlayerTime(platform::Tick tick) const;
    void RunDueLocked();
    void QueueEvent(uint32_t code);
    bool Reported(uint32_t code) const;
    void SetKeyTable(std::span<const uint8_t> table);
    std::optional<std::vector<uint8_t>> HandleRequest(ConnectionId connection, uint32_t code,
                                                      std::span<const uint8_t> input, size_t outputSize,
                                                      std::string& note);
    bool Write(const DeviceCommand& command, std::string& note);
    std::optional<std::vector<uint8_t>> Read(const DeviceCommand& command, std::string& note);
    void StoreBlock(uint8_t number, int mode, std::span<const uint8_t> block);
    // Errors found while handling a request follow its trace line.
    void Error(const std::string& text) { errorsOfRequest_.push_back("error " + text); }
    void Note(const std::string& text) { trace_.Add(Now(), text); }

    platform::Clock& clock_;
    const platform::Tick start_;
    const std::chrono::milliseconds busyAfterStore_;
    mutable std::mutex mutex_;
    Notifier notifier_;
    KeyboardState state_;
    SimulatorCounters counters_;
    KeyboardMemory memory_;
    std::array<std::vector<std::string>, ModeCount> memoryErrors_;
    HardwarePlayer player_;
    TraceLog trace_;
    std::map<ConnectionId, Connection> connections_;
    ConnectionId nextConnection_ = 1;
    std::optional<std::pair<ConnectionId, uint32_t>> registered_;  // connection and semaphore handle
    std::deque<uint32_t> pending_;
    std::set<uint8_t> keyTableCodes_;
    std::vector<uint8_t> sessionBlock_;
    platform::Tick busyUntil_ = 0;
    std::vector<std::string> errorsOfRequest_;
};

}  // namespace q72
