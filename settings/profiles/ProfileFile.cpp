/*
 * Exports and imports a whole profile as an XML value file. For each mode it writes the six
 * lighting values, then every key record under "M<mode>_P<key>_" names, all under one root and
 * marker. Import opens the file and rejects it when the marker differs. It then reads each key
 * record and lighting value back by name into a heap-allocated image and a lighting table. Finally
 * it clamps any lighting value that cannot be shown.
 */
#include "settings/profiles/ProfileFile.h"

#include "settings/frame/DecimalText.h"
#include "settings/profiles/KeyRecordElements.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace q72 {
namespace {

constexpr std::u16string_view Root = u"PROFILEINFO";
constexpr std::u16string_view Marker = u"DravoProfile";

constexpr int32_t DefaultPulseSpeed = 6;
constexpr int32_t FastestPulseSpeed = 10;
constexpr int32_t LastLedMode = 2;
constexpr int32_t ColourBits = 0xFFFFFF;
// A profile file's text: 54 MacroInfo runs of 8160 digits and about 600 short elements,
// with room for long names.
constexpr std::size_t ProfileFileCharacters = 480 * 1024;

// The lighting fields in the file's order.
struct LightingField {
    std::u16string_view name;
    int32_t ModeLighting::*field;
};
// One table drives both writing and reading, so the names and their order match in both
// directions.
constexpr LightingField LightingFields[] = {
    {u"color", &ModeLighting::color}, {u"LedMode", &ModeLighting::LedMode}, {u"LightFX", &ModeLighting::LightFX},
    {u"PWM", &ModeLighting::PWM},     {u"Idle", &ModeLighting::Idle},       {u"PulseSpeed", &ModeLighting::PulseSpeed},
};

std::u16string ModePrefix(std::size_t mode)
{
    // Modes count from zero in element names: mode 0 gives "M0_".
    return u"M" + DecimalText(int64_t(mode)) + u"_";
}

std::u16string KeyPrefix(std::size_t mode, std::size_t key)
{
    // Keys also count from zero: mode 1, key 3 gives "M1_P3_".
    return ModePrefix(mode) + u"P" + DecimalText(int64_t(key)) + u"_";
}

void MakeShowable(ModeLighting& lighting)
{
    // Values out of range fall back to a default: a PulseSpeed of 12 becomes 6, and a LedMode of 3
    // becomes 0.
    if (lighting.PulseSpeed < 0 || lighting.PulseSpeed > FastestPulseSpeed) lighting.PulseSpeed = DefaultPulseSpeed;
    if (lighting.LedMode < 0 || lighting.LedMode > LastLedMode) lighting.LedMode = 0;
    // Only the low 24 bits are kept, so 0x01FF0000 becomes 0xFF0000.
    lighting.color &= ColourBits;
}

}  // namespace

CXmlDocument BuildProfileDocument(const ProfileLighting& lighting, const ProfileImage& image)
{
    CXmlDocument document = StartValueFile(Root, Marker);
    // The reserve avoids repeated growth while tens of thousands of characters are appended.
    document.Reserve(ProfileFileCharacters);
    for (std::size_t mode = 0; mode < ModeCount; ++mode) {
        // Within each mode, the lighting elements come before the key records, which is the order
        // of the file.
        for (const auto& [name, field] : LightingFields)
            document.AppendElement(ModePrefix(mode) + std::u16string(name), DecimalText(lighting[mode].*field));
        for (std::size_t key = 0; key < KeyCount; ++key)
            AppendKeyRecordElements(document, KeyPrefix(mode, key), image.Records[mode][key]);
    }
    return document;
}

bool ExportProfileFile(const std::filesystem::path& path, const ProfileLighting& lighting, const ProfileImage& image)
{
    return BuildProfileDocument(lighting, image).SaveFile(path);
}

std::optional<ProfileFileContents> ReadProfileDocument(CXmlDocument& document)
{
    const auto valueOf = OpenValueFile(document, Root, Marker);
    if (!valueOf) return std::nullopt;
    // The image is allocated on the heap; the lighting is value-initialised before being filled.
    ProfileFileContents contents{{}, std::make_unique<ProfileImage>()};
    for (std::size_t mode = 0; mode < ModeCount; ++mode) {
        // Values are looked up by name, so reading keys before lighting works even though the file
        // stores them the other way round.
        for (std::size_t key = 0; key < KeyCount; ++key)
            ReadKeyRecordElements(*valueOf, KeyPrefix(mode, key), contents.Image->Records[mode][key]);
        for (const auto& [name, field] : LightingFields)
            contents.Lighting[mode].*field = ReadLeadingInteger((*valueOf)(ModePrefix(mode) + std::u16string(name)));
        MakeShowable(contents.Lighting[mode]);
    }
    return contents;
}

std::optional<ProfileFileContents> ImportProfileFile(const std::filesystem::path& path)
{
    CXmlDocument document;
    // A file that cannot be loaded and a file with the wrong marker both give nothing, and the
    // caller cannot tell the two apart.
    if (!document.LoadFile(path)) return std::nullopt;
    return ReadProfileDocument(document);
}

}  // namespace q72
