// What the Backlight page costs while the user watches it: one step of the key
// cap's effect animation with its repaint (the animation ticks every 100 ms), and
// one step of dragging a colour slider, which saves the settings, tells the device
// host and repaints. The page runs in the real page host on a headless display,
// with the build's data files and a registry store in files, as users have it.

#include "common/MessageCatalogue.h"
#include "common/PlugInEntryPoints.h"
#include "common/RegistryNames.h"
#include "common/SettingsStore.h"
#include "common/Utf16.h"
#include "platform/MessageLoop.h"
#include "platform/Registry.h"
#include "platform/Window.h"
#include "platform/posix/FileRegistry.h"
#include "platform/test/TestClock.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessagePump.h"
#include "platform/ui/headless/HeadlessDisplay.h"
#include "settings/backlight/CBackLight.h"
#include "settings/frame/plugin/CPageInfo.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace q72 {
namespace {

// The device host's window, so that the page's reload requests really travel.
class DeviceHostWindow : public platform::Window {
public:
    DeviceHostWindow() { Create({"BenchDeviceHost", std::string(DeviceHostWindowName), {}, nullptr}); }
    int Reloads = 0;

protected:
    platform::LResult WindowProc(platform::MessageId id, platform::WParam w, platform::LParam l) override
    {
        if (id == message::ApplyBacklight || id == message::ReloadSettings) ++Reloads;
        return id < platform::WM_USER ? DefaultWindowProc(id, w, l) : 0;
    }
};

// The Backlight page shown in its page host, mode 1 pulsing at the fastest speed.
class ShownBacklightPage {
public:
    ShownBacklightPage()
        : folder_(std::filesystem::temp_directory_path() / ("q72-backlight-bench-" + std::to_string(getpid()))),
          store_(folder_)
    {
        auto display = std::make_unique<ui::HeadlessDisplay>(ui::Size{1000, 700});
        screen_ = display.get();
        ui::Display::SetCurrent(std::move(display));
        platform::SetRegistry(&store_);
        platform::CreateKey(MachineSettingsKey, store_)
            ->SetString(RegistryValues::Path, Utf8ToUtf16(Q72_INSTALL_FOLDER));
        SharedSettings settings;
        LoadSettings(settings, u"Profile", store_);
        settings.Directory.Entries[0].ModeLighting[0] = ModeLighting{0x3080FF, 0, 0, 1, 1, 10};
        SaveSettings(settings, store_);

        hostWindow_.CreateTopLevel({0, 0, 884, 609}, "", "BenchHost", ui::SurfaceKind::Normal, {}, true);
        PageHostServices services;
        services.Store = &store_;
        services.CreatePage = [](PageKind kind, PageHost& host) -> std::unique_ptr<SettingsPage> {
            if (kind != PageKind::Backlight) return nullptr;
            return std::make_unique<CBackLight>(host);
        };
        pageHost_ = std::make_unique<CPageInfo>(state_, services);
        if (!pageHost_->Initialise(hostWindow_.Handle())) return;
        pageHost_->ProcessFunction(plugin_command::ShowPage, static_cast<std::int32_t>(PageKind::Backlight), 0);
        page_ = dynamic_cast<CBackLight*>(pageHost_->Page(PageKind::Backlight));
        Settle();
    }
    ~ShownBacklightPage()
    {
        pageHost_.reset();
        hostWindow_.Destroy();
        platform::SetRegistry(nullptr);
        ui::Display::SetCurrent(nullptr);
        std::filesystem::remove_all(folder_);
    }

    CBackLight* Page() { return page_; }
    ui::HeadlessDisplay& Screen() { return *screen_; }
    platform::TestClock& Clock() { return clock_; }
    int Reloads() const { return deviceHost_.Reloads; }

    // Runs what the input or the clock started, then paints as the display would.
    void Settle()
    {
        ui::PumpMessages();
        platform::Message message;
        while (platform::PeekMessage(message)) platform::DispatchMessage(message);
        hostWindow_.Paint();
    }

private:
    platform::TestClock clock_{0};
    platform::ScopedClock useClock_{clock_};
    ui::HeadlessDisplay* screen_ = nullptr;
    std::filesystem::path folder_;
    platform::FileRegistry store_;
    PlugInState state_;
    DeviceHostWindow deviceHost_;
    ui::Dialog hostWindow_;
    std::unique_ptr<CPageInfo> pageHost_;
    CBackLight* page_ = nullptr;
};

void PreviewAnimationStep(benchmark::State& state)
{
    ShownBacklightPage shown;
    if (!shown.Page() || !shown.Page()->IsPreviewAnimating())
        return state.SkipWithError("the page does not show an animating preview");
    for (auto _ : state) {
        shown.Clock().Advance(PreviewAnimation::TickPeriod);
        shown.Settle();
    }
}
BENCHMARK(PreviewAnimationStep)->Unit(benchmark::kMicrosecond);

// The red slider's thumb dragged to the side and let go, back and forth: each
// drag picks another value, saves it and asks the device host to light the
// keyboard, then the page repaints.
void ColourSliderDragStep(benchmark::State& state)
{
    ShownBacklightPage shown;
    if (!shown.Page()) return state.SkipWithError("the page was not made");
    CPngHSlider& thumb = shown.Page()->Controls().ColourSliders()[0]->Thumb();
    const int before = shown.Reloads();
    int drags = 0;
    for (auto _ : state) {
        const ui::Rect area = thumb.ClientRect();
        const ui::Point grip = thumb.ClientToScreen({area.Width() / 2, area.Height() / 2});
        shown.Screen().Press(ui::MouseAction::LeftDown, grip);
        shown.Screen().MoveMouse({grip.x + (++drags % 2 == 0 ? 8 : -8), grip.y});
        shown.Screen().Press(ui::MouseAction::LeftUp, {grip.x + (drags % 2 == 0 ? 8 : -8), grip.y});
        shown.Settle();
    }
    if (shown.Reloads() - before < drags) state.SkipWithError("a drag did not reach the device host");
}
BENCHMARK(ColourSliderDragStep)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace q72

BENCHMARK_MAIN();
