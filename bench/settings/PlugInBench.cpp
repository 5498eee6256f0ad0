// The settings plug-in as the host application meets it: loaded with dlopen,
// started against the build's installed data files and a registry store of its
// own, on a headless display.

#include "bench/support/BareBaseline.h"
#include "common/MessageCatalogue.h"
#include "common/PlugInEntryPoints.h"
#include "common/RegistryNames.h"
#include "platform/Registry.h"
#include "platform/SharedLibrary.h"
#include "platform/posix/FileRegistry.h"
#include "platform/ui/MessagePump.h"
#include "platform/ui/TopLevelWindow.h"
#include "platform/ui/headless/HeadlessDisplay.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace q72 {
namespace {

class LoadedPlugIn {
public:
    LoadedPlugIn()
        : folder_(std::filesystem::temp_directory_path() / ("q72-plugin-bench-" + std::to_string(getpid()))),
          store_(folder_)
    {
        platform::SetRegistry(&store_);
        ui::Display::SetCurrent(std::make_unique<ui::HeadlessDisplay>(ui::Size{1000, 700}));
        platform::CreateKey(MachineSettingsKey)->SetString(RegistryValues::Path, Q72_INSTALL_FOLDER_TEXT);
        host_.CreateTopLevel({0, 0, 884, 609}, "", HostApplicationClassName);
        library_ = platform::SharedLibrary::Load(MORVANE_LIBRARY);
        if (!library_) return;
        Initial = library_->EntryPoint<InitialPageInfoEntry>(std::string(InitialPageInfoName));
        Process = library_->EntryPoint<ProcessFunctionEntry>(std::string(ProcessFunctionName));
        UnInitial = library_->EntryPoint<UnIntialPageInfoEntry>(std::string(UnIntialPageInfoName));
    }
    ~LoadedPlugIn()
    {
        host_.Destroy();
        library_.reset();
        ui::Display::SetCurrent(nullptr);
        platform::SetRegistry(nullptr);
        std::filesystem::remove_all(folder_);
    }

    bool Usable() const { return Initial && Process && UnInitial; }
    std::int32_t Start() { return Initial(host_.Handle().Value()); }

    InitialPageInfoEntry* Initial = nullptr;
    ProcessFunctionEntry* Process = nullptr;
    UnIntialPageInfoEntry* UnInitial = nullptr;

private:
    std::filesystem::path folder_;
    platform::FileRegistry store_;
    ui::TopLevelWindow host_;
    std::unique_ptr<platform::SharedLibrary> library_;
};

// Everything the host application waits for before its window shows the pages:
// the hidden window, the data files, the settings and the pages made at start.
// The stored settings exist (the first run is made before timing).
void InitialPageInfoCold(benchmark::State& state)
{
    LoadedPlugIn plugIn;
    if (!plugIn.Usable()) return state.SkipWithError("the plug-in library does not load");
    plugIn.Start();
    plugIn.UnInitial();
    for (auto _ : state) {
        benchmark::DoNotOptimize(plugIn.Start());
        state.PauseTiming();
        ui::PumpMessages();
        plugIn.UnInitial();
        state.ResumeTiming();
    }
}
BENCHMARK(InitialPageInfoCold)->Unit(benchmark::kMillisecond);

// A click on a tab: the page shown before is left and hidden, the asked one
// refreshed and shown (Assign keys rereads the current profile's image).
void PageSwitch(benchmark::State& state)
{
    LoadedPlugIn plugIn;
    if (!plugIn.Usable()) return state.SkipWithError("the plug-in library does not load");
    plugIn.Start();
    const auto page = static_cast<std::int32_t>(state.range(0));
    const std::int32_t other = page == 0 ? 2 : 0;
    plugIn.Process(plugin_command::ShowPage, page, 0);
    for (auto _ : state) {
        state.PauseTiming();
        plugIn.Process(plugin_command::ShowPage, other, 0);
        ui::PumpMessages();
        state.ResumeTiming();
        benchmark::DoNotOptimize(plugIn.Process(plugin_command::ShowPage, page, 0));
    }
    plugIn.UnInitial();
}
BENCHMARK(PageSwitch)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace q72

BENCHMARK_MAIN();
