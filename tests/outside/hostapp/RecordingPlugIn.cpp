// A stand-in settings plug-in with the three exports: it notes every call, and
// the test reads them by loading the same library.

#include <cstdint>
#include <string>

namespace {
std::string calls;
}

extern "C" {

[[gnu::visibility("default")]] std::int32_t InitialPageInfo(std::uint64_t parent)
{
    calls += "start " + std::to_string(parent) + ";";
    return 1;
}
[[gnu::visibility("default")]] std::int32_t ProcessFunction(std::uint32_t type, std::int32_t w, std::int32_t l)
{
    calls += std::to_string(type) + " " + std::to_string(w) + " " + std::to_string(l) + ";";
    return type == 1801 ? 7 : 1;
}
[[gnu::visibility("default")]] void UnIntialPageInfo()
{
    calls += "end;";
}
// Hands the calls so far over and forgets them.
[[gnu::visibility("default")]] const char* TakePlugInCalls()
{
    static std::string taken;
    taken = std::move(calls);
    calls.clear();
    return taken.c_str();
}
}
