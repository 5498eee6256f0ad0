#pragma once
// Reading the os-release file that names a Linux distribution.

#include <string>
#include <string_view>

namespace q72::platform {

// The PRETTY_NAME of os-release text, else its NAME; empty when it has neither.
// Values may be quoted with double or single quotes; inside double quotes a
// backslash keeps the character after it.
std::string OsReleaseName(std::string_view osRelease);

// 64 for the machine names of 64-bit systems (x86_64, aarch64, ppc64le, s390x...),
// else 32.
int MachineWordBits(std::string_view machine);

}  // namespace q72::platform
