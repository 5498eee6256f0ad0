/*
 * Checks how a key record travels through its XML macro file. ExportMacroFile writes the record as
 * text with a fixed element order, CR LF line ends and the event array as one hex run.
 * ImportMacroFile reads such a file back into a record, and the tests show it leaves the record
 * untouched whenever the root or the marker text does not match exactly. Records are compared with
 * memcmp, so padding and events after the end marker count as much as the named fields. Each test
 * writes only inside its own TemporaryFolder.
 */
#include "settings/assign/MacroFile.h"

#include "common/KeyRecord.h"
#include "tests/settings/profiles/ValueFiles.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace q72 {
namespace {

using test::Element;

// Compares the whole record as raw bytes, so a field the import skips, or events kept after the
// end marker, make two records unequal even when their named fields agree.
bool SameBytes(const KeyRecord& a, const KeyRecord& b)
{
    return std::memcmp(&a, &b, sizeof(KeyRecord)) == 0;
}

TEST(MacroFile, DefaultKeyIsWrittenByteForByte)
{
    test::TemporaryFolder folder;
    ASSERT_TRUE(ExportMacroFile(folder.File("g1.xml"), DefaultKeyRecord(0)));
    // Every element sits on its own CR LF line, and empty text fields are written as self-closing
    // elements. The 8160 zeros are 1360 events at six hex digits each, the same width as the
    // "410001" event in the later test.
    const std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                 "<GKEYINFO>\r\n"
                                 "<Info>DravoGKey</Info>\r\n"
                                 "<LoopType>0</LoopType>\r\n"
                                 "<ButtonFunction>0</ButtonFunction>\r\n"
                                 "<ButtonID>0</ButtonID>\r\n"
                                 "<DefaultDelayTime>50</DefaultDelayTime>\r\n"
                                 "<DelayType>2</DelayType>\r\n"
                                 "<FixMacroDelay>50</FixMacroDelay>\r\n"
                                 "<LaunchPath/>\r\n"
                                 "<LoopNumber>1</LoopNumber>\r\n"
                                 "<MacroName/>\r\n"
                                 "<RandomDelayTime>1000</RandomDelayTime>\r\n"
                                 "<MacroInfo>" +
                                 std::string(8160, '0') +
                                 "</MacroInfo>\r\n"
                                 "</GKEYINFO>\r\n";
    EXPECT_EQ(test::ReadWholeFile(folder.File("g1.xml")), expected);
}

TEST(MacroFile, AKeyExportedFromOneKeyImportsIntoAnother)
{
    // Each field is moved away from its default so that losing it in the round trip would show:
    // the largest loop number, a random delay type, and events both before and after the end
    // marker.
    KeyRecord g3 = DefaultKeyRecord(2);
    g3.ButtonFunction = static_cast<uint8_t>(ButtonFunction::Macro);
    g3.LoopType = static_cast<uint8_t>(LoopType::PlayCount);
    g3.LoopNumber = 65535;
    g3.DelayType = static_cast<uint8_t>(DelayType::RandomDelay);
    g3.MacroInfo[0] = {0x41, 0, 1};
    g3.MacroInfo[1] = {0xFF, 0, 1000};
    g3.MacroInfo[2] = {0x41, 0, 0};
    g3.MacroInfo[3] = {0xC3, 0, 1};
    g3.MacroInfo[1359] = {0x12, 0, 0xBEEF};  // past the end marker, still carried
    // The name holds characters that XML must escape and one character outside the BMP, which
    // takes a surrogate pair in UTF-16, so both the escaping and the UTF-8 conversion are
    // exercised.
    WriteTextField(g3.MacroName, u"Copy & <paste> \"quoted\" ümlaut \U0001F600");
    WriteTextField(g3.LaunchPath, u"/usr/bin/editor --flag");
    // No element in the exported text carries InsertDelayTime, so this 0 cannot survive the trip;
    // the imported record ends up with 50.
    g3.InsertDelayTime = 0;

    test::TemporaryFolder folder;
    ASSERT_TRUE(ExportMacroFile(folder.File("g3.xml"), g3));
    // The target is a different key, index 6, so an import that kept the target's ButtonID would
    // fail the byte comparison.
    KeyRecord g7 = DefaultKeyRecord(6);
    ASSERT_TRUE(ImportMacroFile(folder.File("g3.xml"), g7));

    // The expected bytes are g3's own, ButtonID included, so the file's key number overwrites the
    // target's; InsertDelayTime is the only field that differs.
    KeyRecord expected = g3;
    expected.InsertDelayTime = 50;
    EXPECT_TRUE(SameBytes(g7, expected));
    EXPECT_EQ(g7.ButtonID, 2) << "the file's key: the page sets its own back";
}

TEST(MacroFile, AFileThatIsNotAMacroFileLeavesTheKeyUntouched)
{
    test::TemporaryFolder folder;
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"another marker's case", declaration + "<GKEYINFO><Info>dravogkey</Info><LoopType>3</LoopType></GKEYINFO>"},
        {"a profile file", declaration + "<PROFILEINFO><Info>DravoProfile</Info></PROFILEINFO>"},
        {"another root", declaration + "<KEYINFO><Info>DravoGKey</Info><LoopType>3</LoopType></KEYINFO>"},
        {"no marker", declaration + "<GKEYINFO><LoopType>3</LoopType></GKEYINFO>"},
        {"the marker with spaces", declaration + "<GKEYINFO><Info> DravoGKey</Info></GKEYINFO>"},
        {"not XML", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
        {"empty", ""},
    };
    // Every case must fail and leave the record byte for byte as it was, so the root name and the
    // marker are checked, with case and spaces counting, before anything is written.
    const KeyRecord before = DefaultKeyRecord(4);
    for (const auto& c : cases) {
        KeyRecord record = before;
        EXPECT_FALSE(ImportMacroFile(folder.Write("in.xml", c.bytes), record)) << c.what;
        EXPECT_TRUE(SameBytes(record, before)) << c.what;
    }
    KeyRecord record = before;
    // A path with no file behind it fails in the same way and also leaves the record unchanged.
    EXPECT_FALSE(ImportMacroFile(folder.File("missing.xml"), record));
    EXPECT_TRUE(SameBytes(record, before));
}

