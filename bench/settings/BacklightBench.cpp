// What the Backlight page costs while the user watches it: one step of the key
// cap's effect animation with its repaint (the animation ticks every 100 ms), and
// one step of dragging a colour slider, which saves the settings, tells the device
// host and repaints. The page runs in the real page host on a headless display,
// with the build's data files and a registry store in files, as users have it.

#include "bench/support/ShownPageHost.h"
#include "common/MessageCatalogue.h"
#include "platform/test/TestClock.h"
#include "settings/backlight/CBackLight.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace q72 {
namespace {

// The Backlight page shown in its page host, mode 1 pulsing at the fastest speed.
class ShownBacklightPage {
public:
    ShownBacklightPage()
        : shown_(
              PageKind::Backlight, [](PageHost& host) { return std::make_unique<CBackLight>(host); },
              [](SharedSettings& settings) {
                  settings.Directory.Entries[0].ModeLighting[0] = ModeLighting{0x3080FF, 0, 0, 1, 1, 10};
              }),
          page_(dynamic_cast<CBackLight*>(shown_.Page()))
    {}

    CBackLight* Page() { return page_; }
    ui::HeadlessDisplay& Screen() { return shown_.Screen(); }
    platform::TestClock& Clock() { return clock_; }
    int Reloads() const
    {
        return shown_.DeviceHost().Received(message::ApplyBacklight) +
               shown_.DeviceHost().Received(message::ReloadSettings);
    }
    void Settle() { shown_.Settle(); }

private:
    // The page's animation timer runs on this clock, so it is in place before the page.
    platform::TestClock clock_{0};
    platform::ScopedClock useClock_{clock_};
    bench::ShownPageHost shown_;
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
