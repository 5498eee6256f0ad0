#pragma once
// A program this process started and keeps an eye on: its standard output can
// be read line by line, it can be killed and waited for. The destructor kills
// and reaps a child that still runs, so none is left behind.

#include "platform/Process.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace q72::platform {

class ChildProcess {
public:
    enum class Output { Inherit, Capture };

    // Starts `program` with the arguments (without the program name); null when it cannot be started.
    static std::unique_ptr<ChildProcess> Start(const std::filesystem::path& program,
                                               const std::vector<std::string>& arguments,
                                               Output output = Output::Inherit);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    ProcessId Id() const { return process_; }
    // The next line of captured output without its line break; nullopt at the
    // end of the output or when the time runs out.
    std::optional<std::string> ReadLine(std::chrono::milliseconds limit);
    // Ends the child at once (it cannot catch this).
    void Kill();
    // The exit status, or -signal when a signal ended it; nullopt when it still
    // runs after the time given.
    std::optional<int> Wait(std::chrono::milliseconds limit);

private:
    ChildProcess(ProcessId process, int output);

    ProcessId process_;
    int output_;
    std::string pending_;
    std::optional<int> status_;
};

}  // namespace q72::platform
