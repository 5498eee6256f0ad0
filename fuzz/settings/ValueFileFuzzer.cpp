#include "settings/assign/MacroFile.h"
#include "settings/profiles/ProfileFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// Loads arbitrary bytes as a profile file and as a macro file. Whatever was
// imported must be written and read back to the same values, and lighting
// must be in the ranges the pages index tables with.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace q72;
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("q72-value-file-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    {
        std::ofstream input(folder / "input.xml", std::ios::binary | std::ios::trunc);
        input.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }

    KeyRecord record = DefaultKeyRecord(0);
    if (ImportMacroFile(folder / "input.xml", record)) {
        KeyRecord again{};
        if (!ExportMacroFile(folder / "macro.xml", record) || !ImportMacroFile(folder / "macro.xml", again))
            std::abort();
        if (std::memcmp(&record, &again, sizeof(KeyRecord)) != 0) std::abort();
    }

    if (const auto profile = ImportProfileFile(folder / "input.xml")) {
        for (const ModeLighting& lighting : profile->Lighting)
            if (lighting.PulseSpeed < 0 || lighting.PulseSpeed > 10 || lighting.LedMode < 0 || lighting.LedMode > 2)
                std::abort();
        if (!ExportProfileFile(folder / "profile.xml", profile->Lighting, *profile->Image)) std::abort();
        const auto again = ImportProfileFile(folder / "profile.xml");
        if (!again || std::memcmp(again->Image.get(), profile->Image.get(), sizeof(ProfileImage)) != 0 ||
            std::memcmp(again->Lighting.data(), profile->Lighting.data(), sizeof(ProfileLighting)) != 0)
            std::abort();
    }
    return 0;
}
