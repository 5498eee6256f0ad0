#pragma once

#include <cstdint>

namespace q72::platform {

// The code page of 8-bit texts that declare no encoding of their own.
uint32_t SystemAnsiCodePage();

}  // namespace q72::platform
