#pragma once

#include "platform/RegistryKey.h"
#include "platform/RegistryKeyPath.h"
#include "platform/RegistryStore.h"

#include <optional>
#include <string_view>

namespace q72::platform {

// The process-wide store: the one put in place with SetRegistry, otherwise the
// platform's default (on POSIX the file store under $VELMORA_REGISTRY, else
// $XDG_CONFIG_HOME/velmora/registry, with the install's machine hive beneath
// its HKLM: see FileRegistry::MachineRootFromEnvironment).
RegistryStore& Registry();
RegistryStore& DefaultRegistry();

// Puts `store` in place of the default for the whole process (tests); nullptr
// returns to the default. The store must outlive its use.
void SetRegistry(RegistryStore* store);

// Opens an existing key; empty when it is missing or the path is malformed.
std::optional<RegistryKey> OpenKey(std::string_view path, RegistryStore& store = Registry());
// Opens a key, creating it and its parents when missing.
std::optional<RegistryKey> CreateKey(std::string_view path, RegistryStore& store = Registry());

}  // namespace q72::platform