TEST(MacroFile, ElementsAreFoundByNameInAnyOrder)
{
    test::TemporaryFolder folder;
    // The elements are out of order, one is unknown, LoopNumber appears twice and several are
    // missing, so every field has to be looked up by its name. The escaped &amp; in the path has
    // to come back as a plain &.
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<GKEYINFO>" + Element("MacroInfo", "410001410000") +
        Element("Unknown", "x") + Element("ButtonFunction", "49") + Element("LaunchPath", "C:\\Tools\\a&amp;b.exe") +
        Element("Info", "DravoGKey") + Element("LoopNumber", "3") + Element("LoopNumber", "9") + "</GKEYINFO>";
    KeyRecord record = DefaultKeyRecord(0);
    ASSERT_TRUE(ImportMacroFile(folder.Write("in.xml", text), record));
    EXPECT_EQ(record.ButtonFunction, static_cast<uint8_t>(ButtonFunction::LaunchProgram));
    EXPECT_EQ(ReadTextField(record.LaunchPath), u"C:\\Tools\\a&b.exe");
    EXPECT_EQ(record.LoopNumber, 3) << "the first of two equal names counts";
    // "410001410000" holds two six-digit events: code 0x41 with value 1, then code 0x41 with value
    // 0. The slots after them stay zero, so the count is 2.
    EXPECT_EQ(EventCount(record), 2u);
    EXPECT_EQ(record.MacroInfo[0].Code, 0x41);
    EXPECT_EQ(record.MacroInfo[0].Value, 1);
    EXPECT_EQ(record.MacroInfo[1].Value, 0);
    // Missing elements read as empty: 0 for numbers, an empty name.
    EXPECT_EQ(record.DefaultDelayTime, 0);
    EXPECT_EQ(record.DelayType, 0);
    EXPECT_EQ(ReadTextField(record.MacroName), u"");
    EXPECT_EQ(record.InsertDelayTime, 50);
}

}  // namespace
}  // namespace q72
