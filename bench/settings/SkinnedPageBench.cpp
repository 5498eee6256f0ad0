// What a page costs to show: its skinned controls made from skin.xml and cut from
// the state pictures, then painted; and what one hover change costs to repaint.
#include "platform/ui/MessagePump.h"
#include "platform/ui/TopLevelWindow.h"
#include "platform/ui/headless/HeadlessDisplay.h"
#include "settings/controls/CColorBtn.h"
#include "settings/controls/CPngHSliderBar.h"
#include "settings/frame/SkinPictures.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace q72 {
namespace {

// A page or pane: its state pictures' base name, its skin.xml section, where it lies
// in the window and the controls it makes.
struct SkinnedPart {
    // The name LoadSkinStatePictures takes to find the part's normal, over, down and disabled
    // pictures.
    std::u16string Base;
    std::u16string Section;
    ui::Rect Placement;
    // skin.xml entry names, each made into a button; BTN_CAPS alone becomes a coloured key cap.
    std::vector<std::u16string> Controls;
    // skin.xml entry names, each made into a slider ranging from 0 to 255.
    std::vector<std::u16string> Sliders;
};

// Names from prefix1 to prefix followed by count, e.g. ("CY_", 3) gives CY_1, CY_2 and CY_3; a
// count below 1 gives an empty list.
std::vector<std::u16string> Numbered(const std::u16string& prefix, int count)
{
    std::vector<std::u16string> names;
    for (int i = 1; i <= count; ++i) {
        const std::string number = std::to_string(i);
        // The digits are ASCII, so widening each char to char16_t gives the same text.
        names.push_back(prefix + std::u16string(number.begin(), number.end()));
    }
    return names;
}

// The first list is taken by value, so appending to it leaves the caller's list as it was.
std::vector<std::u16string> Joined(std::vector<std::u16string> a, const std::vector<std::u16string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The Assign-keys page with its three option panes, as the page builds them all at once.
std::vector<SkinnedPart> AssignKeysPage()
{
    return {
        {u"Assign Keys",
         u"ASSIGNKEYS",
         {0, 0, 860, 520},
         Joined(Numbered(u"GKEY_", 18),
                {u"M1", u"M2", u"M3", u"MR", u"PROFILE", u"DELAY", u"PLAYBACK", u"ADVANCED", u"EDIT_MACRONAME",
                 u"TEXT_CURGKEY", u"BTN_OK", u"BTN_CANCEL", u"BTN_HWPLAYBACK", u"BTN_LIGHTUP", u"BTN_LIGHTDOWN",
                 u"BTN_LIGHTPERCENT", u"BTN_PREDEVICE", u"BTN_NEXTDEVICE"}),
         {}},
        {u"Playback Options",
         u"PLAYBACKOPTION",
         {485, 216, 825, 456},
         {u"PLAY1TIME", u"PLAYNTIME", u"PLAYUNTILRELEASE", u"PLAYCONTINUTE", u"EDIT_DEFINEN", u"TEXT_DEFINEN",
          u"EDIT_DELAYTIME"},
         {}},
        {u"Delay Options",
         u"DELAYOPTION",
         {485, 216, 825, 456},
         {u"DELAYTIME", u"ADDDELAY", u"IGNOREDELAY", u"DEFAULTDELAY", u"DEFAULTDELAYTIME", u"RANDOMDELAY",
          u"RANDOMDELAYTIME"},
         {}},
        {u"Advanced options",
         u"ADVANCEDOPTION",
         {485, 216, 825, 456},
         {u"BASIC", u"ADVANCED", u"ADDBASIC", u"ADDADVANCED"},
         {}},
    };
}

// The Backlight page: buttons, the colour key cap and five sliders.
std::vector<SkinnedPart> BacklightPage()
{
    return {{u"Assign",
             u"BACKLIGHT",
             {0, 0, 860, 520},
             Joined(Joined(Numbered(u"CY_", 10), Numbered(u"COLOR_", 8)),
                    {u"BTN_M1",           u"BTN_M2",        u"BTN_M3",         u"BTN_HWPLAYBACK", u"BTN_TRUE",
                     u"BTN_MAX",          u"BTN_RED",       u"BTN_GREEN",      u"BTN_BLUE",       u"BTN_LIGHTFX",
                     u"BTN_LIGHTFX_TEXT", u"BTN_PULSE",     u"BTN_PULSE_TEXT", u"BTN_CYCLE",      u"BTN_CYCLE_TEXT",
                     u"BTN_IDLE",         u"BTN_IDLE_TEXT", u"BR_1",           u"BR_2",           u"BR_3",
                     u"BTN_OK",           u"BTN_CANCEL",    u"BTN_CAPS"}),
             {u"RED", u"GREEN", u"BLUE", u"CYCLE", u"BRIGHT"}}};
}

// A page or pane window: draws its normal state picture under its controls.
class PartWindow : public ui::Widget {
public:
    ui::Bitmap Background;

protected:
    void OnEraseBackground(ui::Canvas&) override {}
    void OnPaint(ui::Canvas& canvas) override { canvas.Blit(Background, {0, 0}); }
};

struct BuiltPage {
    std::vector<std::unique_ptr<PartWindow>> Parts;
    std::vector<std::unique_ptr<ui::Widget>> Controls;
};

BuiltPage Build(DataFiles& files, ui::TopLevelWindow& window, const std::vector<SkinnedPart>& parts)
{
    BuiltPage page;
    // Each part window and each control takes the next id from 1000 on, so ids never repeat within
    // one build.
    int id = 1000;
    for (const SkinnedPart& part : parts) {
        // The page and its first pane show; the other panes wait hidden.
        const bool shown = page.Parts.size() < 2;
        SkinStatePictures pictures = LoadSkinStatePictures(
            files, part.Base, {SkinState::Normal, SkinState::Over, SkinState::Down, SkinState::Disable});
        auto& host = page.Parts.emplace_back(std::make_unique<PartWindow>());
        host->CreateChild(window, part.Placement, id++, shown);
        for (const auto& name : part.Controls) {
            const SkinEntry entry = files.LoadParsedSkinEntry(part.Section, name);
            std::unique_ptr<CBitmapBtn> button;
            // The key cap is a CColorBtn with Caps.bmp laid over it and an orange colour set, so
            // painting it costs its real blend.
            if (name == u"BTN_CAPS") {
                auto cap = std::make_unique<CColorBtn>();
                cap->SetOverlay(LoadSkinPicture(files, u"Caps.bmp"), {0, 0, 160, 160}, {0, 0});
                cap->SetColour(255, 128, 0);
                button = std::move(cap);
            } else {
                button = std::make_unique<CBitmapBtn>();
            }
            button->Create(*host, entry, id++);
            // Every control of a part is given the same four state pictures the part loaded,
            // together with its own skin entry.
            button->SetStateImages(pictures, entry);
            // The caption is the text after the first underscore: BTN_LIGHTFX_TEXT gives
            // LIGHTFX_TEXT and EDIT_MACRONAME gives MACRONAME; GKEY_, CY_ and COLOR_ names get
            // none.
            if (name.starts_with(u"BTN_") || name.starts_with(u"TEXT_") || name.starts_with(u"EDIT_"))
                button->SetCaption(name.substr(name.find(u'_') + 1));
            page.Controls.push_back(std::move(button));
        }
        for (const auto& name : part.Sliders) {
            const ui::Rect rect = files.LoadParsedSkinEntry(part.Section, name).Rectangle();
            auto slider = std::make_unique<CPngHSliderBar>();
            slider->Create(*host, rect, id++, LoadSkinPicture(files, u"s.png"));
            slider->SetRange(0, 255);
            slider->SetPosition(128);
            page.Controls.push_back(std::move(slider));
        }
        // The page keeps its normal picture to draw; the others were only cut from.
        host->Background = std::move(pictures[SkinState::Normal]);
    }
    return page;
}

// Counts buttons and sliders for the label: 54 for the Assign-keys page (36 on the page, 7, 7 and
// 4 in the panes) and 46 for Backlight (41 buttons and 5 sliders).
std::size_t ControlCount(const std::vector<SkinnedPart>& parts)
{
    std::size_t count = 0;
    for (const auto& part : parts) count += part.Controls.size() + part.Sliders.size();
    return count;
}

void CreateAndFirstPaint(benchmark::State& state, const std::vector<SkinnedPart>& parts, const char* what)
{
    // The display is cleared again after the loop, so the next benchmark sets up its own.
    ui::Display::SetCurrent(std::make_unique<ui::HeadlessDisplay>());
    // The plug-in loads its data files once, at start.
    DataFiles files{std::filesystem::path(Q72_INSTALL_FOLDER)};
    for (auto _ : state) {
        // The window and the page are made inside the loop and go out of scope at its end, so each
        // pass also pays for destroying them.
        ui::TopLevelWindow window;
        window.CreateTopLevel({0, 0, 860, 520}, "Page", "BenchPage", ui::SurfaceKind::Normal, {}, true);
        BuiltPage page = Build(files, window, parts);
        window.Paint();
        // Reading the back buffer after the paint keeps the painted pixels in use, so the paint is
        // part of the measured work.
        benchmark::DoNotOptimize(window.BackBuffer().Pixels().data());
    }
    state.SetLabel(std::string(what) + ", " + std::to_string(ControlCount(parts)) + " controls");
    ui::Display::SetCurrent(nullptr);
}

// Beside them: decoding the same state pictures and nothing else, what any page
// pays before its first control.
void StatePicturesOnly(benchmark::State& state, const std::vector<SkinnedPart>& parts, const char* what)
{
    DataFiles files{std::filesystem::path(Q72_INSTALL_FOLDER)};
    for (auto _ : state) {
        for (const SkinnedPart& part : parts) {
            // The pictures are dropped at once, so this time is decoding alone, with no control
            // made from them.
            benchmark::DoNotOptimize(LoadSkinStatePictures(
                files, part.Base, {SkinState::Normal, SkinState::Over, SkinState::Down, SkinState::Disable}));
        }
    }
    state.SetLabel(what);
}

void AssignKeysPageCreateAndFirstPaint(benchmark::State& state)
{
    CreateAndFirstPaint(state, AssignKeysPage(), "Assign keys page with its three panes");
}
BENCHMARK(AssignKeysPageCreateAndFirstPaint)->Unit(benchmark::kMillisecond);

void BacklightPageCreateAndFirstPaint(benchmark::State& state)
{
    CreateAndFirstPaint(state, BacklightPage(), "Backlight page");
}
BENCHMARK(BacklightPageCreateAndFirstPaint)->Unit(benchmark::kMillisecond);

void AssignKeysPagePicturesOnly(benchmark::State& state)
{
    // Four parts with four state pictures each make the 16.
    StatePicturesOnly(state, AssignKeysPage(), "the 16 pictures of the Assign keys page and its panes");
}
BENCHMARK(AssignKeysPagePicturesOnly)->Unit(benchmark::kMillisecond);

void BacklightPagePicturesOnly(benchmark::State& state)
{
    // One part with its four state pictures.
    StatePicturesOnly(state, BacklightPage(), "the 4 pictures of the Backlight page");
}
BENCHMARK(BacklightPagePicturesOnly)->Unit(benchmark::kMillisecond);

// The mouse goes from one G-key to its neighbour: one leaves its over face, the
// other takes it, and only that area is repainted.
void HoverChangeRepaint(benchmark::State& state)
{
    // A reference is kept before the display is handed over, so that its present count can still
    // be read.
    auto display = std::make_unique<ui::HeadlessDisplay>();
    ui::HeadlessDisplay& screen = *display;
    ui::Display::SetCurrent(std::move(display));
    {
        DataFiles files{std::filesystem::path(Q72_INSTALL_FOLDER)};
        ui::TopLevelWindow window;
        window.CreateTopLevel({0, 0, 860, 520}, "Page", "BenchPage", ui::SurfaceKind::Normal, {}, true);
        const auto parts = AssignKeysPage();
        BuiltPage page = Build(files, window, parts);
        // Messages from creating and showing the page are pumped here, so their repaints don't
        // count toward the loop's presents.
        ui::PumpMessages();
        const ui::Rect first = files.LoadParsedSkinEntry(u"ASSIGNKEYS", u"GKEY_1").Rectangle();
        const ui::Rect second = files.LoadParsedSkinEntry(u"ASSIGNKEYS", u"GKEY_2").Rectangle();
        // Five pixels in from the top left corner of each G-key, so the point lies inside the key.
        const ui::Point points[] = {{first.left + 5, first.top + 5}, {second.left + 5, second.top + 5}};
        int at = 0;
        const int presentsBefore = screen.PresentCount();
        for (auto _ : state) {
            // at ^= 1 flips between 1 and 0, so the first pass goes to G2, the next to G1, and on.
            screen.MoveMouse(points[at ^= 1]);
            ui::PumpMessages();
        }
        // Exactly one present per pass is expected; any other count means the change did not
        // repaint just once, and the figure is not reported.
        if (screen.PresentCount() - presentsBefore != static_cast<int>(state.iterations()))
            state.SkipWithError("a hover change did not repaint once");
        state.SetLabel("Assign keys page, G1 to G2 and back");
    }
    ui::Display::SetCurrent(nullptr);
}
BENCHMARK(HoverChangeRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace q72
BENCHMARK_MAIN();
