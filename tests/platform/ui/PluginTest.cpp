// A plug-in loaded into a program that already has a window shares the
// program's window table, queues, transport and UI state: its window is
// found, messaged and painted like the program's own.

#include "UiTestSupport.h"

#include "platform/Messaging.h"
#include "platform/SharedLibrary.h"
#include "tests/platform/ui/TestPlugin.h"
#include "tests/support/PrivateRuntime.h"

#include <algorithm>

namespace q72::ui::testing {
namespace {

using namespace platform;

// Registers the runtime as a global test environment; googletest owns the object, and the constant
// exists only so the registration runs during static initialization.
const auto* const runtime = ::testing::AddGlobalTestEnvironment(new test::PrivateRuntime);

// Keeps what the plug-in's messages carried, so the test can check that they reached this window.
class HostWindow : public TopLevelWindow {
public:
    WParam HelloFrom = 0;
    WParam PongValue = 0;

protected:
    LResult OnMessage(MessageId id, WParam w, LParam) override
    {
        switch (id) {
        // The plug-in keeps this 77 as the result of its send and reports it through
        // PluginHostAnswer.
        case test_plugin::Hello: HelloFrom = w; return 77;
        case test_plugin::Pong: PongValue = w; return 0;
        default: return 0;
        }
    }
};

TEST_F(HeadlessTest, APlugInWindowLivesInTheProgramsOwnWindowTable)
{
    HostWindow host;
    ASSERT_TRUE(host.CreateTopLevel({0, 0, 100, 80}, "PluginHost", "TestHost"));
    auto plugin = SharedLibrary::Load(TEST_PLUGIN);
    ASSERT_TRUE(plugin);
    // The three exports are looked up with their signatures; all three must resolve before any is
    // called.
    auto create = plugin->EntryPoint<std::uint64_t(std::uint64_t)>("CreatePluginWindow");
    auto answer = plugin->EntryPoint<std::int64_t()>("PluginHostAnswer");
    auto destroy = plugin->EntryPoint<void()>("DestroyPluginWindow");
    ASSERT_TRUE(create && answer && destroy);

    // The host handle crosses as an integer; the plug-in returns its own window's handle, or 0 if
    // it could not create the window.
    const WindowHandle window(create(host.Handle().Value()));
    ASSERT_TRUE(window);
    // The plug-in sends Hello while creating its window, so HelloFrom is set by the time create
    // returns.
    EXPECT_EQ(host.HelloFrom, window.Value()) << "the plug-in's send reached the program's window";
    EXPECT_EQ(answer(), 77);

    EXPECT_EQ(FindWindowByName(test_plugin::WindowName), window);
    const auto all = TopLevelWindow::All();
    EXPECT_NE(std::find(all.begin(), all.end(), WindowFromHandle(window)), all.end())
        << "one list of top-level windows for the program and the plug-in";
    EXPECT_EQ(SendMessage(window, test_plugin::Double, 21), 42);
    // The plug-in answers Ping by posting Pong with 9 + 1 back to the host, so one PumpMessages
    // must deliver both messages.
    ASSERT_TRUE(PostMessage(window, test_plugin::Ping, 9));
    PumpMessages();
    EXPECT_EQ(host.PongValue, 10u);

    // Resetting the plug-in's window object destroys the window, so its handle stops being valid.
    destroy();
    EXPECT_FALSE(IsWindow(window));
}

}  // namespace
}  // namespace q72::ui::testing
