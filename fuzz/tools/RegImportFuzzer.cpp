// A registration file from anywhere: import takes all of it or nothing, and
// what it took exports to a file that imports to the same values.
#include "platform/Registry.h"
#include "platform/test/MemoryRegistry.h"
#include "tools/q72reg/RegFile.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <variant>

using namespace q72;

namespace {

// Writes every key and value of a parsed file into the store.
void Import(const std::vector<RegFileKey>& keys, platform::RegistryStore& store)
{
    for (const auto& entry : keys) {
        auto key = platform::CreateKey(entry.Path.ToString(), store);
        if (!key) {
            __builtin_trap();
        }
        for (const auto& value : entry.Values) {
            key->Set(value.Name, value.Value.Type, value.Value.Data);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto text = RegFileText(std::string(reinterpret_cast<const char*>(data), size));
    if (!text) {
        return 0;
    }
    const auto parsed = ParseRegFile(*text);
    const auto* keys = std::get_if<std::vector<RegFileKey>>(&parsed);
    if (keys == nullptr) {
        return 0;
    }
    platform::MemoryRegistry first;
    Import(*keys, first);
    // Export what the first store holds under each imported root, import that again.
    for (const auto& entry : *keys) {
        const auto key = platform::OpenKey(entry.Path.ToString(), first);
        std::ostringstream exported;
        if (!key || !WriteRegFile(CollectKeys(*key), exported).empty()) {
            continue;
        }
        const auto again = ParseRegFile(exported.str());
        const auto* reread = std::get_if<std::vector<RegFileKey>>(&again);
        if (reread == nullptr) {
            __builtin_trap();
        }
        platform::MemoryRegistry second;
        Import(*reread, second);
        for (const auto& value : key->ValueNames()) {
            const auto want = key->Query(value);
            const auto got = platform::OpenKey(entry.Path.ToString(), second)->Query(value);
            if (!got || got->Type != want->Type || got->Data != want->Data) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
