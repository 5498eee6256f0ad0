// skingen: renders the skin of the settings pages from the description in data/skin.
//
//   skingen --out FOLDER [--review FOLDER] DESCRIPTION.skin...
//
// Writes FOLDER/skin.xml and FOLDER/skins/, and the review sheets when asked.
#include "tools/skingen/SkinDescription.h"
#include "tools/skingen/SkinGenerator.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: skingen --out FOLDER [--review FOLDER] DESCRIPTION.skin...\n");
    return 2;
}

int Report(const std::vector<std::string>& problems)
{
    for (const auto& problem : problems) std::fprintf(stderr, "skingen: %s\n", problem.c_str());
    return problems.empty() ? 0 : 1;
}

}  // namespace

// fontconfig keeps its configuration and caches for the life of the process; a
// sanitized build must not report them as our leaks.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

int main(int argc, char** argv)
{
    std::string out, review;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--out" || arg == "--review") && i + 1 < argc)
            (arg == "--out" ? out : review) = argv[++i];
        else if (arg.starts_with("--"))
            return Usage();
        else
            inputs.push_back(arg);
    }
    if (out.empty() || inputs.empty()) return Usage();

    q72::skingen::SkinDescriptionReader reader;
    for (const auto& input : inputs) reader.ReadFile(input);
    reader.Validate();
    if (Report(reader.Errors())) return 1;

    q72::skingen::SkinGenerator generator(reader.Description());
    if (Report(generator.CheckDrawable())) return 1;
    generator.Write(out, review);
    return Report(generator.Errors());
}
