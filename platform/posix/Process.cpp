#include "platform/Process.h"

#include <unistd.h>

namespace q72::platform {

ProcessId CurrentProcessId()
{
    return static_cast<ProcessId>(getpid());
}

}  // namespace q72::platform
