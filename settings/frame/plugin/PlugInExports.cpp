// The three exports of the settings plug-in. Everything of the plug-in runs
// behind them on the host application's user-interface thread; nothing leaves
// them as an exception.

#include "common/FirmwareVersion.h"
#include "common/MessageCatalogue.h"
#include "common/PlugInEntryPoints.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "settings/device/CInfoDlg.h"
#include "settings/frame/plugin/CPageInfo.h"
#include "settings/frame/plugin/PageFactory.h"

#include <memory>

namespace q72 {
namespace {

// The settings outlive a teardown, as the pages' static buffers would; the next
// start reloads them.
PlugInState& State()
{
    static PlugInState state;
    return state;
}

struct PlugIn {
    std::unique_ptr<CPageInfo> pageHost;
    // Calls of ProcessFunction under way: a modal dialog inside one lets the host
    // application call again, and a teardown asked for then waits for it to return.
    int callDepth = 0;
    bool teardownPending = false;
};

PlugIn& ThePlugIn()
{
    static PlugIn plugIn;
    return plugIn;
}

PageHostServices SystemServices()
{
    PageHostServices services;
    services.Store = &platform::Registry();
    services.CreatePage = CreateSettingsPage;
    services.FirmwareVersion = [] { return ReadFirmwareVersion(); };
    services.ShowInformation = [](PageHost& host, platform::WindowHandle parent) {
        CInfoDlg(host.Files()).DoModal(parent);
    };
    services.HookLibrary = platform::ExecutableFolder().value_or(".") / platform::SharedLibraryFileName("Pellisk");
    return services;
}

void TearDown()
{
    PlugIn& plugIn = ThePlugIn();
    plugIn.teardownPending = false;
    plugIn.pageHost.reset();
}

}  // namespace
}  // namespace q72

extern "C" {

[[gnu::visibility("default")]] std::int32_t InitialPageInfo(std::uint64_t parentWindow) noexcept
{
    using namespace q72;
    try {
        PlugIn& plugIn = ThePlugIn();
        if (plugIn.pageHost) return 1;
        auto pageHost = std::make_unique<CPageInfo>(State(), SystemServices());
        if (!pageHost->Initialise(platform::WindowHandle(parentWindow))) return 0;
        plugIn.pageHost = std::move(pageHost);
        return 1;
    } catch (...) {
        return 0;
    }
}

[[gnu::visibility("default")]] std::int32_t ProcessFunction(std::uint32_t type, std::int32_t wparam,
                                                            std::int32_t lparam) noexcept
{
    using namespace q72;
    PlugIn& plugIn = ThePlugIn();
    const std::int32_t answer = type == message::ProbePlugIn ? static_cast<std::int32_t>(ProbeAnswer) : 1;
    if (!plugIn.pageHost) return answer;
    ++plugIn.callDepth;
    try {
        plugIn.pageHost->ProcessFunction(type, wparam, lparam);
    } catch (...) {
        // A command that failed half-way leaves the state as it got; the host
        // application is not told, as for any other failed step.
    }
    if (--plugIn.callDepth == 0 && plugIn.teardownPending) TearDown();
    return answer;
}

[[gnu::visibility("default")]] void UnIntialPageInfo() noexcept
{
    using namespace q72;
    PlugIn& plugIn = ThePlugIn();
    if (plugIn.callDepth > 0) {
        plugIn.teardownPending = true;
        return;
    }
    try {
        TearDown();
    } catch (...) {
    }
}
}
