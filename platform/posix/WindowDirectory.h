#pragma once
// The small directory of named windows in the runtime folder: per process a
// lock file held for the process's whole life, a list of its top-level windows
// and its message socket. A process whose lock is free has died, however it
// died; its windows are never found and its files are swept away.

#include "platform/MessageTransport.h"
#include "platform/Process.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace q72::platform {

class WindowDirectory {
public:
    explicit WindowDirectory(std::filesystem::path folder);
    ~WindowDirectory();
    WindowDirectory(const WindowDirectory&) = delete;
    WindowDirectory& operator=(const WindowDirectory&) = delete;

    // Takes this process's place; false when the folder cannot be used.
    bool Claim(ProcessId self);
    // Replaces this process's list in one step, so a reader sees the old or the new one.
    bool Publish(const std::vector<PublishedWindow>& windows);
    // Removes this process's files (at exit).
    void Withdraw();

    std::filesystem::path SocketPath(ProcessId process) const;
    bool IsAlive(ProcessId process) const;
    WindowHandle Find(MessageTransport::FindBy by, std::string_view text, ProcessId skip) const;
    bool Exists(WindowHandle window) const;

    // Reads a list file; nullopt when it is malformed.
    static std::optional<std::vector<PublishedWindow>> Parse(std::span<const std::byte> bytes);
    static std::vector<std::byte> Serialise(const std::vector<PublishedWindow>& windows);

private:
    std::filesystem::path FileOf(ProcessId process, std::string_view extension) const;
    std::optional<std::vector<PublishedWindow>> ListOf(ProcessId process) const;

    std::filesystem::path folder_;
    ProcessId self_ = 0;
    int lock_ = -1;
};

}  // namespace q72::platform
