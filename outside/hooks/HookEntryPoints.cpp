// The library's three entry points, looked up by name by the program that loads it.

#include <cstdint>

#include "common/MessageCatalogue.h"
#include "outside/hooks/KeyHook.h"
#include "platform/Messages.h"

namespace q72::platform {
// The loading program's own message service: the hook must post into the
// program's window table, not into a copy of its own. Weak, so that a program
// that does not export it loads the library and simply gets no key events.
[[gnu::weak]] bool PostMessage(WindowHandle window, MessageId id, WParam w, LParam l);
}  // namespace q72::platform

namespace {

bool PostHookKey(std::uint64_t window, std::uint8_t virtualKey, std::uint32_t flags)
{
    if (&q72::platform::PostMessage == nullptr) return false;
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
