#pragma once
// This process and the other processes of the machine.

#include <cstdint>

namespace q72::platform {

using ProcessId = std::uint32_t;

ProcessId CurrentProcessId();

}  // namespace q72::platform
