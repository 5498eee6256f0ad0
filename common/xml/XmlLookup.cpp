#include "common/xml/XmlLookup.h"

#include "common/xml/CXmlDocument.h"

namespace q72 {

namespace {

// With `container` as the current element: its child `key`, else the child
// `key` of its first child that bears the container's own name.
std::u16string KeyBelow(CXmlDocument& document, std::u16string_view containerName, std::u16string_view key)
{
    if (document.FindChild(key)) return document.GetChildText();
    if (!document.FindChild(containerName) || !document.StepInto() || !document.FindChild(key)) return {};
    return document.GetChildText();
}

}  // namespace

std::u16string LookUpSectionKey(CXmlDocument& document, std::u16string_view section, std::u16string_view key)
{
    document.ResetPosition();
    if (!document.FindChild(section) || !document.StepInto()) return {};
    return KeyBelow(document, section, key);
}

std::u16string ReadXmlFileValue(const std::filesystem::path& path, std::u16string_view rootName,
                                std::u16string_view childName)
{
    CXmlDocument document;
    if (!document.LoadFile(path)) return {};
    return ReadXmlValue(document, rootName, childName);
}

std::u16string ReadXmlValue(CXmlDocument& document, std::u16string_view rootName, std::u16string_view childName)
{
    document.ResetPosition();
    if (!document.FindNext(rootName)) return {};
    return KeyBelow(document, rootName, childName);
}

}  // namespace q72
