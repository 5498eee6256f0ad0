// What the Assign-keys page costs the user: a click on a G-key until the page is
// painted again with that key's assignment, and a full save after a change (the
// settings written with their undo copy, the device host told with 1792). The page
// runs in the real page host on the headless display with the installed skin.
#include "common/MessageCatalogue.h"
#include "common/PlugInEntryPoints.h"
#include "common/RegistryNames.h"
#include "common/SettingsStore.h"
#include "common/Utf16.h"
#include "platform/MessageLoop.h"
#include "platform/Registry.h"
#include "platform/posix/FileRegistry.h"
#include "platform/ui/MessagePump.h"
#include "platform/ui/TopLevelWindow.h"
#include "platform/ui/headless/HeadlessDisplay.h"
#include "settings/assign/CAssignKeys.h"
#include "settings/frame/plugin/CPageInfo.h"
#include "tests/support/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace q72 {
namespace {

// The device host's window, counting the reloads it is asked for.
class DeviceHostCounter : public platform::Window {
public:
    DeviceHostCounter() { Create({"DeviceHostCounter", std::string(DeviceHostWindowName), {}, nullptr}); }
    int Reloads = 0;

protected:
    platform::LResult WindowProc(platform::MessageId id, platform::WParam w, platform::LParam l) override
    {
        if (id == message::ReloadSettings) ++Reloads;
        return id < platform::WM_USER ? DefaultWindowProc(id, w, l) : 0;
    }
};

void DeliverPosted()
{
    platform::Message message;
    while (platform::PeekMessage(message)) platform::DispatchMessage(message);
}

// One plug-in with the Assign-keys page shown, its settings in a registry store on
// disk as the user's are; every G-key of mode 1 holds a macro.
class ShownPage {
public:
    ShownPage()
    {
        auto display = std::make_unique<ui::HeadlessDisplay>(ui::Size{1000, 700});
        screen_ = display.get();
        ui::Display::SetCurrent(std::move(display));
        platform::SetRegistry(&store_);
        platform::CreateKey(MachineSettingsKey, store_)
            ->SetString(RegistryValues::Path, Utf8ToUtf16(Q72_INSTALL_FOLDER));
        auto settings = std::make_unique<SharedSettings>();
        LoadSettings(*settings, u"Profile", store_);
        for (std::size_t k = 0; k < KeyCount; ++k) {
            KeyRecord& record = settings->Image.Records[0][k];
            record.ButtonFunction = static_cast<std::uint8_t>(ButtonFunction::Macro);
            for (std::size_t i = 0; i < 40; ++i)
                record.MacroInfo[i] = MacroEvent{0x41, 0, static_cast<std::uint16_t>(i % 2 == 0 ? 1 : 0)};
        }
        SaveSettings(*settings, store_);
        host_.CreateTopLevel({0, 0, 884, 609}, "", "BenchHost", ui::SurfaceKind::Normal, {}, true);
        PageHostServices services;
        services.Store = &store_;
        services.CreatePage = [](PageKind kind, PageHost& host) -> std::unique_ptr<SettingsPage> {
            if (kind != PageKind::AssignKeys) return nullptr;
            return std::make_unique<CAssignKeys>(host);
        };
        pageHost_ = std::make_unique<CPageInfo>(state_, services);
        pageHost_->Initialise(host_.Handle());
        pageHost_->ProcessFunction(plugin_command::ShowPage, 0, 0);
        page_ = dynamic_cast<CAssignKeys*>(pageHost_->Page(PageKind::AssignKeys));
        Settle();
    }
    ~ShownPage()
    {
        pageHost_.reset();
        host_.Destroy();
        platform::SetRegistry(nullptr);
        ui::Display::SetCurrent(nullptr);
    }

    void Settle()
    {
        ui::PumpMessages();
        DeliverPosted();
        host_.Paint();
    }
    // A click on G-key `key` at its skin place.
    void ClickKey(int key)
    {
        const std::string element = "GKEY_" + std::to_string(key + 1);
        const ui::Rect r = pageHost_->Files().LoadParsedSkinEntry(u"ASSIGNKEYS", Utf8ToUtf16(element)).Rectangle();
        screen_->Click(page_->ClientToScreen({(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
        Settle();
    }
    CAssignKeys& Page() { return *page_; }
    PlugInState& State() { return state_; }
    DeviceHostCounter& DeviceHost() { return deviceHost_; }

private:
    ui::HeadlessDisplay* screen_ = nullptr;
    test::TemporaryFolder folder_{"q72-assign-bench"};
    platform::FileRegistry store_{folder_.Path()};
    PlugInState state_;
    DeviceHostCounter deviceHost_;
    ui::TopLevelWindow host_;
    std::unique_ptr<CPageInfo> pageHost_;
    CAssignKeys* page_ = nullptr;
};

void BM_SelectGKeyAndRepaint(benchmark::State& state)
{
    ShownPage shown;
    int key = 0;
    for (auto _ : state) {
        key = (key + 1) % static_cast<int>(KeyCount);
        shown.ClickKey(key);
    }
    if (shown.State().CurrentKeyIndex != key) state.SkipWithError("the click did not select the key");
    state.SetLabel(Q72_BUILD_TYPE);
}
BENCHMARK(BM_SelectGKeyAndRepaint)->Unit(benchmark::kMillisecond);

void BM_SaveAfterAChange(benchmark::State& state)
{
    ShownPage shown;
    KeyRecord& record = shown.State().Settings.Image.Records[0][0];
    std::uint16_t loops = 1;
    for (auto _ : state) {
        record.LoopNumber = ++loops;
        shown.Page().ApplyChange();
        DeliverPosted();
    }
    if (shown.DeviceHost().Reloads != static_cast<int>(state.iterations()))
        state.SkipWithError("a save without its 1792");
    state.SetLabel(Q72_BUILD_TYPE);
}
BENCHMARK(BM_SaveAfterAChange)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace q72

BENCHMARK_MAIN();
