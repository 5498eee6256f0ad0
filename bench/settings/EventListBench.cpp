// What showing a key costs in the Assign-keys page's event list when its macro
// is full: naming the 1360 events (table.xml read once), filling the rows and
// painting the list.
#include "common/KeyRecord.h"
#include "platform/KeyboardLayout.h"
#include "platform/ui/MessagePump.h"
#include "platform/ui/TopLevelWindow.h"
#include "platform/ui/headless/HeadlessDisplay.h"
#include "settings/assign/CListBoxEx.h"
#include "settings/assign/MacroList.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace q72 {
namespace {

// A macro as a recording fills it: key presses and releases of several keys with
// delays between them, up to the last entry.
KeyRecord FullMacro()
{
    KeyRecord record = DefaultKeyRecord(0);
    record.ButtonFunction = static_cast<std::uint8_t>(ButtonFunction::Macro);
    constexpr std::uint8_t keys[] = {'A', 'S', 'D', 0x20, 0x0D, 0x25, 0xA0, 0x70};
    for (std::size_t i = 0; i < MacroEventCapacity; ++i) {
        const std::uint8_t key = keys[(i / 4) % std::size(keys)];
        switch (i % 4) {
        case 0: record.MacroInfo[i] = {key, 0, 1}; break;
        case 2: record.MacroInfo[i] = {key, 0, 0}; break;
        default: record.MacroInfo[i] = {DelayEventCode, 0, static_cast<std::uint16_t>(20 + i % 300)}; break;
        }
    }
    return record;
}

void BM_ShowFullMacroInEventList(benchmark::State& state)
{
    ui::Display::SetCurrent(std::make_unique<ui::HeadlessDisplay>(ui::Size{1000, 700}));
    {
        DataFiles files{std::filesystem::path(Q72_INSTALL_FOLDER)};
        const auto layout = platform::CreateUsKeyboardLayout();
        const std::u16string delayWord = files.LoadText(u"AssignKeys", u"delay_Str");
        const KeyRecord record = FullMacro();
        ui::TopLevelWindow page;
        CListBoxEx list;
        page.CreateTopLevel({0, 0, 860, 520}, "Page", "BenchPage", ui::SurfaceKind::Normal, {}, true);
        list.Create(page, {230, 150, 455, 420}, 1, page.Handle(), delayWord);
        list.SetFont(ui::Font(u"", files.SkinFontSize()));
        for (auto _ : state) {
            EventNames names(files, *layout, delayWord);
            list.ShowRows(MacroRows(record, names));
            page.Paint();
            benchmark::DoNotOptimize(list.Count());
        }
        list.Destroy();
        page.Destroy();
        ui::PumpMessages();
    }
    ui::Display::SetCurrent(nullptr);
}
BENCHMARK(BM_ShowFullMacroInEventList)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace q72

BENCHMARK_MAIN();
