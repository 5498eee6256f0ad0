// A stand-in for the key-hook library "Pellisk": it notes the calls of the
// plug-in, and the test reads them by loading the same library.

#include <cstdint>
#include <string>

namespace {
std::string calls;
}

extern "C" {

[[gnu::visibility("default")]] void installhook(std::uint64_t window)
{
    calls += "install " + std::to_string(window) + ";";
}
[[gnu::visibility("default")]] void removehook()
{
    calls += "remove;";
}
[[gnu::visibility("default")]] void SetHookStatus(int status)
{
    calls += "status " + std::to_string(status) + ";";
}
// Hands the calls so far over and forgets them.
[[gnu::visibility("default")]] const char* TakeHookCalls()
{
    static std::string taken;
    taken = std::move(calls);
    calls.clear();
    return taken.c_str();
}
}
