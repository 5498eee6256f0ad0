#include "outside/hostapp/FamilyDevices.h"

#include "common/RegistryNames.h"
#include "common/Utf16.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

namespace q72 {

std::optional<FamilyDevice> FindFamilyDevice(std::size_t index, platform::RegistryStore& store)
{
    const auto family = platform::OpenKey(MachineFamilyKey, store);
    if (!family) return std::nullopt;
    const auto names = family->SubkeyNames();
    if (index >= names.size()) return std::nullopt;
    const auto device = family->OpenSubkey(names[index]);
    if (!device) return std::nullopt;
    const auto dll = device->ReadString(RegistryValues::Dll);
    const auto folder = device->ReadString(RegistryValues::Path);
    if (!dll || dll->empty() || !folder || folder->empty()) return std::nullopt;
    // The library is named, not placed: a name with a folder in it is not taken.
    if (dll->find_first_of(u"/\\") != std::u16string::npos) return std::nullopt;
    return FamilyDevice{names[index], device->ReadString(RegistryValues::Name).value_or(u""),
                        std::filesystem::path(Utf16ToUtf8(*folder)) /
                            platform::PlugInLibraryFileName(Utf16ToUtf8(*dll))};
}

}  // namespace q72
