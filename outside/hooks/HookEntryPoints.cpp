// The library's three entry points, looked up by name by the program that loads it.

#include <cstdint>

#include "common/MessageCatalogue.h"
#include "outside/hooks/KeyHook.h"
#include "platform/Messaging.h"

namespace {

bool PostHookKey(std::uint64_t window, std::uint8_t virtualKey, std::uint32_t flags)
{
    return q72::platform::PostMessage(q72::platform::WindowHandle(window), q72::message::HookKeyEvent, virtualKey,
                                      flags);
}

q72::KeyHook& Hook()
{
    static q72::KeyHook hook(PostHookKey);
    return hook;
}

}  // namespace

extern "C" {

[[gnu::visibility("default")]] void installhook(std::uint64_t window)
{
    Hook().Install(window);
}
[[gnu::visibility("default")]] void removehook()
{
    Hook().Remove();
}
[[gnu::visibility("default")]] void SetHookStatus(int status)
{
    Hook().SetStatus(status);
}
}
