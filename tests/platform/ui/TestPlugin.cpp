// A stand-in plug-in: a shared library that builds a window of its own on the
// platform and UI libraries of the program that loads it, as the settings
// plug-in does inside the host application.

#include "platform/Messaging.h"
#include "platform/ui/TopLevelWindow.h"

#include <cstdint>
#include <memory>

#include "tests/platform/ui/TestPlugin.h"

namespace {

using namespace q72;

class PluginWindow : public ui::TopLevelWindow {
public:
    platform::WindowHandle Host;

protected:
    ui::LResult OnMessage(ui::MessageId id, ui::WParam w, ui::LParam) override
    {
        switch (id) {
        case test_plugin::Double: return static_cast<ui::LResult>(w * 2);
        case test_plugin::Ping: platform::PostMessage(Host, test_plugin::Pong, w + 1); return 0;
        default: return 0;
        }
    }
};

std::unique_ptr<PluginWindow> window;
platform::LResult hostAnswer = 0;

}  // namespace

extern "C" {

[[gnu::visibility("default")]] std::uint64_t CreatePluginWindow(std::uint64_t host)
{
    window = std::make_unique<PluginWindow>();
    window->Host = platform::WindowHandle(host);
    if (!window->CreateTopLevel({0, 0, 40, 30}, test_plugin::WindowName, "TestPluginWindow")) return 0;
    hostAnswer = platform::SendMessage(window->Host, test_plugin::Hello, window->Handle().Value());
    return window->Handle().Value();
}

[[gnu::visibility("default")]] std::int64_t PluginHostAnswer()
{
    return hostAnswer;
}

[[gnu::visibility("default")]] void DestroyPluginWindow()
{
    window.reset();
}
}
