#pragma once
// The operating system this program runs on, as the settings' information
// dialog names it.

#include <string>

namespace q72::platform {

struct OperatingSystemInfo {
    // The distribution's own name for itself ("Debian GNU/Linux 12 (bookworm)"),
    // else the kernel's name and release ("Linux 6.1.0-18-amd64").
    std::string Name;
    // 64 or 32: the word size of the system, not of this process.
    int WordBits = 0;
};

OperatingSystemInfo GetOperatingSystemInfo();

}  // namespace q72::platform
