/*
 * Wraps getenv, setenv and unsetenv behind one lock. Names that are empty or hold '=' or a zero
 * byte, and values with a zero byte, are refused, because a C string would cut them short.
 */
#include "platform/Environment.h"

#include <cstdlib>
#include <mutex>

namespace q72::platform {

namespace {

// getenv and setenv are not safe against each other; every access here takes this lock.
std::mutex environmentMutex;

bool ValidName(std::string_view name)
{
    return !name.empty() && name.find('=') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace

std::optional<std::string> GetEnvironmentVariable(std::string_view name)
{
    if (!ValidName(name)) {
        return std::nullopt;
    }
    std::lock_guard lock(environmentMutex);
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) {
        return std::nullopt;
    }
    // Copied while the lock is held, because a later setenv from another thread may free or change
    // the string getenv returned.
    return std::string(value);
}

bool SetEnvironmentVariable(std::string_view name, std::string_view value)
{
    if (!ValidName(name) || value.find('\0') != std::string_view::npos) {
        return false;
    }
    std::lock_guard lock(environmentMutex);
    // The final 1 replaces any existing value.
    return setenv(std::string(name).c_str(), std::string(value).c_str(), 1) == 0;
}

bool UnsetEnvironmentVariable(std::string_view name)
{
    if (!ValidName(name)) {
        return false;
    }
    std::lock_guard lock(environmentMutex);
    return unsetenv(std::string(name).c_str()) == 0;
}

}  // namespace q72::platform
