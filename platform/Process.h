#pragma once
// This process and the other processes of the machine.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace q72::platform {

using ProcessId = std::uint32_t;

ProcessId CurrentProcessId();

struct ProcessEntry {
    ProcessId Id = 0;
    std::string ExecutableName;  // file name of its program, without folders
};

// A snapshot of the running processes that can be seen; a process whose
// program cannot be told is listed with the name the system keeps for it.
std::vector<ProcessEntry> ListProcesses();

// The executable file name of one process, nullopt when it is gone.
std::optional<std::string> ProcessExecutableName(ProcessId process);

}  // namespace q72::platform
