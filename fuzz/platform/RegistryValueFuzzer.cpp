// A value file as another program, a damaged disk or a hand edit may leave it:
// the store reads it whole or as missing, never past the largest value, and
// what it reads comes back unchanged when written again.
#include "platform/Registry.h"
#include "platform/posix/FileRegistry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace q72::platform;

fs::path Folder()
{
    static const fs::path folder = [] {
        fs::path root = fs::temp_directory_path() / ("q72-registry-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(root / "HKCU" / "Fuzz");
        return root;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FileRegistry store(Folder());
    const auto key = RegistryKeyPath::Parse("HKCU\\Fuzz");
    std::ofstream(Folder() / "HKCU" / "Fuzz" / "v.value", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Asked for in another case too: the store then looks through the folder.
    for (const char* name : {"v", "V"}) {
        const auto value = store.QueryValue(*key, name);
        if (!value) {
            continue;
        }
        if (value->Data.size() + 8 != size) {
            __builtin_trap();
        }
        if (!store.SetValue(*key, "copy", value->Type, value->Data)) {
            __builtin_trap();
        }
        const auto copy = store.QueryValue(*key, "COPY");
        if (!copy || copy->Type != value->Type || copy->Data != value->Data) {
            __builtin_trap();
        }
    }
    store.ValueNames(*key);
    return 0;
}
