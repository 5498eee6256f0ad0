/*
 * Looks up processes through the numeric entries under /proc. ProcessExecutableName tries the exe
 * link, then the first word of cmdline, then comm. ListProcesses runs it on each numeric entry and
 * keeps the processes that yield a name.
 */
#include "platform/Process.h"

#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace q72::platform {

ProcessId CurrentProcessId()
{
    return static_cast<ProcessId>(getpid());
}

std::optional<std::string> ProcessExecutableName(ProcessId process)
{
    const std::filesystem::path folder = "/proc/" + std::to_string(process);
    std::error_code error;
    // The program file itself is readable for our own processes; others'
    // show at least the name the kernel keeps (cut at 15 characters).
    const auto executable = std::filesystem::read_symlink(folder / "exe", error);
    if (!error) {
        std::string name = executable.filename().string();
        // A program replaced while it runs is marked by the kernel.
        constexpr std::string_view deleted = " (deleted)";
        if (name.ends_with(deleted)) {
            name.resize(name.size() - deleted.size());
        }
        return name;
    }
    std::ifstream commandLine(folder / "cmdline", std::ios::binary);
    std::string first;
    // cmdline separates arguments with NUL bytes, and the first may carry a folder, which
    // filename() strips. Kernel threads have an empty cmdline and so fall through to comm.
    if (commandLine && std::getline(commandLine, first, '\0') && !first.empty()) {
        return std::filesystem::path(first).filename().string();
    }
    std::ifstream command(folder / "comm");
    std::string name;
    // getline drops the newline that ends comm.
    if (command && std::getline(command, name) && !name.empty()) {
        return name;
    }
    return std::nullopt;
}

std::vector<ProcessEntry> ListProcesses()
{
    std::vector<ProcessEntry> processes;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        ProcessId id = 0;
        // from_chars must use up the whole entry name, so entries such as "self" or "sys" are
        // skipped.
        const auto [end, failure] = std::from_chars(name.data(), name.data() + name.size(), id);
        if (failure != std::errc{} || end != name.data() + name.size()) {
            continue;
        }
        // A process that exits between the listing and the reading yields no name and is left out.
        if (auto executable = ProcessExecutableName(id)) {
            processes.push_back({id, std::move(*executable)});
        }
    }
    return processes;
}

}  // namespace q72::platform
