/*
 * Measures the file work of the settings pages: looking up one key's display name, and writing and
 * reading a whole profile file and a single key's macro file, both filled to their largest. The
 * data files load from the install folder once per benchmark, outside the timed loop. Each file
 * benchmark uses a scratch path in the temporary folder and removes it after the loop. The import
 * benchmarks export their file once before timing, so only the read is measured.
 */
#include "platform/Paths.h"
#include "settings/assign/MacroFile.h"
#include "settings/frame/KeyNames.h"
#include "settings/profiles/ProfileFile.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace q72 {
namespace {

// A list of keys shows one name per row, each reading table.xml anew.
void KeyDisplayNameOfANamedKey(benchmark::State& state)
{
    DataFiles files{std::filesystem::path(Q72_INSTALL_FOLDER)};
    const auto layout = platform::CreateUsKeyboardLayout();
    for (auto _ : state) benchmark::DoNotOptimize(KeyDisplayName(files, *layout, 0x70));
}
BENCHMARK(KeyDisplayNameOfANamedKey)->Unit(benchmark::kMicrosecond);

// A profile whose every key holds a full macro: the largest file there is.
std::unique_ptr<ProfileImage> FullImage()
{
    auto image = std::make_unique<ProfileImage>();
    CreateDefaultImage(*image);
    for (auto& mode : image->Records)
        for (auto& record : mode)
            for (std::size_t j = 0; j < MacroEventCapacity; ++j) record.MacroInfo[j] = {0x41, 0, uint16_t(j % 2)};
    return image;
}

std::filesystem::path ScratchFile()
{
    // The process id in the name keeps two runs at once from sharing a file; the benchmarks of one
    // run take turns on the same path.
    return platform::TemporaryFolder() / ("q72-profile-bench-" + std::to_string(getpid()) + ".xml");
}

void ExportFullProfile(benchmark::State& state)
{
    const auto image = FullImage();
    const ProfileLighting lighting{DefaultModeLighting(), DefaultModeLighting(), DefaultModeLighting()};
    const auto path = ScratchFile();
    // Each pass writes the whole file again over the same path.
    for (auto _ : state) ExportProfileFile(path, lighting, *image);
    std::filesystem::remove(path);
}
BENCHMARK(ExportFullProfile)->Unit(benchmark::kMillisecond);

void ImportFullProfile(benchmark::State& state)
{
    const ProfileLighting lighting{DefaultModeLighting(), DefaultModeLighting(), DefaultModeLighting()};
    const auto path = ScratchFile();
    ExportProfileFile(path, lighting, *FullImage());
    for (auto _ : state) benchmark::DoNotOptimize(ImportProfileFile(path));
    // The exported file's size is reported next to the time, so the two can be read together.
    state.counters["file_kB"] = double(std::filesystem::file_size(path)) / 1024;
    std::filesystem::remove(path);
}
BENCHMARK(ImportFullProfile)->Unit(benchmark::kMillisecond);

// One key's file: the key menu's Export and Import.
void ExportKeyFile(benchmark::State& state)
{
    const auto image = FullImage();
    const auto path = ScratchFile();
    for (auto _ : state) ExportMacroFile(path, image->Records[0][0]);
    std::filesystem::remove(path);
}
BENCHMARK(ExportKeyFile)->Unit(benchmark::kMicrosecond);

void ImportKeyFile(benchmark::State& state)
{
    const auto image = FullImage();
    const auto path = ScratchFile();
    ExportMacroFile(path, image->Records[0][0]);
    // ImportMacroFile fills this one record on every pass, over what the pass before read.
    KeyRecord record{};
    for (auto _ : state) benchmark::DoNotOptimize(ImportMacroFile(path, record));
    std::filesystem::remove(path);
}
BENCHMARK(ImportKeyFile)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace q72

BENCHMARK_MAIN();
