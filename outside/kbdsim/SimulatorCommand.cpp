/*
 * Turns the words of a q72-sim command line into a SimulatorCommand or into the reason it was
 * refused. ParseSimulatorCommand finds the verb in the Verbs table, then walks the remaining words
 * once: an option that belongs to that verb reads its value in place, any other word starting with
 * "--" is refused, and every other word is collected as an operand. The operand count must match
 * the table, and a check for the verb then turns the single operand into a G-key index, a mode, a
 * record flag or a brightness level. A refusal returns no command at all, never a partly filled
 * one.
 */
#include "outside/kbdsim/SimulatorCommand.h"

#include "common/NumberText.h"

#include <string_view>
#include <type_traits>

namespace q72 {

namespace {

using Verb = SimulatorCommand::Verb;

std::optional<unsigned long> ParseNumber(std::string_view text, unsigned long maximum)
{
    // Passes the range to ParseUnsignedNumber and narrows its result to unsigned long; an empty
    // result passes on as nullopt.
    const auto value = ParseUnsignedNumber(text, maximum);
    if (!value) return std::nullopt;
    return static_cast<unsigned long>(*value);
}

// "G1".."G18" (either case) as the index 0..17.
std::optional<size_t> ParseGKey(std::string_view text)
{
    // At least one character must follow the letter, so a bare "G" is refused before any number is
    // read.
    if (text.size() < 2 || (text[0] != 'G' && text[0] != 'g')) return std::nullopt;
    const auto number = ParseNumber(text.substr(1), GKeyCount);
    // Zero is refused, and so is a leading zero such as "G05", which would otherwise parse as 5;
    // "G18" gives 18 and returns index 17.
    if (!number || *number == 0 || text[1] == '0') return std::nullopt;
    return *number - 1;
}

std::optional<int> ParseMode(std::string_view text)
{
    // The M prefix is optional, so "2", "m2" and "M2" all give mode 2; unlike G-keys, the mode
    // stays 1-based.
    if (!text.empty() && (text[0] == 'M' || text[0] == 'm')) text.remove_prefix(1);
    const auto number = ParseNumber(text, ModeCount);
    if (!number || *number == 0) return std::nullopt;
    return static_cast<int>(*number);
}

struct VerbName {
    const char* name;
    Verb verb;
    // Counted after options and their values are removed, so "tap G3 --hold 50" has one operand.
    size_t operands;  // words after the verb, options not counted
};

constexpr VerbName Verbs[] = {
    {"start", Verb::Start, 0},
    {"press", Verb::Press, 1},
    {"release", Verb::Release, 1},
    {"tap", Verb::Tap, 1},
    {"mode", Verb::Mode, 1},
    {"record", Verb::Record, 1},
    {"bright", Verb::Bright, 1},
    {"plug", Verb::Plug, 0},
    {"unplug", Verb::Unplug, 0},
    {"lock", Verb::Lock, 0},
    {"unlock", Verb::Unlock, 0},
    {"connect", Verb::Connect, 0},
    {"disconnect", Verb::Disconnect, 0},
    {"state", Verb::State, 0},
    {"trace", Verb::Trace, 0},
    {"stop", Verb::Stop, 0},
};

ParsedSimulatorCommand Refuse(std::string error)
{
    return {std::nullopt, std::move(error)};
}

}  // namespace

ParsedSimulatorCommand ParseSimulatorCommand(const std::vector<std::string>& arguments)
{
    if (arguments.empty()) return Refuse("no command given");
    const VerbName* found = nullptr;
    // Exact, case-sensitive match; "Press" is an unknown command.
    for (const VerbName& entry : Verbs)
        if (arguments[0] == entry.name) found = &entry;
    if (!found) return Refuse("unknown command \"" + arguments[0] + "\"");

    SimulatorCommand command;
    command.verb = found->verb;
    std::vector<std::string> operands;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        // A value-taking option only matches when another word follows it; otherwise it falls
        // through to the "--" branch and is refused as lacking its value.
        const bool hasValue = i + 1 < arguments.size();
        // Reads the option's value into `into`; false (with the reason) when it is no number in range.
        std::string refusal;
        // Advances i past the value word so that it is never taken as an operand; the range check
        // keeps the cast in range, e.g. at most 0xFFFF for the uint16_t version.
        const auto value = [&](unsigned long maximum, const char* what, auto& into) {
            const auto number = ParseNumber(arguments[++i], maximum);
            if (!number)
                refusal = word + " takes " + what + ", not \"" + arguments[i] + "\"";
            else
                into = static_cast<std::remove_reference_t<decltype(into)>>(*number);
            return number.has_value();
        };
        // Scratch value shared by --busy and --hold before it is turned into a duration.
        uint32_t milliseconds = 0;
        // Each option is recognised only for its own verb, so "start --hold 50" is refused, not
        // ignored.
        if (word == "--version" && command.verb == Verb::Start && hasValue) {
            if (!value(0xFFFF, "a number from 0 to 0xffff", command.version)) return Refuse(refusal);
        } else if (word == "--busy" && command.verb == Verb::Start && hasValue) {
            if (!value(60000, "milliseconds from 0 to 60000", milliseconds)) return Refuse(refusal);
            command.busy = std::chrono::milliseconds(milliseconds);
        } else if (word == "--absent" && command.verb == Verb::Start) {
            command.flag = true;
        } else if (word == "--type" && command.verb == Verb::Start) {
            command.typeKeys = true;
        } else if (word == "--hold" && command.verb == Verb::Tap && hasValue) {
            if (!value(60000, "milliseconds from 0 to 60000", milliseconds)) return Refuse(refusal);
            command.hold = std::chrono::milliseconds(milliseconds);
        } else if (word == "--follow" && command.verb == Verb::Trace) {
            command.flag = true;
        } else if (word.starts_with("--")) {
            // Also reached by a known option given to the wrong verb, or given last without its
            // value.
            return Refuse("\"" + word + "\" is not an option of " + arguments[0] + " or lacks its value");
        } else {
            operands.push_back(word);
        }
    }
    // The count must be exact: "press" alone and "press G1 G2" are both refused.
    if (operands.size() != found->operands)
        return Refuse(arguments[0] + " takes " + std::to_string(found->operands) + " operand(s)");

