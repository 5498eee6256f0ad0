// q72ctl: every user setting of the keyboard from the command line (q72ctl --help).
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "tools/q72ctl/Q72Ctl.h"

#include <iostream>

int main(int argc, char** argv)
{
    auto system = q72::CreateSystemLink();
    // String.xml and table.xml lie beside the programs, as in the install folder.
    q72::Q72CtlContext context{q72::platform::Registry(), *system, q72::platform::ExecutableFolder().value_or("."),
                               std::cout, std::cerr};
    return q72::RunQ72Ctl(std::vector<std::string>(argv + 1, argv + argc), context);
}
