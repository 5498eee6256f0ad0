#pragma once
// Registered message numbers shared by every process of this user: one file
// in the runtime folder lists the names in the order they were first
// registered, and a name's number is FirstRegisteredMessage plus its line.

#include "platform/Messages.h"

#include <filesystem>
#include <string_view>

namespace q72::platform {

class MessageNameTable {
public:
    explicit MessageNameTable(std::filesystem::path file);
    // 0 when the name cannot be stored (empty, too long, a line break, the table is full or unreadable).
    MessageId Register(std::string_view name);

private:
    std::filesystem::path file_;
};

}  // namespace q72::platform
