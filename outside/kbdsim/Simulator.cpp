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
    std::snprintf(text, sizeof text, "0x%0*x", digits, value);
    return text;
}

std::string HexBytes(std::span<const uint8_t> bytes)
{
    std::string text;
    text.reserve(bytes.size() * 2);
    static const char digits[] = "0123456789abcdef";
    for (uint8_t byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

uint8_t Low(uint16_t value)
{
    return static_cast<uint8_t>(value & 0xFF);
}
uint8_t High(uint16_t value)
{
    return static_cast<uint8_t>(value >> 8);
}

}  // namespace

Simulator::Simulator(platform::Clock& clock, Options options)
    : m_clock(clock), m_start(clock.Now()), m_busyAfterStore(options.busyAfterStore), m_trace(m_start)
{
    m_state.present = options.present;
    m_state.version = options.version;
    m_state.colourScaleAnswer = options.colourScaleAnswer;
}

void Simulator::SetNotifier(Notifier notifier)
{
    std::lock_guard lock(m_mutex);
    m_notifier = std::move(notifier);
}

HardwarePlayer::Time Simulator::PlayerTime(platform::Tick tick) const
{
    return std::chrono::milliseconds(tick - m_start);
}

Simulator::ConnectionId Simulator::Connect(SignalFunction signal)
{
    std::lock_guard lock(m_mutex);
    const ConnectionId id = m_nextConnection++;
    m_connections[id] = Connection{std::move(signal)};
    return id;
}

void Simulator::Disconnect(ConnectionId connection)
{
    std::lock_guard lock(m_mutex);
    m_connections.erase(connection);
    if (m_registered && m_registered->first == connection) {
        // Nobody is left to fetch them.
        m_registered.reset();
        m_pending.clear();
    }
}

std::optional<std::vector<uint8_t>> Simulator::Control(ConnectionId connection, uint32_t code,
                                                       std::span<const uint8_t> input, size_t outputSize)
{
    std::lock_guard lock(m_mutex);
    RunDueLocked();
    ++m_counters.requests;
    std::string note;
    auto reply = HandleRequest(connection, code, input, outputSize, note);
    if (!reply) ++m_counters.failedRequests;
    std::string line = "ioctl=" + Hex(code);
    if (!note.empty()) line += " " + note;
    if (!reply) line += note.find("failed=") == std::string::npos ? " failed=refused" : "";
    Note(line);
    for (const std::string& error : m_errorsOfRequest) Note(error);
    m_errorsOfRequest.clear();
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
    if (input.size() != sizes->input || outputSize != sizes->output) {
        note = "failed=size in=" + std::to_string(input.size()) + " out=" + std::to_string(outputSize);
        return std::nullopt;
    }
    if (!m_connections.contains(connection)) {
        note = "failed=closed";
        return std::nullopt;
    }
    std::vector<uint8_t> output(outputSize, 0);
    switch (ioControl) {
    case IoControl::RegisterEventSemaphore: {
        uint32_t handle = 0;
        CopyFromBytes(input, handle);
        m_registered.emplace(connection, handle);
        m_pending.clear();
        return output;
    }
    case IoControl::ReleaseDevice:
        if (m_registered && m_registered->first == connection) {
            m_registered.reset();
            m_pending.clear();
        }
        return output;
    case IoControl::GetKeyEvent: {
        if (!m_registered || m_registered->first != connection || m_pending.empty()) {
            note = "failed=empty";
            return std::nullopt;
        }
        const uint32_t event = m_pending.front();
        m_pending.pop_front();
        ++m_counters.eventsFetched;
        std::memcpy(output.data(), &event, sizeof event);
        return output;
    }
    case IoControl::SetSessionBlock: m_sessionBlock.assign(input.begin(), input.end()); return output;
    case IoControl::SetKeyTable: SetKeyTable(input); return output;
    case IoControl::QueryPresence: output[0] = m_state.present ? 1 : 0; return output;
    case IoControl::DeviceWrite:
    case IoControl::DeviceRead: {
        DeviceCommand command{};
        CopyFromBytes(input, command);
        const bool write = ioControl == IoControl::DeviceWrite;
        const size_t shown = write && command.Length <= DeviceCommandDataSize ? command.Length : 0;
        note = "cmd=" + std::to_string(command.Command) + " value=" + Hex(command.Value, 4) +
               " index=" + Hex(command.Index, 4) + " len=" + std::to_string(command.Length) +
               " data=" + HexBytes(std::span(command.Data, shown));
        if (!m_state.present) {
            note += " failed=absent";
            return std::nullopt;
        }
        if (command.Length > DeviceCommandDataSize) {
            note += " failed=length";
            return std::nullopt;
        }
        if (write) {
            ++m_counters.deviceWrites;
            if (!Write(command, note)) return std::nullopt;
            return output;
        }
        ++m_counters.deviceReads;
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
        if (state != 0x01 && state != 0x20 && state != 0x30 && state != 0x40) {
            Error("cmd=2 device state " + Hex(state, 2) + " is not 0x01, 0x20, 0x30 or 0x40");
            return true;
        }
        if (state != static_cast<uint8_t>(DeviceState::HardwarePlayback)) m_player.StopAll(PlayerTime(Now()));
        m_state.deviceState = state;
        return true;
    }
    case DeviceCommandNumber::ForwardValue: m_state.forwardedValue = command.Value; return true;
    case DeviceCommandNumber::StoreKeyDirectory:
    case DeviceCommandNumber::StoreMacroData:
    case DeviceCommandNumber::StoreLoopDirectory: StoreBlock(command.Command, command.Index, data); return true;
    case DeviceCommandNumber::SetMode:
        if (command.Value < 1 || command.Value > ModeCount) {
            Error("cmd=20 mode " + std::to_string(command.Value) + " is not 1..3");
            return true;
        }
        m_state.mode = command.Value;
        return true;
    case DeviceCommandNumber::SetBrightness:
        if (High(command.Value) > 3) {
            Error("cmd=48 brightness " + std::to_string(High(command.Value)) + " is not 0..3");
            return true;
        }
        m_state.brightness = High(command.Value);
        return true;
    case DeviceCommandNumber::SetEffectMode:
        if (command.Index > 2) {
            Error("cmd=49 effect " + std::to_string(command.Index) + " is not 0..2");
            return true;
        }
        m_state.effectMode = Low(command.Index);
        return true;
    case DeviceCommandNumber::SetEffectSpeed: m_state.effectSpeed = High(command.Value); return true;
    case DeviceCommandNumber::SetColour: {
        const Colour colour{Low(command.Value), High(command.Value), Low(command.Index)};
        const uint8_t mode = High(command.Index);
        if (mode == 0)
            m_state.colour = colour;
        else if (mode <= ModeCount)
            m_state.storedColours[mode - 1] = colour;
        else
            Error("cmd=51 mode byte " + std::to_string(mode) + " is not 0..3");
        return true;
    }
    case DeviceCommandNumber::SetTransition:
        if (command.Length != m_state.transition.size()) {
            Error("cmd=52 carries " + std::to_string(command.Length) + " bytes, expected 9");
            return true;
        }
        std::copy(data.begin(), data.end(), m_state.transition.begin());
        return true;
    case DeviceCommandNumber::StartEffect: m_state.effectRunning = true; return true;
    case DeviceCommandNumber::StopEffect: m_state.effectRunning = false; return true;
    case DeviceCommandNumber::SetPwm: m_state.pwm = Low(command.Value); return true;
    case DeviceCommandNumber::ReadBrightness:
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
        reply[BrightnessReplyByte] = m_state.brightness;
        reply[ColourScaleReplyByte] = m_state.colourScaleAnswer;
        break;
    case DeviceCommandNumber::ReadStatus: {
        const bool ready = Now() >= m_busyUntil;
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
    if (!KeyboardMemory::IsValidMode(mode)) {
        Error("cmd=" + std::to_string(number) + " mode " + std::to_string(mode) + " is not 1..3");
        return;
    }
    std::vector<std::string> errors;
    switch (static_cast<DeviceCommandNumber>(number)) {
    case DeviceCommandNumber::StoreKeyDirectory: errors = m_memory.StoreKeyDirectory(mode, block); break;
    case DeviceCommandNumber::StoreMacroData: errors = m_memory.StoreMacroData(mode, block); break;
    default: errors = m_memory.StoreLoopDirectory(mode, block); break;
    }
    auto& kept = m_memoryErrors[static_cast<size_t>(mode - 1)];
    if (number == static_cast<uint8_t>(DeviceCommandNumber::StoreKeyDirectory)) kept.clear();
    for (const std::string& error : errors) {
        Error("cmd=" + std::to_string(number) + " mode=" + std::to_string(mode) + " " + error);
        kept.push_back("cmd=" + std::to_string(number) + " " + error);
        ++m_counters.memoryErrors;
    }
    m_busyUntil = Now() + static_cast<platform::Tick>(m_busyAfterStore.count());
}

void Simulator::SetKeyTable(std::span<const uint8_t> table)
{
    m_keyTableCodes.clear();
    bool ended = false;
    for (size_t at = KeyTablePairsOffset; at + 1 < table.size(); at += 2) {
        if (table[at + 1] == 0 && table[at] != 0) {
            ended = true;
            break;
        }
        if (table[at] != 0) m_keyTableCodes.insert(table[at + 1]);
    }
    if (!ended) Error("key table without its end pair (1, 0x00)");
}

bool Simulator::Reported(uint32_t code) const
{
    if (code == DeviceRemovedEvent || code == DevicePresentEvent) return true;
    const uint32_t key = code & ~KeyReleasedBit;
    return key <= 0xFF && m_keyTableCodes.contains(static_cast<uint8_t>(key));
}

void Simulator::QueueEvent(uint32_t code)
{
    if (!m_registered || !Reported(code)) {
        ++m_counters.eventsUnreported;
        Note("event=" + Hex(code) + " unreported");
        return;
    }
    if (m_pending.size() >= MaximumPendingEvents) {
        ++m_counters.eventsDropped;
        Note("event=" + Hex(code) + " dropped");
        return;
    }
    m_pending.push_back(code);
    ++m_counters.eventsQueued;
    Note("event=" + Hex(code));
    auto connection = m_connections.find(m_registered->first);
    if (connection != m_connections.end() && connection->second.signal) connection->second.signal(m_registered->second);
}

void Simulator::RunDueLocked()
{
    for (const TypedKey& typed : m_player.RunUntil(PlayerTime(Now()))) {
        ++m_counters.typedKeys;
        const platform::Tick at =
            m_start +
            static_cast<platform::Tick>(std::chrono::duration_cast<std::chrono::milliseconds>(typed.at).count());
        m_trace.Add(at, "typed usage=" + Hex(typed.usage, 2) + (typed.down ? " down" : " up"));
        if (m_notifier.typed) m_notifier.typed(typed);
    }
}

void Simulator::RunDue()
{
    std::lock_guard lock(m_mutex);
    RunDueLocked();
}

std::optional<platform::Tick> Simulator::NextDeadline() const
{
    std::lock_guard lock(m_mutex);
    const auto due = m_player.NextDeadline();
    if (!due) return std::nullopt;
    return m_start + static_cast<platform::Tick>(std::chrono::duration_cast<std::chrono::milliseconds>(*due).count());
}

bool Simulator::PressGKey(size_t k)
{
    std::lock_guard lock(m_mutex);
    if (!m_state.present || k >= GKeyCount) return false;
    RunDueLocked();
    QueueEvent(GKeyEventCodes[k]);
    if (m_state.deviceState == static_cast<uint8_t>(DeviceState::HardwarePlayback)) {
        const StoredKey& key = m_memory.Mode(m_state.mode).keys[k];
        m_player.Press(k, key, PlayerTime(Now()));
        RunDueLocked();
        if (m_notifier.scheduled) m_notifier.scheduled();
    }
    return true;
}

bool Simulator::ReleaseGKey(size_t k)
{
    std::lock_guard lock(m_mutex);
    if (!m_state.present || k >= GKeyCount) return false;
    RunDueLocked();
    QueueEvent(GKeyEventCodes[k] | KeyReleasedBit);
    m_player.Release(k, PlayerTime(Now()));
    RunDueLocked();
    return true;
}

bool Simulator::PressModeKey(int mode)
{
    std::lock_guard lock(m_mutex);
    if (!m_state.present || mode < 1 || mode > ModeCount) return false;
    RunDueLocked();
    m_state.mode = mode;
    QueueEvent(ModeKeyEventBase + static_cast<uint32_t>(mode));
    return true;
}

bool Simulator::PressBrightnessKey(uint8_t level)
{
    std::lock_guard lock(m_mutex);
    if (!m_state.present || level > 3) return false;
    RunDueLocked();
    m_state.brightness = level;
    QueueEvent(BrightnessKeyEventBase + level);
    return true;
}

bool Simulator::PressRecordKey(bool start)
{
    std::lock_guard lock(m_mutex);
    if (!m_state.present) return false;
    RunDueLocked();
    QueueEvent(start ? RecordStartEvent : RecordEndEvent);
    return true;
}

void Simulator::Plug()
{
    std::lock_guard lock(m_mutex);
    RunDueLocked();
    if (m_state.present) return;
    m_state.present = true;
    Note("plug");
    QueueEvent(DevicePresentEvent);
    if (m_notifier.deviceChange) m_notifier.deviceChange();
}

void Simulator::Unplug()
{
    std::lock_guard lock(m_mutex);
    RunDueLocked();
    if (!m_state.present) return;
    m_state.present = false;
    m_player.StopAll(PlayerTime(Now()));
    RunDueLocked();
    Note("unplug");
    QueueEvent(DeviceRemovedEvent);
    if (m_notifier.deviceChange) m_notifier.deviceChange();
}

void Simulator::SendSessionChange(uint32_t code)
{
    std::lock_guard lock(m_mutex);
    Note("session=" + std::to_string(code));
    if (m_notifier.sessionChange) m_notifier.sessionChange(code);
}

KeyboardState Simulator::State() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

SimulatorCounters Simulator::Counters() const
{
    std::lock_guard lock(m_mutex);
    return m_counters;
}

size_t Simulator::PendingEvents() const
{
    std::lock_guard lock(m_mutex);
    return m_pending.size();
}

StoredMode Simulator::StoredModeFor(int mode) const
{
    std::lock_guard lock(m_mutex);
    return m_memory.Mode(mode);
}

std::vector<std::string> Simulator::StoredModeErrors(int mode) const
{
    std::lock_guard lock(m_mutex);
    if (!KeyboardMemory::IsValidMode(mode)) return {};
    return m_memoryErrors[static_cast<size_t>(mode - 1)];
}

}  // namespace q72
