#pragma once

#include "common/xml/CXmlDocument.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Geometry.h"

#include <filesystem>
#include <optional>
#include <string>

namespace q72::test {

// The install folder the build lays out beside the programs.
std::filesystem::path InstallFolder();
std::filesystem::path SkinsFolder();

// An entry as the plug-in reads it: the name before the first comma, then up to
// four integers, the last field dropped and the one before it kept as the extra.
struct ParsedEntry {
    std::string name;
    ui::Rect rect;
    std::string extra;
    bool toggled = false;
};
ParsedEntry ParseEntry(const std::string& text);

// Loaded once per test program.
CXmlDocument& SkinDocument();
CXmlDocument& TextDocument();

// Empty when the section or key is missing.
std::string Look(CXmlDocument& document, const std::string& section, const std::string& key);
std::optional<ui::Rect> EntryRect(const std::string& section, const std::string& key);

ui::Bitmap LoadSkinPicture(const std::string& file);

// Whether a person sees two equally sized pictures as different: enough pixels change
// by more than the noise of JPEG compression.
bool VisiblyDifferent(const ui::Bitmap& a, const ui::Bitmap& b);

}  // namespace q72::test
