#pragma once

#include "common/xml/CXmlDocument.h"
#include "settings/frame/SkinEntry.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace q72 {

// The plug-in's data files in its install folder: String.xml and skin.xml, kept
// loaded for the plug-in's life, and the places of table.xml and the pictures.
// A missing or unreadable file leaves its document empty, so every look-up in it
// gives an empty text. Look-ups move the documents' positions: one thread only.
class DataFiles {
public:
    // An empty install folder (not installed) finds no file.
    explicit DataFiles(std::filesystem::path installFolder);

    const std::filesystem::path& InstallFolder() const { return installFolder_; }
    const std::filesystem::path& SkinsFolder() const { return skinsFolder_; }
    std::filesystem::path TablePath() const;
    // A picture of the skins folder by its file name.
    std::filesystem::path SkinPicturePath(std::u16string_view name) const;

    CXmlDocument& TextDocument() { return textDocument_; }
    CXmlDocument& SkinDocument() { return skinDocument_; }

    // The text of String.xml's key in its section; empty when either is missing.
    std::u16string LoadText(std::u16string_view section, std::u16string_view key);
    // The same look-up in skin.xml.
    std::u16string LoadSkinEntry(std::u16string_view section, std::u16string_view element);
    SkinEntry LoadParsedSkinEntry(std::u16string_view section, std::u16string_view element)
    {
        return ParseSkinEntry(LoadSkinEntry(section, element));
    }

    // GLOBAL/FONT_SIZE: the font height of the macro list and the in-place
    // edits (see UsableFontHeight).
    int SkinFontSize();

private:
    std::filesystem::path installFolder_;
    std::filesystem::path skinsFolder_;
    CXmlDocument textDocument_;
    CXmlDocument skinDocument_;
};

}  // namespace q72
