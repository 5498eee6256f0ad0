// What the Assign-keys page costs the user: a click on a G-key until the page is
// painted again with that key's assignment, and a full save after a change (the
// settings written with their undo copy, the device host told with 1792). The page
// runs in the real page host on the headless display with the installed skin.
#include "bench/support/ShownPageHost.h"
#include "common/MessageCatalogue.h"
#include "common/Utf16.h"
#include "settings/assign/CAssignKeys.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace q72 {
namespace {

// The Assign-keys page shown; every G-key of mode 1 holds a macro.
class ShownPage {
public:
    ShownPage()
        : shown_(
              PageKind::AssignKeys, [](PageHost& host) { return std::make_unique<CAssignKeys>(host); },
              [](SharedSettings& settings) {
                  for (std::size_t k = 0; k < KeyCount; ++k) {
                      KeyRecord& record = settings.Image.Records[0][k];
                      record.ButtonFunction = static_cast<std::uint8_t>(ButtonFunction::Macro);
                      for (std::size_t i = 0; i < 40; ++i)
                          record.MacroInfo[i] = MacroEvent{0x41, 0, static_cast<std::uint16_t>(i % 2 == 0 ? 1 : 0)};
                  }
              }),
          page_(dynamic_cast<CAssignKeys*>(shown_.Page()))
    {}

    // A click on G-key `key` at its skin place.
    void ClickKey(int key)
    {
        const std::string element = "GKEY_" + std::to_string(key + 1);
        const ui::Rect r =
            shown_.PageInfo().Files().LoadParsedSkinEntry(u"ASSIGNKEYS", Utf8ToUtf16(element)).Rectangle();
        shown_.Screen().Click(page_->ClientToScreen({(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
        shown_.Settle();
    }
    // Null when the page was not made.
    CAssignKeys* Page() { return page_; }
    PlugInState& State() { return shown_.State(); }
    int Reloads() const { return shown_.DeviceHost().Received(message::ReloadSettings); }

private:
    bench::ShownPageHost shown_;
    CAssignKeys* page_ = nullptr;
};

void BM_SelectGKeyAndRepaint(benchmark::State& state)
{
    ShownPage shown;
    if (!shown.Page()) return state.SkipWithError("the page was not made");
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
    if (!shown.Page()) return state.SkipWithError("the page was not made");
    KeyRecord& record = shown.State().Settings.Image.Records[0][0];
    std::uint16_t loops = 1;
    for (auto _ : state) {
        record.LoopNumber = ++loops;
        shown.Page()->ApplyChange();
        bench::DeliverPosted();
    }
    if (shown.Reloads() != static_cast<int>(state.iterations())) state.SkipWithError("a save without its 1792");
    state.SetLabel(Q72_BUILD_TYPE);
}
BENCHMARK(BM_SaveAfterAChange)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace q72

BENCHMARK_MAIN();
