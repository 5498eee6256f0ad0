#include "platform/Registry.h"
#include "platform/posix/FileRegistry.h"

namespace q72::platform {

RegistryStore& DefaultRegistry()
{
    static FileRegistry store(FileRegistry::RootFromEnvironment());
    return store;
}

}  // namespace q72::platform
