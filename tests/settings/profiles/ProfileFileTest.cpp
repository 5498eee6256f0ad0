/*
 * Checks the XML profile file that ExportProfileFile writes and ImportProfileFile reads back.
 * Export writes a fixed header and then each lighting and key element on its own CR LF line, in a
 * fixed order. Import takes only a file whose root and Info text match exactly. It keeps elements
 * in any order, reads absent ones as zero and brings unsupported lighting values back into range.
 * The helpers build the default lighting and image and the exact declaration line that every file
 * starts with.
 */
#include "settings/profiles/ProfileFile.h"

#include "common/Utf16.h"
#include "settings/assign/MacroFile.h"
#include "tests/settings/profiles/ValueFiles.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace q72 {
namespace {

using test::Element;

ProfileLighting DefaultLighting()
{
    // One default mode lighting for each of the three modes.
    return {DefaultModeLighting(), DefaultModeLighting(), DefaultModeLighting()};
}

std::unique_ptr<ProfileImage> DefaultImage()
{
    auto image = std::make_unique<ProfileImage>();
    CreateDefaultImage(*image);
    return image;
}

std::string Declaration()
{
    // The exact first line every exported file must start with, ending in CR LF.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
}

TEST(ProfileFile, NewProfileIsWrittenOneElementPerLineInTheFilesOrder)
{
    test::TemporaryFolder folder;
    ASSERT_TRUE(ExportProfileFile(folder.File("p.xml"), DefaultLighting(), *DefaultImage()));
    const std::string bytes = test::ReadWholeFile(folder.File("p.xml"));
    bool allEnded = false;
    const auto lines = test::CrLfLines(bytes, allEnded);
    EXPECT_TRUE(allEnded);
    // The first LF sits right after a CR; CrLfLines with allEnded checks the same for every other
    // line.
    EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1) << "every line ends with CR LF";
    // Declaration, root tag, then Info and 3 modes × (6 lighting + 18 keys × 11 fields) = 612
    // elements, and the closing tag: 616 lines.
    ASSERT_EQ(lines.size(), 2u + 613u + 1u);
    EXPECT_EQ(lines[0] + "\r\n", Declaration()) << "no byte-order mark before it";
    EXPECT_EQ(lines[1], "<PROFILEINFO>");
    EXPECT_EQ(lines[2], "<Info>DravoProfile</Info>");
    EXPECT_EQ(lines.back(), "</PROFILEINFO>");

    std::size_t line = 3;
    for (int mode = 0; mode < 3; ++mode) {
        const std::string m = "M" + std::to_string(mode) + "_";
        for (const auto& [field, value] : std::vector<std::pair<std::string, std::string>>{{"color", "255"},
                                                                                           {"LedMode", "0"},
                                                                                           {"LightFX", "0"},
                                                                                           {"PWM", "0"},
                                                                                           {"Idle", "0"},
                                                                                           {"PulseSpeed", "6"}})
            EXPECT_EQ(lines[line++], Element(m + field, value));
        for (int key = 0; key < 18; ++key) {
            const std::string p = m + "P" + std::to_string(key) + "_";
            const std::vector<std::pair<std::string, std::string>> fields = {{"LoopType", "0"},
                                                                             {"ButtonFunction", "0"},
                                                                             {"ButtonID", std::to_string(key)},
                                                                             {"DefaultDelayTime", "50"},
                                                                             {"DelayType", "2"},
                                                                             {"FixMacroDelay", "50"},
                                                                             {"LaunchPath", ""},
                                                                             {"LoopNumber", "1"},
                                                                             {"MacroName", ""},
                                                                             {"RandomDelayTime", "1000"},
                                                                             {"MacroInfo", std::string(8160, '0')}};
            for (const auto& [field, value] : fields) ASSERT_EQ(lines[line++], Element(p + field, value)) << p + field;
        }
    }
    // Every line between the header and the closing tag was checked in order: 3 + 612 = 615, the
    // closing tag's index.
    EXPECT_EQ(line, lines.size() - 1);
}

TEST(ProfileFile, ExportThenImportGivesTheSameProfile)
{
    auto image = DefaultImage();
    KeyRecord& g5 = image->Records[1][4];
    g5.ButtonFunction = static_cast<uint8_t>(ButtonFunction::SingleKey);
    g5.MacroInfo[0] = {0x70, 0, 1};
    // The & and < in the name must be escaped on export and unescaped on import to compare equal.
    WriteTextField(g5.MacroName, u"F1 & <more>");
    KeyRecord& g18 = image->Records[2][17];
    g18.ButtonFunction = static_cast<uint8_t>(ButtonFunction::LaunchProgram);
    // A path with non-ASCII characters must survive the UTF-8 round trip unchanged.
    WriteTextField(g18.LaunchPath, u"/opt/Spiel – Ärger/run");
    g18.LoopType = 3;
    g18.LoopNumber = 40000;
    ProfileLighting lighting = DefaultLighting();
    // Fields in the order color, PWM, Idle, LightFX, LedMode, PulseSpeed; LedMode 2 and PulseSpeed
    // 10 lie within the values the import keeps.
    lighting[0] = {0x00FF8040, 3, 1, 1, 2, 10};
    lighting[2] = {0, 0, 0, 0, 1, 0};

    test::TemporaryFolder folder;
    ASSERT_TRUE(ExportProfileFile(folder.File("p.xml"), lighting, *image));
    const auto imported = ImportProfileFile(folder.File("p.xml"));
    ASSERT_TRUE(imported);
    for (std::size_t mode = 0; mode < ModeCount; ++mode) {
        EXPECT_EQ(std::memcmp(&imported->Lighting[mode], &lighting[mode], sizeof(ModeLighting)), 0) << mode;
        for (std::size_t key = 0; key < KeyCount; ++key) {
            KeyRecord expected = image->Records[mode][key];
            // The file has no InsertDelayTime element and import sets it to 50, so the expected
            // record must carry 50 too.
            expected.InsertDelayTime = 50;
            EXPECT_EQ(std::memcmp(&imported->Image->Records[mode][key], &expected, sizeof(KeyRecord)), 0)
                << "mode " << mode << " key " << key;
        }
    }
}

