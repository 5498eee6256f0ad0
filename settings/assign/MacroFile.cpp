#include "settings/assign/MacroFile.h"

#include "settings/profiles/KeyRecordElements.h"

#include <string_view>

namespace q72 {
namespace {

constexpr std::u16string_view Root = u"GKEYINFO";
constexpr std::u16string_view Marker = u"DravoGKey";

}  // namespace

CXmlDocument BuildMacroDocument(const KeyRecord& record)
{
    CXmlDocument document = StartValueFile(Root, Marker);
    AppendKeyRecordElements(document, u"", record);
    return document;
}

bool ExportMacroFile(const std::filesystem::path& path, const KeyRecord& record)
{
    return BuildMacroDocument(record).SaveFile(path);
}

bool ReadMacroDocument(CXmlDocument& document, KeyRecord& record)
{
    const auto valueOf = OpenValueFile(document, Root, Marker);
    if (!valueOf) return false;
    ReadKeyRecordElements(*valueOf, u"", record);
    return true;
}

bool ImportMacroFile(const std::filesystem::path& path, KeyRecord& record)
{
    CXmlDocument document;
    return document.LoadFile(path) && ReadMacroDocument(document, record);
}

}  // namespace q72
