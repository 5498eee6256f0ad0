#pragma once

#include "common/KeyRecord.h"
#include "common/xml/CXmlDocument.h"

#include <filesystem>

namespace q72 {

// The macro file's document: the declaration, then GKEYINFO with "Info"
// ("DravoGKey") and the key record's eleven values, one per line, lines ended by CR LF.
CXmlDocument BuildMacroDocument(const KeyRecord& record);
// False when the file cannot be written.
bool ExportMacroFile(const std::filesystem::path& path, const KeyRecord& record);

// Fills the record from a macro file, parsed once. False, with the record
// untouched, when it is not a macro file (unreadable, not XML, or its "Info"
// is not exactly "DravoGKey"). The ButtonID is the file's: the page puts the
// selected key's back.
bool ImportMacroFile(const std::filesystem::path& path, KeyRecord& record);
bool ReadMacroDocument(CXmlDocument& document, KeyRecord& record);

}  // namespace q72