TEST(ProfileFile, OnlyAProfileFileIsImported)
{
    test::TemporaryFolder folder;
    ASSERT_TRUE(ExportMacroFile(folder.File("macro.xml"), DefaultKeyRecord(0)));
    EXPECT_FALSE(ImportProfileFile(folder.File("macro.xml")));
    EXPECT_FALSE(ImportProfileFile(folder.File("missing.xml")));
    EXPECT_FALSE(ImportProfileFile(
        folder.Write("case.xml", Declaration() + "<PROFILEINFO><Info>DRAVOPROFILE</Info></PROFILEINFO>")));
    EXPECT_FALSE(
        ImportProfileFile(folder.Write("root.xml", Declaration() + "<PROFILE><Info>DravoProfile</Info></PROFILE>")));
    EXPECT_FALSE(ImportProfileFile(folder.Write("bytes.xml", std::string("\0\xFF\xFE<", 4))));
}

TEST(ProfileFile, LightingThePagesCannotShowIsMadeSafe)
{
    const struct {
        const char* color;
        const char* ledMode;
        const char* pulseSpeed;
        const char* pwm;
        // color above 0xFFFFFF or negative comes out as 0xFFFFFF, LedMode outside 0 to 2 becomes
        // 0, PulseSpeed outside 0 to 10 or unreadable becomes 6, and PWM is kept as written.
        ModeLighting expected;  // color, PWM, Idle, LightFX, LedMode, PulseSpeed
    } cases[] = {
        {"255", "2", "10", "3", {255, 3, 0, 0, 2, 10}},          {"16777215", "0", "0", "0", {0xFFFFFF, 0, 0, 0, 0, 0}},
        {"33554431", "3", "11", "7", {0xFFFFFF, 7, 0, 0, 0, 6}}, {"-1", "-1", "-1", "-5", {0xFFFFFF, -5, 0, 0, 0, 6}},
        {"x", "", "99999999999", "", {0, 0, 0, 0, 0, 6}},
    };
    test::TemporaryFolder folder;
    for (const auto& c : cases) {
        const std::string text = Declaration() + "<PROFILEINFO>" + Element("Info", "DravoProfile") +
                                 Element("M1_color", c.color) + Element("M1_LedMode", c.ledMode) +
                                 Element("M1_PulseSpeed", c.pulseSpeed) + Element("M1_PWM", c.pwm) + "</PROFILEINFO>";
        const auto imported = ImportProfileFile(folder.Write("p.xml", text));
        ASSERT_TRUE(imported);
        EXPECT_EQ(std::memcmp(&imported->Lighting[1], &c.expected, sizeof(ModeLighting)), 0) << c.color;
        // A mode the file does not mention reads as all zero.
        EXPECT_EQ(imported->Lighting[0].PulseSpeed, 0);
        EXPECT_EQ(imported->Lighting[0].color, 0);
    }
}

TEST(ProfileFile, MissingKeyElementsReadAsZeroAndEmpty)
{
    test::TemporaryFolder folder;
    // The MacroInfo element comes before Info, so element order must not matter; the two MacroName
    // elements test duplicates.
    const std::string text = Declaration() + "<PROFILEINFO>" + Element("M0_P0_MacroInfo", "ff03e8") +
                             Element("Info", "DravoProfile") + Element("M2_P17_LoopType", "258") +
                             Element("M0_P0_MacroName", "first") + Element("M0_P0_MacroName", "second") +
                             "</PROFILEINFO>";
    const auto imported = ImportProfileFile(folder.Write("p.xml", text));
    ASSERT_TRUE(imported);
    const KeyRecord& first = imported->Image->Records[0][0];
    // Of two MacroName elements the first wins.
    EXPECT_EQ(ReadTextField(first.MacroName), u"first");
    EXPECT_EQ(first.MacroInfo[0].Code, 0xFF);
    EXPECT_EQ(first.MacroInfo[0].Value, 1000);
    EXPECT_EQ(EventCount(first), 1u);
    // 258 is stored in a byte as 258 − 256 = 2.
    EXPECT_EQ(imported->Image->Records[2][17].LoopType, 2);
    const KeyRecord& other = imported->Image->Records[1][3];
    EXPECT_EQ(other.ButtonID, 0);
    EXPECT_EQ(other.LoopNumber, 0);
    // Even for a key with no elements at all, InsertDelayTime is set to 50 while the other fields
    // read as zero.
    EXPECT_EQ(other.InsertDelayTime, 50);
    EXPECT_EQ(EventCount(other), 0u);
}

}  // namespace
}  // namespace q72
