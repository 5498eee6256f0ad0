#pragma once

#include <filesystem>
#include <initializer_list>
#include <string_view>

namespace q72 {

// A file or folder below `folder`, its names joined with this platform's
// separator. Texts from the registry and the data files are UTF-16; a unit
// that is not valid UTF-16 becomes U+FFFD instead of failing. An empty folder
// (the plug-in is not installed) names no file: the result is empty.
std::filesystem::path DataPath(const std::filesystem::path& folder, std::initializer_list<std::u16string_view> names);

// A folder named by a UTF-16 text, such as the install folder's registry value.
std::filesystem::path PathFromText(std::u16string_view text);

}  // namespace q72
