#pragma once
// What the profile preview shows for each G-key, and the text file that Print
// and Save write from the same descriptions.

#include "common/KeyRecord.h"
#include "common/ProfileImage.h"
#include "settings/frame/DataFiles.h"

#include <string>
#include <string_view>

namespace q72 {

// The String.xml texts that stand in for a key without a name of its own.
struct PreviewTexts {
    std::u16string None;           // ManageProfile/None: an unassigned key
    std::u16string Macro;          // FUNCTIONS/Macro
    std::u16string LaunchProgram;  // FUNCTIONS/Launch_Program
    std::u16string SingleKey;      // FUNCTIONS/SINGLE_KEY
};

PreviewTexts LoadPreviewTexts(DataFiles& files);

// A macro or single key by its name, a program by the file name of its path
// (Windows or POSIX separators), the stand-in text when the name or path is
// empty; a function the preview does not know by its name as stored.
std::u16string KeyDescription(const KeyRecord& record, const PreviewTexts& texts);

// The profile's name on the first line; then per mode "M1".."M3" on a line of
// its own, the eighteen keys two to a line as "G1:\t<description>\t", and an
// empty line. Lines end with CR LF.
std::u16string ProfilePreviewText(std::u16string_view profileName, const ProfileImage& image,
                                  const PreviewTexts& texts);

// The file's bytes: UTF-16LE after the byte-order mark FF FE.
std::string ProfilePreviewFileBytes(std::u16string_view text);

}  // namespace q72
