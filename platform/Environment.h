#pragma once
// The process's environment variables.

#include <optional>
#include <string>
#include <string_view>

namespace q72::platform {

// nullopt when the variable is not set (an empty value is set).
std::optional<std::string> GetEnvironmentVariable(std::string_view name);
// An empty name or one holding '=' is refused.
bool SetEnvironmentVariable(std::string_view name, std::string_view value);
bool UnsetEnvironmentVariable(std::string_view name);

}  // namespace q72::platform
