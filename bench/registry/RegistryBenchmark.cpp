// One settings save and one settings load against the file store.
// Targets: a save under 50 ms, a load under 5 ms. Run with
//   registry_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
// and read the medians. The store lives in a fresh folder under $TMPDIR (or /tmp);
// set Q72_BENCH_FOLDER to measure on another file system, such as the one of
// ~/.config.
#include "common/ProfileDirectory.h"
#include "common/ProfileImage.h"
#include "common/RecordBytes.h"
#include "common/RegistryNames.h"
#include "platform/Registry.h"
#include "platform/posix/FileRegistry.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace q72 {
namespace {

namespace fs = std::filesystem;
using platform::FileRegistry;

class StoreFolder {
public:
    StoreFolder()
    {
        const char* base = std::getenv("Q72_BENCH_FOLDER");
        std::string pattern = ((base && *base) ? fs::path(base) : fs::temp_directory_path()) / "q72-bench-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~StoreFolder()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

struct Settings {
    std::unique_ptr<ProfileDirectory> Directory = std::make_unique<ProfileDirectory>();
    std::unique_ptr<ProfileImage> Image = std::make_unique<ProfileImage>();
    std::uint32_t CurrentProfile = 0;
    std::uint32_t CurrentMode = 1;

    Settings()
    {
        *Directory = {};
        Directory->ProfileCount = 1;
        WriteTextField(Directory->Entries[0].ValueName, u"1");
        CreateDefaultImage(*Image);
    }
};

// The writes of the settings plug-in's save: the undo copies first, then the new
// state, as one batch.
void Save(platform::RegistryStore& store, const Settings& settings)
{
    using platform::RegistryType;
    const auto oldProfile = platform::DwordValueBytes(settings.CurrentProfile);
    const auto currentProfile = platform::DwordValueBytes(settings.CurrentProfile);
    const auto currentMode = platform::DwordValueBytes(settings.CurrentMode);
    const platform::RegistryWrite writes[] = {
        {RegistryValues::PreConfig, RegistryType::Binary, BytesOf(*settings.Directory)},
        {RegistryValues::OldProfile, RegistryType::Dword, oldProfile},
        {RegistryValues::PreGKeyInfo, RegistryType::Binary, BytesOf(*settings.Image)},
        {RegistryValues::Config, RegistryType::Binary, BytesOf(*settings.Directory)},
        {RegistryValues::CurrentProfile, RegistryType::Dword, currentProfile},
        {RegistryValues::CurrentMode, RegistryType::Dword, currentMode},
        {RegistryValues::FirstProfileImage, RegistryType::Binary, BytesOf(*settings.Image)},
    };
    platform::CreateKey(SettingsKey, store)->SetValues(writes);
}

// The same writes one value at a time, each waiting for the disk on its own.
void SaveOneByOne(platform::RegistryStore& store, const Settings& settings)
{
    auto key = platform::CreateKey(SettingsKey, store);
    key->SetBinary(RegistryValues::PreConfig, BytesOf(*settings.Directory));
    key->SetDword(RegistryValues::OldProfile, settings.CurrentProfile);
    key->SetBinary(RegistryValues::PreGKeyInfo, BytesOf(*settings.Image));
    key->SetBinary(RegistryValues::Config, BytesOf(*settings.Directory));
    key->SetDword(RegistryValues::CurrentProfile, settings.CurrentProfile);
    key->SetDword(RegistryValues::CurrentMode, settings.CurrentMode);
    key->SetBinary(RegistryValues::FirstProfileImage, BytesOf(*settings.Image));
}

// The reads of a settings load: the directory, the active profile and mode, and the
// active profile's image.
void Load(platform::RegistryStore& store, Settings& settings)
{
    const auto key = platform::OpenKey(SettingsKey, store);
    key->ReadInto(RegistryValues::Config, platform::RegistryType::Binary, WritableBytesOf(*settings.Directory));
    key->ReadDword(RegistryValues::CurrentProfile, settings.CurrentProfile);
    key->ReadDword(RegistryValues::CurrentMode, settings.CurrentMode);
    const auto& entry = settings.Directory->Entries[settings.CurrentProfile % ProfileEntryCapacity];
    key->ReadInto(ReadTextFieldUtf8(entry.ValueName), platform::RegistryType::Binary, WritableBytesOf(*settings.Image));
}

template <void (*SaveFunction)(platform::RegistryStore&, const Settings&)>
void SettingsSave(benchmark::State& state)
{
    StoreFolder folder;
    FileRegistry store(folder.Path());
    Settings settings;
    for (auto _ : state) {
        SaveFunction(store, settings);
        ++settings.CurrentMode %= 3;
    }
}
BENCHMARK(SettingsSave<Save>)->Name("SettingsSave")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SettingsSave<SaveOneByOne>)->Name("SettingsSaveOneByOne")->Unit(benchmark::kMillisecond)->UseRealTime();

void SettingsLoad(benchmark::State& state)
{
    StoreFolder folder;
    FileRegistry store(folder.Path());
    Settings settings;
    Save(store, settings);
    for (auto _ : state) {
        Load(store, settings);
        benchmark::DoNotOptimize(settings.Image->Records[2][17].RandomDelayTime);
    }
    if (settings.Directory->ProfileCount != 1 || settings.Image->Records[2][17].RandomDelayTime != 1000)
        state.SkipWithError("the load did not read back what was saved");
}
BENCHMARK(SettingsLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace q72

BENCHMARK_MAIN();
