#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace q72 {

class CXmlDocument;

// The text of the first element `key` under the first element `section`
// under the root; when the section lacks the key, one section of the same
// name nested directly inside it is searched as well. Empty when either is
// missing. The position is reset first, so calls do not depend on each other.
std::u16string LookUpSectionKey(CXmlDocument& document, std::u16string_view section, std::u16string_view key);

// The text of the child element under the root element of that name (or
// under an element of the root's name directly inside it); empty when any
// step fails. For many values of one file, parsing it once and asking this
// gives what ReadXmlFileValue gives for each.
std::u16string ReadXmlValue(CXmlDocument& document, std::u16string_view rootName, std::u16string_view childName);

// ReadXmlValue on a fresh document loaded from the file.
std::u16string ReadXmlFileValue(const std::filesystem::path& path, std::u16string_view rootName,
                                std::u16string_view childName);

}  // namespace q72
