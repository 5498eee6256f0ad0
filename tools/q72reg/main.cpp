#include "platform/Registry.h"
#include "tools/q72reg/Q72Reg.h"

#include <iostream>

int main(int argc, char** argv)
{
    // Raw values pass through standard input and output unchanged.
    std::ios::sync_with_stdio(true);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return q72::RunQ72Reg(args, q72::platform::Registry(), std::cin, std::cout, std::cerr);
}
