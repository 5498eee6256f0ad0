#include "platform/ui/JpegCodec.h"
#include "platform/ui/Picture.h"

#include <benchmark/benchmark.h>

namespace q72::ui {
namespace {

// A page-sized picture with smooth areas and detail, like a skin's state picture.
Bitmap PagePicture()
{
    Bitmap page(840, 520);
    for (int y = 0; y < page.Height(); ++y)
        for (int x = 0; x < page.Width(); ++x) {
            const auto noise = static_cast<std::uint8_t>((x * 7919 + y * 104729) % 23);
            page.SetPixel(x, y,
                          Colour::Rgb(std::uint8_t(x / 4 + noise), std::uint8_t(y / 3), std::uint8_t((x ^ y) & 0x3F)));
        }
    return page;
}

void DecodePageJpeg(benchmark::State& state)
{
    const std::vector<std::uint8_t> file = EncodeJpeg(PagePicture(), 90);
    for (auto _ : state) {
        Bitmap decoded = DecodePicture(file);
        benchmark::DoNotOptimize(decoded.Pixels().data());
    }
    state.SetLabel("840x520, " + std::to_string(file.size() / 1024) + " KiB");
}
BENCHMARK(DecodePageJpeg)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace q72::ui
