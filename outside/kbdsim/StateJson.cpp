/*
 * Builds the JSON text for `q72-sim state` by hand with an ostringstream. RenderStateJson asks the
 * simulator for its keyboard state, counters and pending-event count, then for each mode its
 * stored memory and errors, and RenderMode writes one object per mode. Helpers quote strings with
 * JSON escapes, write byte arrays as number lists and write bytes as "0x.." text. Values that JSON
 * has no form for, such as the version, device state, usages and macro operations, go out as
 * strings.
 */
#include "outside/kbdsim/StateJson.h"

#include <cstdio>
#include <sstream>

namespace q72 {

namespace {

using namespace MemoryBlocks;

std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

template <class Bytes>
std::string Numbers(const Bytes& bytes)
{
    std::string text = "[";
    // std::to_string promotes uint8_t elements to numbers rather than characters, so {255, 0, 16}
    // becomes "[255, 0, 16]".
    for (size_t i = 0; i < bytes.size(); ++i) text += (i ? ", " : "") + std::to_string(bytes[i]);
    return text + "]";
}

std::string HexByte(unsigned value)
{
    char text[8];
    // Lowercase with at least two digits: 10 becomes "0x0a".
    std::snprintf(text, sizeof text, "0x%02x", value);
    return text;
}

std::string Operation(const MacroOperation& operation)
{
    switch (operation.kind) {
    // A state of 1 is written as down and any other state as up, e.g. "down 0x04".
    case MacroOperation::Kind::Key: return Quoted((operation.state == 1 ? "down " : "up ") + HexByte(operation.usage));
    case MacroOperation::Kind::Delay: return Quoted("delay " + std::to_string(operation.number));
    case MacroOperation::Kind::End: return Quoted("end " + std::to_string(operation.number));
    }
    // A kind outside the three handled ones is written as JSON null.
    return "null";
}

const char* KindName(uint8_t kind)
{
    // Any kind other than macro or single-key is written as "none".
    return kind == KindMacro ? "macro" : kind == KindSingleKey ? "single" : "none";
}

void RenderMode(std::ostringstream& out, const StoredMode& mode, const std::vector<std::string>& errors)
{
    out << "{\"keyDirectory\": " << (mode.keyDirectory ? "true" : "false")
        << ", \"macroBytes\": " << (mode.macroData ? std::to_string(mode.macroData->size()) : "null")
        << ", \"loopDirectory\": " << (mode.loopDirectory ? "true" : "false") << ", \"keys\": [";
    bool first = true;
    for (size_t k = 0; k < GKeyCount; ++k) {
        const StoredKey& key = mode.keys[k];
        // Unassigned keys are left out, so the list holds only assigned keys, each named by its
        // 1-based G number.
        if (key.kind == KindNothing) continue;
        out << (first ? "" : ", ") << "{\"key\": \"G" << k + 1 << "\", \"kind\": \"" << KindName(key.kind)
            << "\", \"loop\": " << int(key.loopKind) << ", \"playable\": " << (key.decoded ? "true" : "false");
        // The usage is written only for a decoded single-key entry, while operations are listed
        // for every macro key, playable or not.
        if (key.kind == KindSingleKey && key.decoded) out << ", \"usage\": \"" << HexByte(key.usage) << "\"";
        if (key.kind == KindMacro) {
            out << ", \"operations\": [";
            for (size_t i = 0; i < key.operations.size(); ++i) out << (i ? ", " : "") << Operation(key.operations[i]);
            out << "]";
        }
        out << "}";
        first = false;
    }
    out << "], \"errors\": [";
    for (size_t i = 0; i < errors.size(); ++i) out << (i ? ", " : "") << Quoted(errors[i]);
    out << "]}";
}

}  // namespace

std::string RenderStateJson(const Simulator& simulator)
{
    const KeyboardState state = simulator.State();
    const SimulatorCounters counters = simulator.Counters();
    std::ostringstream out;
    char version[8];
    // Always four hex digits, e.g. "0x0105".
    std::snprintf(version, sizeof version, "0x%04x", state.version);
    out << "{\n"
        << "  \"present\": " << (state.present ? "true" : "false") << ",\n"
        << "  \"version\": \"" << version << "\",\n"
        << "  \"deviceState\": \"" << HexByte(state.deviceState) << "\",\n"
        << "  \"mode\": " << state.mode << ",\n"
        << "  \"brightness\": " << int(state.brightness) << ",\n"
        << "  \"colour\": " << Numbers(state.colour) << ",\n"
        << "  \"modeColours\": [" << Numbers(state.storedColours[0]) << ", " << Numbers(state.storedColours[1]) << ", "
        << Numbers(state.storedColours[2]) << "],\n"
        << "  \"effect\": {\"mode\": " << int(state.effectMode) << ", \"speed\": " << int(state.effectSpeed)
        << ", \"running\": " << (state.effectRunning ? "true" : "false")
        << ", \"transition\": " << Numbers(state.transition) << "},\n"
        << "  \"pwm\": " << int(state.pwm) << ",\n"
        << "  \"forwardedValue\": " << state.forwardedValue << ",\n"
        << "  \"pendingEvents\": " << simulator.PendingEvents() << ",\n"
        << "  \"memory\": [\n";
    // Modes are 1-based, as StoredModeFor expects, and a comma follows every mode but the last.
    for (int mode = 1; mode <= ModeCount; ++mode) {
        out << "    ";
        RenderMode(out, simulator.StoredModeFor(mode), simulator.StoredModeErrors(mode));
        out << (mode < ModeCount ? ",\n" : "\n");
    }
    out << "  ],\n"
        << "  \"counters\": {\"requests\": " << counters.requests << ", \"failedRequests\": " << counters.failedRequests
        << ", \"deviceWrites\": " << counters.deviceWrites << ", \"deviceReads\": " << counters.deviceReads
        << ", \"eventsQueued\": " << counters.eventsQueued << ", \"eventsFetched\": " << counters.eventsFetched
        << ", \"eventsDropped\": " << counters.eventsDropped << ", \"eventsUnreported\": " << counters.eventsUnreported
        << ", \"memoryErrors\": " << counters.memoryErrors << ", \"typedKeys\": " << counters.typedKeys << "}\n"
        << "}\n";
    return out.str();
}

}  // namespace q72
