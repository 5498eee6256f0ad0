/*
 * Looks only at argv[1]: no argument runs the program, --help or -h prints the usage and exits 0,
 * anything else names the argument and exits 2.
 */
#include "common/ProgramHelp.h"

#include <cstdio>

namespace q72 {

std::optional<int> AnswerProgramArguments(int argc, const char* const* argv, std::string_view usage)
{
    if (argc <= 1) return std::nullopt;
    const std::string_view argument = argv[1];
    const bool help = argument == "--help" || argument == "-h";
    std::FILE* out = help ? stdout : stderr;
    if (!help) std::fprintf(out, "unknown argument \"%.*s\"\n", static_cast<int>(argument.size()), argument.data());
    std::fwrite(usage.data(), 1, usage.size(), out);
    return help ? 0 : 2;
}

}  // namespace q72
