#include "platform/ui/TopLevelWindow.h"
#include "platform/ui/controls/PushButton.h"
#include "platform/ui/headless/HeadlessDisplay.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace q72::ui {
namespace {

Bitmap StatePicture(std::uint8_t tint)
{
    Bitmap picture(840, 520);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            picture.SetPixel(x, y, Colour::Rgb(std::uint8_t(x / 4), std::uint8_t(y / 3 + tint), tint));
    return picture;
}

// A page draws its normal state picture as background, as the skinned pages do.
class Page : public Widget {
public:
    Bitmap Background;

protected:
    void OnEraseBackground(Canvas&) override {}
    void OnPaint(Canvas& canvas) override
    {
        canvas.Blit(Background, {0, 0});
        canvas.DrawText(u"Assign keys: G1 plays the macro \"Reload\" once", {20, 470, 600, 500}, title_, colours::White,
                        TextFormat::SingleLine | TextFormat::VerticalCentre | TextFormat::EndEllipsis);
    }

private:
    Font title_{u"Arial", 16, 700};
};

// A skinned button: its face is cut from the page's pictures, its caption drawn on top.
class ImageButton : public PushButton {
public:
    Bitmap Normal, Down;
    Font CaptionFont{u"Arial", 14, 500};

protected:
    void DrawButton(Canvas& canvas, const DrawState& state) override
    {
        canvas.Blit(state.Held ? Down : Normal, {0, 0});
        canvas.DrawText(Text(), ClientRect(), CaptionFont, colours::White,
                        TextFormat::Centre | TextFormat::VerticalCentre | TextFormat::SingleLine |
                            TextFormat::EndEllipsis);
    }
};

void RepaintPage(benchmark::State& state)
{
    Display::SetCurrent(std::make_unique<HeadlessDisplay>());
    {
        TopLevelWindow window;
        window.CreateTopLevel({0, 0, 840, 520}, "Page", "BenchPage", SurfaceKind::Normal, {}, true);
        Page page;
        page.Background = StatePicture(0);
        page.CreateChild(window, {0, 0, 840, 520}, 1);
        const Bitmap down = StatePicture(80);
        std::vector<std::unique_ptr<ImageButton>> buttons;
        for (int i = 0; i < 60; ++i) {
            const Rect rect = Rect::FromSize(20 + (i % 6) * 130, 20 + (i / 6) * 44, 120, 36);
            auto button = std::make_unique<ImageButton>();
            button->Normal = page.Background.Cut(rect);
            button->Down = down.Cut(rect);
            button->Create(page, rect, 100 + i, u"G" + std::u16string(1, char16_t(u'1' + i % 9)) + u" Macro");
            buttons.push_back(std::move(button));
        }
        window.Paint();
        for (auto _ : state) {
            window.Invalidate();
            window.Paint();
            benchmark::DoNotOptimize(window.BackBuffer().Pixels().data());
        }
        state.SetLabel("840x520, 60 image buttons with captions");
    }
    Display::SetCurrent(nullptr);
}
BENCHMARK(RepaintPage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace q72::ui
