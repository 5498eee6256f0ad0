#include "settings/frame/DataPath.h"

#include "common/Utf16.h"

namespace q72 {

std::filesystem::path DataPath(const std::filesystem::path& folder, std::initializer_list<std::u16string_view> names)
{
    if (folder.empty()) return {};
    std::filesystem::path path = folder;
    for (const auto name : names) path /= PathFromText(name);
    return path;
}

std::filesystem::path PathFromText(std::u16string_view text)
{
    // Through our own conversion: the library's would throw on an unpaired surrogate.
    return std::filesystem::path(Utf16ToUtf8(text));
}

}  // namespace q72
