#pragma once

#include "platform/RegistryStore.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace q72 {

// One keyboard of the family the installer registered under the machine's family key.
struct FamilyDevice {
    std::string SubKey;  // "Q72"
    std::u16string Name;
    std::filesystem::path Library;  // its settings plug-in in its own install folder
};

// The device at `index` in the order the family key lists its subkeys; nothing
// when there is none or it names no settings library.
std::optional<FamilyDevice> FindFamilyDevice(std::size_t index, platform::RegistryStore& store);

}  // namespace q72
