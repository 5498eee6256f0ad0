#pragma once

#include "platform/RegistryStore.h"

#include <ostream>
#include <string>
#include <vector>

namespace q72 {

// `q72reg delete KEY [VALUE]`: removes one value, or the key with everything
// below it. Exit status 0 done, 1 nothing of that name or a malformed key.
int DeleteRegistryEntry(const std::vector<std::string>& operands, platform::RegistryStore& store, std::ostream& err);

}  // namespace q72
