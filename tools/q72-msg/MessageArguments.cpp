/*
 * Turns q72-msg's command-line words into a MessageArguments. ParseMessageArguments checks the
 * word count, the lookup flag, the action, the message and up to two parameters, and reports the
 * first fault through its error string. Message text is checked with ParseMessageNumber, which
 * tries the standard name table before a number, and parameters with ParseParameter.
 * StandardMessageNames hands the same table to the help text, so names that parse and names listed
 * always agree. A registered:NAME message is only checked for a name here; its number is obtained
 * later.
 */
#include "MessageArguments.h"

#include "common/NumberText.h"
#include <array>

#include <limits>
#include <utility>

namespace q72 {

namespace {

using namespace platform;

// Lookups walk this table with exact, case-sensitive comparisons; the order only sets the order of
// the names in the help text.
constexpr std::array<std::pair<std::string_view, MessageId>, 16> StandardNames{{
    {"WM_NULL", WM_NULL},
    {"WM_CREATE", WM_CREATE},
    {"WM_DESTROY", WM_DESTROY},
    {"WM_PAINT", WM_PAINT},
    {"WM_CLOSE", WM_CLOSE},
    {"WM_QUIT", WM_QUIT},
    {"WM_COPYDATA", WM_COPYDATA},
    {"WM_KEYDOWN", WM_KEYDOWN},
    {"WM_KEYUP", WM_KEYUP},
    {"WM_CHAR", WM_CHAR},
    {"WM_COMMAND", WM_COMMAND},
    {"WM_TIMER", WM_TIMER},
    {"WM_DEVICECHANGE", WM_DEVICECHANGE},
    {"WM_WTSSESSION_CHANGE", WM_WTSSESSION_CHANGE},
    {"WM_USER", WM_USER},
    {"WM_APP", WM_APP},
}};

}  // namespace

std::span<const std::pair<std::string_view, MessageId>> StandardMessageNames()
{
    return StandardNames;
}

std::optional<std::int64_t> ParseParameter(std::string_view text)
{
    // A minus sign goes to the signed parser; any other text is read unsigned and cast, so
    // unsigned text covers all 64 bits and the upper half lands on negative values.
    if (text.starts_with('-')) return ParseSignedNumber(text);
    // A parameter is a 64-bit word: 0xFFFFFFFFFFFFFFFF is -1.
    const auto value = ParseUnsignedNumber(text);
    if (!value) return std::nullopt;
    return static_cast<std::int64_t>(*value);
}

std::optional<MessageId> ParseMessageNumber(std::string_view text)
{
    // Names are tried first, so "WM_CLOSE" is found here while "wm_close" falls through to the
    // number parser.
    for (const auto& [name, id] : StandardNames) {
        if (name == text) {
            return id;
        }
    }
    // The bound is MessageId's largest value, so the cast below cannot cut off high bits.
    const auto value = ParseUnsignedNumber(text, std::numeric_limits<MessageId>::max());
    if (!value) return std::nullopt;
    return static_cast<MessageId>(*value);
}

std::optional<MessageArguments> ParseMessageArguments(const std::vector<std::string>& words, std::string& error)
{
    MessageArguments arguments;
    // Four words are required (lookup flag, window, action, message); a fifth is W and a sixth is
    // L.
    if (words.size() < 4 || words.size() > 6) {
        error = "wrong number of arguments";
        return std::nullopt;
    }
    if (words[0] == "--name") {
        arguments.By = MessageArguments::FindBy::Name;
    } else if (words[0] == "--class") {
        arguments.By = MessageArguments::FindBy::ClassName;
    } else {
        error = "the first argument must be --name or --class";
        return std::nullopt;
    }
    // The window text is taken as given, with no check.
    arguments.Window = words[1];
    if (words[2] == "post") {
        arguments.Do = MessageArguments::Action::Post;
    } else if (words[2] == "send") {
        arguments.Do = MessageArguments::Action::Send;
    } else {
        error = "the action must be post or send";
        return std::nullopt;
    }
    arguments.Message = words[3];
    // The registered: prefix skips the number check, so the bare prefix needs its own test right
    // after.
    if (!arguments.Message.starts_with("registered:") && !ParseMessageNumber(arguments.Message)) {
        error = "not a message number: " + arguments.Message;
        return std::nullopt;
    }
    if (arguments.Message == "registered:") {
        error = "a registered message needs a name";
        return std::nullopt;
    }
    // Parameters fill W first and then L, so a single number only sets W and L stays 0.
    for (std::size_t i = 4; i < words.size(); ++i) {
        auto value = ParseParameter(words[i]);
        if (!value) {
            error = "not a number: " + words[i];
            return std::nullopt;
        }
        if (i == 4) {
            arguments.W = static_cast<WParam>(*value);
        } else {
            arguments.L = *value;
        }
    }
    return arguments;
}

}  // namespace q72
