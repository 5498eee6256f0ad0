#pragma once

#include "platform/RegistryStore.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace q72 {

// The q72reg command line on a given store: `args` without the program name.
// Returns the exit status: 0 done, 1 missing key or value or a failed operation,
// 2 a command line that does not make sense.
int RunQ72Reg(const std::vector<std::string>& args, platform::RegistryStore& store, std::istream& in, std::ostream& out,
              std::ostream& err);

}  // namespace q72
