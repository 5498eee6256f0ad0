#pragma once
// The command line of the programs that take no arguments: --help prints what
// the program is, anything else is refused, so that a mistyped option never
// starts a resident program by surprise.

#include <optional>
#include <string_view>

namespace q72 {

// The exit status when the program must end at once: 0 after --help, 2 for any
// other argument (with the usage on standard error); nothing when it should run.
std::optional<int> AnswerProgramArguments(int argc, const char* const* argv, std::string_view usage);

}  // namespace q72
