// What the Manage-profile page costs to rebuild its list of 50 profiles (the most
// it keeps), as it does after every change: on the real page host, a registry store
// of files and a headless display.
#include "common/MessageCatalogue.h"
#include "common/PlugInEntryPoints.h"
#include "common/RegistryNames.h"
#include "common/SettingsStore.h"
#include "common/SharedSettings.h"
#include "common/Utf16.h"
#include "platform/Registry.h"
#include "platform/posix/FileRegistry.h"
#include "platform/ui/MessagePump.h"
#include "platform/ui/TopLevelWindow.h"
#include "platform/ui/headless/HeadlessDisplay.h"
#include "settings/frame/plugin/CPageInfo.h"
#include "settings/profiles/CManageProfile.h"
#include "settings/profiles/ProfileOperations.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace q72 {
namespace {

class ShownPage {
public:
    explicit ShownPage(bool keyboardPresent)
        : folder_(std::filesystem::temp_directory_path() / ("q72-manage-profile-bench-" + std::to_string(getpid()))),
          store_(folder_)
    {
        platform::SetRegistry(&store_);
        ui::Display::SetCurrent(std::make_unique<ui::HeadlessDisplay>(ui::Size{1000, 700}));
        platform::CreateKey(MachineSettingsKey)->SetString(RegistryValues::Path, Utf8ToUtf16(Q72_INSTALL_FOLDER));
        auto settings = std::make_unique<SharedSettings>();
        LoadSettings(*settings, u"Profile");
        while (ProfilesInUse(settings->Directory) < MaximumProfiles) CreateProfile(settings->Directory, u"Profile");
        SaveSettings(*settings);

        host_.CreateTopLevel({0, 0, 884, 609}, "", "BenchHost", ui::SurfaceKind::Normal, {}, true);
        PageHostServices services;
        services.Store = &store_;
        services.CreatePage = [](PageKind kind, PageHost& host) -> std::unique_ptr<SettingsPage> {
            if (kind != PageKind::ManageProfile) return nullptr;
            return std::make_unique<CManageProfile>(host);
        };
        pageHost_ = std::make_unique<CPageInfo>(state_, services);
        pageHost_->Initialise(host_.Handle());
        pageHost_->ProcessFunction(message::DevicePresence, keyboardPresent ? 1 : 0, PresenceTag);
        pageHost_->ProcessFunction(plugin_command::ShowPage, static_cast<std::int32_t>(PageKind::ManageProfile), 0);
        ui::PumpMessages();
        host_.Paint();
    }
    ~ShownPage()
    {
        pageHost_.reset();
        host_.Destroy();
        ui::Display::SetCurrent(nullptr);
        platform::SetRegistry(nullptr);
        std::filesystem::remove_all(folder_);
    }

    SettingsPage* Page() { return pageHost_->Page(PageKind::ManageProfile); }
    void Paint() { host_.Paint(); }

private:
    std::filesystem::path folder_;
    platform::FileRegistry store_;
    PlugInState state_;
    ui::TopLevelWindow host_;
    std::unique_ptr<CPageInfo> pageHost_;
};

// The list refilled from the directory and every button brought in line, then the
// window painted. With the keyboard present the page also reads the current
// profile's stored image to see whether it fits the keyboard's memory.
void RebuildListOf50Profiles(benchmark::State& state)
{
    ShownPage shown(state.range(0) != 0);
    SettingsPage* page = shown.Page();
    if (!page) return state.SkipWithError("the page was not made");
    for (auto _ : state) {
        page->Refresh();
        shown.Paint();
    }
}
BENCHMARK(RebuildListOf50Profiles)->ArgName("keyboard")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace q72

BENCHMARK_MAIN();
