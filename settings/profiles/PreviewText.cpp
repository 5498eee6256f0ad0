#include "settings/profiles/PreviewText.h"

#include "common/xml/XmlDocumentFlags.h"
#include "common/xml/XmlFileCodec.h"
#include "common/xml/XmlResultLog.h"
#include "settings/frame/DecimalText.h"

namespace q72 {

namespace {

// The file name with its extension: what follows the last folder separator or
// a drive ("C:run.exe").
std::u16string_view FileNameOf(std::u16string_view path)
{
    // "C:\Games\run.exe" gives "run.exe"; the drive form on the next line handles "C:run.exe",
    // which has no separator.
    if (const auto separator = path.find_last_of(u"\\/"); separator != std::u16string_view::npos)
        return path.substr(separator + 1);
    if (path.size() >= 2 && path[1] == u':') return path.substr(2);
    return path;
}

std::u16string NameOr(std::u16string name, const std::u16string& standIn)
{
    return name.empty() ? standIn : name;
}

}  // namespace

PreviewTexts LoadPreviewTexts(DataFiles& files)
{
    return {
        files.LoadText(u"ManageProfile", u"None"),
        files.LoadText(u"FUNCTIONS", u"Macro"),
        files.LoadText(u"FUNCTIONS", u"Launch_Program"),
        files.LoadText(u"FUNCTIONS", u"SINGLE_KEY"),
    };
}

std::u16string KeyDescription(const KeyRecord& record, const PreviewTexts& texts)
{
    // The stored byte is cast straight to the enum; a value matching no case falls out of the
    // switch.
    switch (static_cast<ButtonFunction>(record.ButtonFunction)) {
    case ButtonFunction::Unassigned: return texts.None;
    case ButtonFunction::Macro: return NameOr(ReadTextField(record.MacroName), texts.Macro);
    case ButtonFunction::SingleKey: return NameOr(ReadTextField(record.MacroName), texts.SingleKey);
    case ButtonFunction::LaunchProgram: {
        const std::u16string path = ReadTextField(record.LaunchPath);
        return path.empty() ? texts.LaunchProgram : std::u16string(FileNameOf(path));
    }
    }
    // An unknown function is shown by its stored macro name, even when that name is empty.
    return ReadTextField(record.MacroName);
}

std::u16string ProfilePreviewText(std::u16string_view profileName, const ProfileImage& image, const PreviewTexts& texts)
{
    std::u16string text(profileName);
    text += u"\r\n";
    for (int mode = 0; mode < ModeCount; ++mode) {
        // Modes are numbered from one in the text: mode 0 is written as "M1".
        text += u"M" + DecimalText(mode + 1) + u"\r\n";
        for (std::size_t key = 0; key < KeyCount; ++key) {
            text += u"G" + DecimalText(static_cast<std::int64_t>(key) + 1) + u":\t" +
                    KeyDescription(image.Records[mode][key], texts) + u"\t";
            // The line ends after every odd index (G2, G4 and so on), so the eighteen keys take
            // nine lines per mode.
            if (key % 2 == 1) text += u"\r\n";
        }
        text += u"\r\n";
    }
    return text;
}

std::string ProfilePreviewFileBytes(std::u16string_view text)
{
    // Encoding messages are collected in this log and then discarded.
    XmlResultLog unused;
    return XmlFileCodec::Encode(text, Utf16LEByteOrderMark, unused);
}

}  // namespace q72