    switch (command.verb) {
    case Verb::Press:
    case Verb::Release:
    case Verb::Tap: {
        const auto key = ParseGKey(operands[0]);
        // A two-character word such as "M2" fails as a G-key but parses as a mode, so the refusal
        // points to the mode command; a bare "2" (one character) gets the plain refusal.
        if (!key && ParseMode(operands[0]) && operands[0].size() == 2)
            return Refuse("\"" + operands[0] + "\" is a mode key: use q72-sim mode " + operands[0]);
        if (!key) return Refuse("\"" + operands[0] + "\" is not a G-key G1..G18");
        command.key = *key;
        break;
    }
    case Verb::Mode: {
        const auto mode = ParseMode(operands[0]);
        if (!mode) return Refuse("\"" + operands[0] + "\" is not a mode M1..M3");
        command.number = *mode;
        break;
    }
    case Verb::Record:
        // Case-sensitive: "Start" is refused.
        if (operands[0] != "start" && operands[0] != "stop") return Refuse("record takes start or stop");
        command.flag = operands[0] == "start";
        break;
    case Verb::Bright: {
        // Zero is a valid level here, since only ParseMode and ParseGKey refuse zero.
        const auto level = ParseNumber(operands[0], 3);
        if (!level) return Refuse("bright takes a level 0..3");
        command.number = static_cast<int>(*level);
        break;
    }
    // The remaining verbs take no operand, so there is nothing more to check.
    default: break;
    }
    // Success is a command together with an empty error.
    return {command, {}};
}

std::string SimulatorUsage()
{
    return "usage: q72-sim COMMAND\n"
           "Simulates the Q72 keyboard and its filter driver for the device host.\n"
           "\n"
           "  start [--version 0x0105] [--absent] [--busy MS] [--type]\n"
           "                        start the simulator in the background; --absent: the keyboard is\n"
           "                        unplugged; --busy: how long the keyboard is not ready after each\n"
           "                        block stored in its memory (300 ms unless given); --type: what\n"
           "                        hardware playback types also goes to the desktop, as from a real\n"
           "                        keyboard (XTest, or as VELMORA_INJECTOR says)\n"
           "  press Gn              press G-key n (1..18)\n"
           "  release Gn            release G-key n\n"
           "  tap Gn [--hold MS]    press, hold (100 ms unless given) and release\n"
           "  mode Mn               press mode key n (1..3)\n"
           "  record start|stop     press the record key\n"
           "  bright 0..3           press the brightness key for that level\n"
           "  plug | unplug         attach or remove the keyboard\n"
           "  lock | unlock         lock or unlock the session\n"
           "  connect | disconnect  connect or disconnect the console\n"
           "  state                 print the keyboard's state as JSON\n"
           "  trace [--follow]      print the trace of requests, events and typed keys\n"
           "  stop                  end the simulator\n";
}

}  // namespace q72
