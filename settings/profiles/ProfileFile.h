#pragma once

#include "common/ProfileDirectory.h"
#include "common/ProfileImage.h"
#include "common/xml/CXmlDocument.h"

#include <array>
#include <filesystem>
#include <memory>
#include <optional>

namespace q72 {

using ProfileLighting = std::array<ModeLighting, ModeCount>;

// A profile as its file carries it: the lighting of its modes and its image.
// The profile's name is not in the file; it is named after the file.
struct ProfileFileContents {
    ProfileLighting Lighting{};
    std::unique_ptr<ProfileImage> Image;  // 350784 bytes: kept off the stack
};

// The profile file's document: the declaration, then PROFILEINFO with "Info"
// ("DravoProfile") and 613 value elements, one per line, lines ended by CR LF.
CXmlDocument BuildProfileDocument(const ProfileLighting& lighting, const ProfileImage& image);
// False when the file cannot be written.
bool ExportProfileFile(const std::filesystem::path& path, const ProfileLighting& lighting, const ProfileImage& image);

// Reads a profile file, parsed once; nothing when it is not a profile file
// (unreadable, not XML, or its "Info" is not exactly "DravoProfile"). Missing
// elements read as 0 or empty. Lighting the pages and the device host cannot
// show is made safe: a PulseSpeed outside 0..10 becomes the default 6, a
// LedMode outside 0..2 becomes 0 (no effect) and a colour keeps its low 24 bits.
std::optional<ProfileFileContents> ImportProfileFile(const std::filesystem::path& path);
std::optional<ProfileFileContents> ReadProfileDocument(CXmlDocument& document);

}  // namespace q72
