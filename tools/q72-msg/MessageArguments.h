#pragma once
// The command line of q72-msg, read into what it asks for.

#include "platform/Messages.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace q72 {

struct MessageArguments {
    enum class FindBy { Name, ClassName };
    enum class Action { Post, Send };

    FindBy By = FindBy::Name;
    std::string Window;
    Action Do = Action::Send;
    std::string Message;  // a number, a WM_ name or registered:NAME
    platform::WParam W = 0;
    platform::LParam L = 0;
};

// nullopt (with a reason) when the command line does not make sense.
std::optional<MessageArguments> ParseMessageArguments(const std::vector<std::string>& words, std::string& error);

// A message number written in decimal or 0x hexadecimal, or a standard WM_ name.
std::optional<platform::MessageId> ParseMessageNumber(std::string_view text);

// The standard message names ParseMessageNumber knows, with their numbers.
std::span<const std::pair<std::string_view, platform::MessageId>> StandardMessageNames();

// A parameter in decimal or 0x hexadecimal, negative values included.
std::optional<std::int64_t> ParseParameter(std::string_view text);

}  // namespace q72
