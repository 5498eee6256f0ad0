/*
 * Holds the install and skins folder paths and the two XML documents loaded at construction.
 * LoadText and LoadSkinEntry are plain section and key look-ups in those documents.
 */
#include "settings/frame/DataFiles.h"

#include "common/xml/XmlLookup.h"
#include "settings/frame/DataPath.h"
#include "settings/frame/DecimalText.h"

namespace q72 {

DataFiles::DataFiles(std::filesystem::path installFolder)
    : installFolder_(std::move(installFolder)), skinsFolder_(DataPath(installFolder_, {u"skins"}))
{
    // With an empty folder no document is loaded, and skinsFolder_ is empty as well because
    // DataPath returns empty.
    if (installFolder_.empty()) return;
    textDocument_.LoadFile(DataPath(installFolder_, {u"String.xml"}));
    skinDocument_.LoadFile(DataPath(installFolder_, {u"skin.xml"}));
}

std::filesystem::path DataFiles::TablePath() const
{
    return DataPath(installFolder_, {u"table.xml"});
}

std::filesystem::path DataFiles::SkinPicturePath(std::u16string_view name) const
{
    return DataPath(skinsFolder_, {name});
}

std::u16string DataFiles::LoadText(std::u16string_view section, std::u16string_view key)
{
    return LookUpSectionKey(textDocument_, section, key);
}

std::u16string DataFiles::LoadSkinEntry(std::u16string_view section, std::u16string_view element)
{
    return LookUpSectionKey(skinDocument_, section, element);
}

int DataFiles::SkinFontSize()
{
    // A FONT_SIZE of "14pt" reads as 14 and a missing entry as 0, before UsableFontHeight adjusts
    // the value.
    return UsableFontHeight(ReadLeadingInteger(LoadSkinEntry(u"GLOBAL", u"FONT_SIZE")));
}

}  // namespace q72
