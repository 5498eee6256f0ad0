/*
 * Simulates the keyboard and its driver, with all state behind one mutex. Control checks each
 * request's sizes and connection and dispatches it. Device writes and reads go to Write and Read,
 * and store commands go into KeyboardMemory. Every request adds a trace line, with any collected
 * errors after it. Test-driven key presses queue events for the registered connection when the key
 * table reports them, signal it, and in hardware playback feed HardwarePlayer. Each entry point
 * first plays the player steps already due, so typed keys are traced at their own times before
 * whatever follows. Ticks are treated as milliseconds from start_, and player time as
 * microseconds.
 */
#include "outside/kbdsim/Simulator.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/DeviceCommand.h"
#include "common/RecordBytes.h"

namespace q72 {

namespace {

std::string Hex(uint32_t value, int digits = 0)
{
    char text[16];
    // A width of 0 means no padding; Hex(0x2A, 4) gives "0x002a".
    std::snprintf(text, sizeof text, "0x%0*x", digits, value);
    return text;
}

std::string HexBytes(std::span<const uint8_t> bytes)
{
    std::string text;
    text.reserve(bytes.size() * 2);
    static const char digits[] = "0123456789abcdef";
    for (uint8_t byte : bytes) {
        // The high nibble comes first: 0xA5 gives "a5".
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

uint8_t Low(uint16_t value)
{
    // For 0x1234, Low gives 0x34 and High gives 0x12.
    return static_cast<uint8_t>(value & 0xFF);
}
uint8_t High(uint16_t value)
{
    return static_cast<uint8_t>(value >> 8);
}

}  // namespace

Simulator::Simulator(platform::Clock& clock, Options options)
    : clock_(clock), start_(clock.Now()), busyAfterStore_(options.busyAfterStore), trace_(start_)
{
    state_.present = options.present;
    state_.version = options.version;
    state_.colourScaleAnswer = options.colourScaleAnswer;
}

void Simulator::SetNotifier(Notifier notifier)
{
    std::lock_guard lock(mutex_);
    notifier_ = std::move(notifier);
}

HardwarePlayer::Time Simulator::PlayerTime(platform::Tick tick) const
{
    // With start_ 1000 and tick 1250, player time is 250 ms, that is 250000 microseconds.
    return std::chrono::milliseconds(tick - start_);
}

Simulator::ConnectionId Simulator::Connect(SignalFunction signal)
{
    std::lock_guard lock(mutex_);
    // The counter only rises, so a closed connection's id is never handed out again.
    const ConnectionId id = nextConnection_++;
    connections_[id] = Connection{std::move(signal)};
    return id;
}

void Simulator::Disconnect(ConnectionId connection)
{
    std::lock_guard lock(mutex_);
    connections_.erase(connection);
    if (registered_ && registered_->first == connection) {
        // Nobody is left to fetch them.
        registered_.reset();
        pending_.clear();
    }
}

std::optional<std::vector<uint8_t>> Simulator::Control(ConnectionId connection, uint32_t code,
                                                       std::span<const uint8_t> input, size_t outputSize)
{
    std::lock_guard lock(mutex_);
    // Due playback runs first, so its typed keys are traced ahead of this request.
    RunDueLocked();
    ++counters_.requests;
    std::string note;
    auto reply = HandleRequest(connection, code, input, outputSize, note);
    if (!reply) ++counters_.failedRequests;
    std::string line = "ioctl=" + Hex(code);
    if (!note.empty()) line += " " + note;
    // A refusal whose note gives no reason of its own is marked failed=refused.
    if (!reply) line += note.find("failed=") == std::string::npos ? " failed=refused" : "";
    Note(line);
    // Lines gathered in errorsOfRequest_ follow the request's own line and are cleared for the
    // next request.
    for (const std::string& error : errorsOfRequest_) Note(error);
    errorsOfRequest_.clear();
    return reply;
}

std::optional<std::vector<uint8_t>> Simulator::HandleRequest(ConnectionId connection, uint32_t code,
                                                             std::span<const uint8_t> input, size_t outputSize,
                                                             std::string& note)
{
    const auto ioControl = static_cast<IoControl>(code);
    const auto sizes = SizesOf(ioControl);
    if (!sizes) {
        note = "failed=unknown";
        return std::nullopt;
    }
    // Both sizes must match exactly what SizesOf gives for this code.
    if (input.size() != sizes->input || outputSize != sizes->output) {
        note = "failed=size in=" + std::to_string(input.size()) + " out=" + std::to_string(outputSize);
        return std::nullopt;
    }
    if (!connections_.contains(connection)) {
        note = "failed=closed";
        return std::nullopt;
    }
    std::vector<uint8_t> output(outputSize, 0);
    switch (ioControl) {
    case IoControl::RegisterEventSemaphore: {
        uint32_t handle = 0;
        CopyFromBytes(input, handle);
        // A new registration replaces any earlier one, even one from another connection, and drops
        // events still pending.
        registered_.emplace(connection, handle);
        pending_.clear();
        return output;
    }
    case IoControl::ReleaseDevice:
        // Only the registered connection can release; a release from any other connection still
        // succeeds but changes nothing.
        if (registered_ && registered_->first == connection) {
            registered_.reset();
            pending_.clear();
        }
        return output;
    case IoControl::GetKeyEvent: {
        if (!registered_ || registered_->first != connection || pending_.empty()) {
            note = "failed=empty";
            return std::nullopt;
        }
        const uint32_t event = pending_.front();
        pending_.pop_front();
        ++counters_.eventsFetched;
        // The event is copied in host byte order.
        std::memcpy(output.data(), &event, sizeof event);
        return output;
    }
    case IoControl::SetSessionBlock: sessionBlock_.assign(input.begin(), input.end()); return output;
    case IoControl::SetKeyTable: SetKeyTable(input); return output;
    case IoControl::QueryPresence: output[0] = state_.present ? 1 : 0; return output;
    case IoControl::DeviceWrite:
    case IoControl::DeviceRead: {
        DeviceCommand command{};
        CopyFromBytes(input, command);
        const bool write = ioControl == IoControl::DeviceWrite;
        // Data is shown only for writes whose length fits. Reads and overlong writes show an empty
        // data field.
        const size_t shown = write && command.Length <= DeviceCommandDataSize ? command.Length : 0;
        note = "cmd=" + std::to_string(command.Command) + " value=" + Hex(command.Value, 4) +
               " index=" + Hex(command.Index, 4) + " len=" + std::to_string(command.Length) +
               " data=" + HexBytes(std::span(command.Data, shown));
        // The command is described before the absence check, so the trace still shows what was
        // refused.
        if (!state_.present) {
            note += " failed=absent";
            return std::nullopt;
        }
        if (command.Length > DeviceCommandDataSize) {
            note += " failed=length";
            return std::nullopt;
        }
        if (write) {
            ++counters_.deviceWrites;
            if (!Write(command, note)) return std::nullopt;
            return output;
        }
        ++counters_.deviceReads;
        return Read(command, note);
    }
    }
    return std::nullopt;
}

bool Simulator::Write(const DeviceCommand& command, std::string& note)
{
    const auto data = std::span(command.Data, command.Length);
    switch (static_cast<DeviceCommandNumber>(command.Command)) {
    case DeviceCommandNumber::SetDeviceState: {
        const uint8_t state = Low(command.Value);
        // Any other state is reported, but the request still succeeds and the state is unchanged.
        if (state != 0x01 && state != 0x20 && state != 0x30 && state != 0x40) {
            Error("cmd=2 device state " + Hex(state, 2) + " is not 0x01, 0x20, 0x30 or 0x40");
            return true;
        }
        // Leaving hardware playback lets the playing run finish, drops queued macros and releases
        // held single keys.
        if (state != static_cast<uint8_t>(DeviceState::HardwarePlayback)) player_.StopAll(PlayerTime(Now()));
        state_.deviceState = state;
        return true;
    }
    case DeviceCommandNumber::ForwardValue: state_.forwardedValue = command.Value; return true;
    case DeviceCommandNumber::StoreKeyDirectory:
    case DeviceCommandNumber::StoreMacroData:
    // Index carries the mode number for all three store commands.
    case DeviceCommandNumber::StoreLoopDirectory: StoreBlock(command.Command, command.Index, data); return true;
    case DeviceCommandNumber::SetMode:
        if (command.Value < 1 || command.Value > ModeCount) {
            Error("cmd=20 mode " + std::to_string(command.Value) + " is not 1..3");
            return true;
        }
        state_.mode = command.Value;
        return true;
    case DeviceCommandNumber::SetBrightness:
        // The level is in Value's high byte; the low byte is not checked.
        if (High(command.Value) > 3) {
            Error("cmd=48 brightness " + std::to_string(High(command.Value)) + " is not 0..3");
            return true;
        }
        state_.brightness = High(command.Value);
        return true;
    case DeviceCommandNumber::SetEffectMode:
        if (command.Index > 2) {
            Error("cmd=49 effect " + std::to_string(command.Index) + " is not 0..2");
            return true;
        }
        state_.effectMode = Low(command.Index);
        return true;
    case DeviceCommandNumber::SetEffectSpeed: state_.effectSpeed = High(command.Value); return true;
    case DeviceCommandNumber::SetColour: {
        // Red is Value's low byte, green its high byte and blue Index's low byte. Index's high
        // byte picks the target: 0 sets the live colour, 1..3 a mode's stored colour.
        const Colour colour{Low(command.Value), High(command.Value), Low(command.Index)};
        const uint8_t mode = High(command.Index);
        if (mode == 0)
            state_.colour = colour;
        else if (mode <= ModeCount)
            state_.storedColours[mode - 1] = colour;
        else
            Error("cmd=51 mode byte " + std::to_string(mode) + " is not 0..3");
        return true;
    }
    case DeviceCommandNumber::SetTransition:
        // Exactly nine bytes are required; any other length is reported and nothing is copied.
        if (command.Length != state_.transition.size()) {
            Error("cmd=52 carries " + std::to_string(command.Length) + " bytes, expected 9");
            return true;
        }
        std::copy(data.begin(), data.end(), state_.transition.begin());
        return true;
    case DeviceCommandNumber::StartEffect: state_.effectRunning = true; return true;
    case DeviceCommandNumber::StopEffect: state_.effectRunning = false; return true;
    case DeviceCommandNumber::SetPwm: state_.pwm = Low(command.Value); return true;
    case DeviceCommandNumber::ReadBrightness:
    // Read commands sent as writes fall through to the stall below.
    case DeviceCommandNumber::ReadStatus: break;
    }
    // The keyboard stalls on a command it does not know, and the driver fails the request.
    note += " failed=command";
    return false;
}

std::optional<std::vector<uint8_t>> Simulator::Read(const DeviceCommand& command, std::string& note)
{
    std::vector<uint8_t> reply(DeviceCommandSize, 0);
    switch (static_cast<DeviceCommandNumber>(command.Command)) {
    case DeviceCommandNumber::ReadBrightness:
        reply[BrightnessReplyByte] = state_.brightness;
        reply[ColourScaleReplyByte] = state_.colourScaleAnswer;
        break;
    case DeviceCommandNumber::ReadStatus: {
        // busyUntil_ is pushed forward by each StoreBlock.
        const bool ready = Now() >= busyUntil_;
        // A busy keyboard answers status 0x10, which the host reads as "not available".
        reply[StatusReplyByte] = ready ? 0x01 : 0x10;
        reply[ReadyReplyByte] = ready ? 1 : 0;
        break;
    }
    default: note += " failed=command"; return std::nullopt;
    }
    // The keyboard sends only as many bytes as were asked for.
    std::fill(reply.begin() + std::min<size_t>(command.Length, reply.size()), reply.end(), 0);
    return reply;
}

void Simulator::StoreBlock(uint8_t number, int mode, std::span<const uint8_t> block)
{
    // An invalid mode stores nothing and does not make the keyboard busy.
    if (!KeyboardMemory::IsValidMode(mode)) {
        Error("cmd=" + std::to_string(number) + " mode " + std::to_string(mode) + " is not 1..3");
        return;
    }
    std::vector<std::string> errors;
    switch (static_cast<DeviceCommandNumber>(number)) {
    case DeviceCommandNumber::StoreKeyDirectory: errors = memory_.StoreKeyDirectory(mode, block); break;
    case DeviceCommandNumber::StoreMacroData: errors = memory_.StoreMacroData(mode, block); break;
    // Write sends only the three store commands here, so the default is the loop directory.
    default: errors = memory_.StoreLoopDirectory(mode, block); break;
    }
    auto& kept = memoryErrors_[static_cast<size_t>(mode - 1)];
    // A new key directory resets the mode's macro data, so earlier errors no longer apply. Errors
    // from the other two blocks accumulate until then.
    if (number == static_cast<uint8_t>(DeviceCommandNumber::StoreKeyDirectory)) kept.clear();
    for (const std::string& error : errors) {
        Error("cmd=" + std::to_string(number) + " mode=" + std::to_string(mode) + " " + error);
        kept.push_back("cmd=" + std::to_string(number) + " " + error);
        ++counters_.memoryErrors;
    }
    // Any store, even one with errors, makes ReadStatus report busy until this time.
    busyUntil_ = Now() + static_cast<platform::Tick>(busyAfterStore_.count());
}

void Simulator::SetKeyTable(std::span<const uint8_t> table)
{
    keyTableCodes_.clear();
    bool ended = false;
    // Pairs start at KeyTablePairsOffset. A pair with a zero second byte and a nonzero first byte
    // ends the table. A pair whose first byte is zero is skipped, and any other pair adds its
    // second byte as a reported code.
    for (size_t at = KeyTablePairsOffset; at + 1 < table.size(); at += 2) {
        if (table[at + 1] == 0 && table[at] != 0) {
            ended = true;
            break;
        }
        if (table[at] != 0) keyTableCodes_.insert(table[at + 1]);
    }
    // A missing end pair is reported, and the codes read so far stay in use.
    if (!ended) Error("key table without its end pair (1, 0x00)");
}

bool Simulator::Reported(uint32_t code) const
{
    if (code == DeviceRemovedEvent || code == DevicePresentEvent) return true;
    // Masking the release bit lets a reported key's releases through. Codes above 0xFF are never
    // reported.
    const uint32_t key = code & ~KeyReleasedBit;
    return key <= 0xFF && keyTableCodes_.contains(static_cast<uint8_t>(key));
}

void Simulator::QueueEvent(uint32_t code)
{
    // Unreported events are only counted and traced; nothing is queued or signalled.
    if (!registered_ || !Reported(code)) {
        ++counters_.eventsUnreported;
        Note("event=" + Hex(code) + " unreported");
        return;
    }
    // A full queue drops the new event and keeps the older ones.
    if (pending_.size() >= MaximumPendingEvents) {
        ++counters_.eventsDropped;
        Note("event=" + Hex(code) + " dropped");
        return;
    }
    pending_.push_back(code);
    ++counters_.eventsQueued;
    Note("event=" + Hex(code));
    auto connection = connections_.find(registered_->first);
    // The registered handle is signalled only after the event is in the queue.
    if (connection != connections_.end() && connection->second.signal) connection->second.signal(registered_->second);
}

void Simulator::RunDueLocked()
{
    for (const TypedKey& typed : player_.RunUntil(PlayerTime(Now()))) {
        ++counters_.typedKeys;
        // Player microseconds are cut to whole milliseconds and offset from start_ to get a tick.
        const platform::Tick at = start_ + static_cast<platform::Tick>(
                                               std::chrono::duration_cast<std::chrono::milliseconds>(typed.at).count());
        trace_.Add(at, "typed usage=" + Hex(typed.usage, 2) + (typed.down ? " down" : " up"));
        if (notifier_.typed) notifier_.typed(typed);
    }
}

void Simulator::RunDue()
{
    std::lock_guard lock(mutex_);
    RunDueLocked();
}

std::optional<platform::Tick> Simulator::NextDeadline() const
{
    std::lock_guard lock(mutex_);
    const auto due = player_.NextDeadline();
    if (!due) return std::nullopt;
    return start_ + static_cast<platform::Tick>(std::chrono::duration_cast<std::chrono::milliseconds>(*due).count());
}

bool Simulator::PressGKey(size_t k)
{
    std::lock_guard lock(mutex_);
    if (!state_.present || k >= GKeyCount) return false;
    RunDueLocked();
    // The press event is queued in any device state, but only hardware playback plays the key. The
    // player copies the current mode's stored key.
    QueueEvent(GKeyEventCodes[k]);
    if (state_.deviceState == static_cast<uint8_t>(DeviceState::HardwarePlayback)) {
        const StoredKey& key = memory_.Mode(state_.mode).keys[k];
        player_.Press(k, key, PlayerTime(Now()));
        // Playing what is due now lets a macro's first steps and a single key's down appear at the
        // press time.
        RunDueLocked();
        // scheduled lets the caller reread NextDeadline for the new playback.
        if (notifier_.scheduled) notifier_.scheduled();
    }
    return true;
}

bool Simulator::ReleaseGKey(size_t k)
{
    std::lock_guard lock(mutex_);
    if (!state_.present || k >= GKeyCount) return false;
    RunDueLocked();
    QueueEvent(GKeyEventCodes[k] | KeyReleasedBit);
    // Releases always reach the player, outside hardware playback too, so its held keys stay
    // accurate.
    player_.Release(k, PlayerTime(Now()));
    RunDueLocked();
    return true;
}

bool Simulator::PressModeKey(int mode)
{
    std::lock_guard lock(mutex_);
    if (!state_.present || mode < 1 || mode > ModeCount) return false;
    RunDueLocked();
    state_.mode = mode;
    QueueEvent(ModeKeyEventBase + static_cast<uint32_t>(mode));
    return true;
}

bool Simulator::PressBrightnessKey(uint8_t level)
{
    std::lock_guard lock(mutex_);
    if (!state_.present || level > 3) return false;
    RunDueLocked();
    state_.brightness = level;
    QueueEvent(BrightnessKeyEventBase + level);
    return true;
}

bool Simulator::PressRecordKey(bool start)
{
    std::lock_guard lock(mutex_);
    if (!state_.present) return false;
    RunDueLocked();
    QueueEvent(start ? RecordStartEvent : RecordEndEvent);
    return true;
}

void Simulator::Plug()
{
    std::lock_guard lock(mutex_);
    RunDueLocked();
    // Plugging a present keyboard changes nothing and sends no event.
    if (state_.present) return;
    state_.present = true;
    Note("plug");
    QueueEvent(DevicePresentEvent);
    if (notifier_.deviceChange) notifier_.deviceChange();
}

void Simulator::Unplug()
{
    std::lock_guard lock(mutex_);
    RunDueLocked();
    if (!state_.present) return;
    state_.present = false;
    // Playback is stopped and flushed first, so its typed keys are traced before the unplug line
    // and the removal event.
    player_.StopAll(PlayerTime(Now()));
    RunDueLocked();
    Note("unplug");
    QueueEvent(DeviceRemovedEvent);
    if (notifier_.deviceChange) notifier_.deviceChange();
}

void Simulator::SendSessionChange(uint32_t code)
{
    std::lock_guard lock(mutex_);
    Note("session=" + std::to_string(code));
    if (notifier_.sessionChange) notifier_.sessionChange(code);
}

KeyboardState Simulator::State() const
{
    std::lock_guard lock(mutex_);
    return state_;
}

SimulatorCounters Simulator::Counters() const
{
    std::lock_guard lock(mutex_);
    return counters_;
}

size_t Simulator::PendingEvents() const
{
    std::lock_guard lock(mutex_);
    return pending_.size();
}

StoredMode Simulator::StoredModeFor(int mode) const
{
    std::lock_guard lock(mutex_);
    // The mode is returned by value, so the caller's copy does not change with later stores.
    return memory_.Mode(mode);
}

std::vector<std::string> Simulator::StoredModeErrors(int mode) const
{
    std::lock_guard lock(mutex_);
    // An invalid mode number has no error list and yields an empty one.
    if (!KeyboardMemory::IsValidMode(mode)) return {};
    return memoryErrors_[static_cast<size_t>(mode - 1)];
}

}  // namespace q72
