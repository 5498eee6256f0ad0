/*
 * Finds the running program and the per-user data and temporary folders on Linux. It also builds
 * platform file names: executables keep the base name, shared libraries add ".so", and plug-ins
 * add both "lib" and ".so".
 */
#include "platform/Paths.h"

#include "platform/Environment.h"

#include <system_error>

namespace q72::platform {

std::optional<std::filesystem::path> ExecutablePath()
{
    std::error_code error;
    // /proc/self/exe is the kernel's link to the file of the running program.
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return std::nullopt;
    }
    return path;
}

std::optional<std::filesystem::path> ExecutableFolder()
{
    auto path = ExecutablePath();
    if (!path) {
        return std::nullopt;
    }
    return path->parent_path();
}

std::string ExecutableFileName(std::string_view baseName)
{
    return std::string(baseName);
}

std::string SharedLibraryFileName(std::string_view baseName)
{
    return std::string(baseName) + ".so";
}

std::string PlugInLibraryFileName(std::string_view baseName)
{
    return "lib" + std::string(baseName) + ".so";
}

std::optional<std::filesystem::path> UserApplicationDataFolder()
{
    std::filesystem::path folder;
    // XDG_DATA_HOME is used only when it is an absolute path; otherwise the folder is .local/share
    // under HOME.
    if (auto data = GetEnvironmentVariable("XDG_DATA_HOME"); data && !data->empty() && data->front() == '/') {
        folder = *data;
    } else if (auto home = GetEnvironmentVariable("HOME"); home && !home->empty()) {
        folder = std::filesystem::path(*home) / ".local" / "share";
    } else {
        return std::nullopt;
    }
    std::error_code error;
    // The folder is created if it is missing, and it is returned only if a folder then exists
    // there, whether or not creation reported an error.
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder, error)) {
        return std::nullopt;
    }
    return folder;
}

std::filesystem::path TemporaryFolder()
{
    // An empty TMPDIR is ignored just like an unset one.
    if (auto temporary = GetEnvironmentVariable("TMPDIR"); temporary && !temporary->empty()) {
        return *temporary;
    }
    return "/tmp";
}

}  // namespace q72::platform
