/*
 * Builds the process-wide registry store on first call: a per-user file store rooted from the
 * environment, plus a machine-hive file store when a machine folder is found.
 */
#include "platform/MachineHiveRegistry.h"
#include "platform/Registry.h"
#include "platform/posix/FileRegistry.h"

namespace q72::platform {

RegistryStore& DefaultRegistry()
{
    static MachineHiveRegistry store = [] {
        auto machine = FileRegistry::MachineRootFromEnvironment(Q72_MACHINE_HIVE_FOLDER);
        return MachineHiveRegistry(std::make_unique<FileRegistry>(FileRegistry::RootFromEnvironment()),
                                   machine ? std::make_unique<FileRegistry>(*machine) : nullptr);
    }();
    return store;
}

}  // namespace q72::platform
