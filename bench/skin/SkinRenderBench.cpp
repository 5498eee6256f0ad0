// Rendering the skin from its description, without writing the files.
#include "tools/skingen/AssetRenderer.h"
#include "tools/skingen/PictureRenderer.h"
#include "tools/skingen/SkinDescription.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// Every .skin file in the folder is read into the same reader, and its combined description is
// returned.
q72::skingen::SkinDescription ReadDescription()
{
    q72::skingen::SkinDescriptionReader reader;
    for (const auto& entry : std::filesystem::directory_iterator(Q72_SKIN_DESCRIPTION_FOLDER))
        if (entry.path().extension() == ".skin") reader.ReadFile(entry.path());
    return reader.Description();
}

void RenderWholeSkin(benchmark::State& state)
{
    const auto description = ReadDescription();
    for (auto _ : state) {
        for (const auto& picture : description.pictures)
            for (const auto& name : picture.states)
                benchmark::DoNotOptimize(q72::skingen::RenderPicture(picture, *q72::skingen::FaceStateFromName(name)));
        for (const auto& asset : description.assets) benchmark::DoNotOptimize(q72::skingen::RenderAsset(asset));
    }
}
BENCHMARK(RenderWholeSkin)->Unit(benchmark::kMillisecond);

void RenderAssignKeysPage(benchmark::State& state)
{
    const auto description = ReadDescription();
    // The page is looked up once before timing, so only its normal face is rendered in the loop.
    const auto* page = description.FindPicture("Assign Keys");
    for (auto _ : state) benchmark::DoNotOptimize(q72::skingen::RenderPicture(*page, q72::skingen::FaceState::Normal));
}
BENCHMARK(RenderAssignKeysPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
