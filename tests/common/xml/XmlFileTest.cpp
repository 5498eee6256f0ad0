/*
 * Checks loading files in their byte encodings and saving them back. Loading picks the encoding
 * from a byte order mark, an XML declaration, an HTML meta charset or detection, and converts the
 * text to UTF-16. It logs records such as read, converted_to, nulls_removed and truncation_error
 * to ResultText, and Flags reports which mark was found. Saving writes a loaded file back in its
 * own encoding, byte for byte. Built text is written as UTF-8 without a mark unless another
 * encoding is declared. A failed save logs a file_error, and a successful one leaves no other file
 * beside the target.
 */
#include "common/xml/CXmlDocument.h"
#include "common/xml/XmlLookup.h"
#include "tests/common/xml/XmlTestSupport.h"

#include <gtest/gtest.h>

namespace q72::test {
namespace {

const std::filesystem::path Samples = XML_SAMPLES;
constexpr char16_t West[] = u"Gr\u00fc\u00dfe, Caf\u00e9 \u2013 5 \u20ac";

struct SampleCase {
    const char* file;
    uint32_t flags;
    const char16_t* warn1;
    const char16_t* converted;  // the encoding of the "converted_to" record, or none for UTF-16
};

class SampleFileTest : public testing::TestWithParam<SampleCase> {};

TEST_P(SampleFileTest, LoadsInItsEncoding)
{
    CXmlDocument document;
    // ResultText is printed on failure because it holds the load's records.
    ASSERT_TRUE(document.LoadFile(Samples / GetParam().file)) << Narrow(document.ResultText());
    EXPECT_EQ(document.Flags(), GetParam().flags);
    EXPECT_EQ(LookUpSectionKey(document, u"AssignKeys", u"warn_1"), GetParam().warn1) << Narrow(document.ResultText());
    // Without an expected encoding only the bare record name is searched for, and the check then
    // requires it to be absent.
    std::u16string converted = GetParam().converted
                                   ? u"<converted_to encoding=\"" + std::u16string(GetParam().converted) + u"\""
                                   : u"<converted_to";
    EXPECT_EQ(document.ResultText().find(converted) != std::u16string::npos, GetParam().converted != nullptr)
        << Narrow(document.ResultText());
}

// Only a byte order mark sets Flags; files decoded from a declaration or by detection report 0.
INSTANTIATE_TEST_SUITE_P(
    Encodings, SampleFileTest,
    testing::Values(
        SampleCase{"utf8-bom.xml", Utf8ByteOrderMark, West, u"UTF-8"}, SampleCase{"utf8-plain.xml", 0, West, u"UTF-8"},
        SampleCase{"utf16le.xml", Utf16LEByteOrderMark, West, nullptr},
        SampleCase{"utf16be.xml", Utf16BEByteOrderMark, West, nullptr},
        SampleCase{"windows-1252.xml", 0, West, u"windows-1252"},
        SampleCase{"latin1-alias.xml", 0, u"Gr\u00fc\u00dfe, Caf\u00e9", u"latin1"},
        SampleCase{"shift_jis.xml", 0,
                   u"\u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8\u3001\u534a\u89d2\uff76\uff85", u"Shift_JIS"},
        SampleCase{"ansi-undeclared.xml", 0, West, u"CP1252"}, SampleCase{"utf8-detected.xml", 0, West, u"UTF-8"}));

// Both byte orders give the same text, and only the big-endian file logs an endian_swap record.
TEST(FileTest, ByteOrderMarkedUtf16LoadsTheSameTextEitherWay)
{
    CXmlDocument little, big;
    ASSERT_TRUE(little.LoadFile(Samples / "utf16le.xml"));
    ASSERT_TRUE(big.LoadFile(Samples / "utf16be.xml"));
    EXPECT_EQ(little.Text(), big.Text());
    EXPECT_EQ(RecordNames(little), (std::vector<std::string>{"read"}));
    EXPECT_EQ(RecordNames(big), (std::vector<std::string>{"read", "endian_swap"}));
}

// The charset is taken from the meta element and logged as an encoding record naming windows-1252.
TEST(FileTest, HtmlMetaElementDeclaresTheCharset)
{
    CXmlDocument document;
    ASSERT_TRUE(document.LoadFile(Samples / "html-meta.html"));
    EXPECT_NE(document.ResultText().find(u"encoding=\"windows-1252\""), std::u16string::npos);
    document.FindNext(u"html");
    document.FindChild(u"body");
    // FindChild found body as a child of html; StepInto makes body current, so the next FindChild
    // looks for p among body's children.
    document.StepInto();
    ASSERT_TRUE(document.FindChild(u"p"));
    EXPECT_EQ(document.GetChildText(), West);
}

struct BytesCase {
    const char* name;
    std::string bytes;
    const char16_t* text;
    std::vector<std::string> records;
};

class FileBytesTest : public testing::TestWithParam<BytesCase> {};

// Each case writes raw bytes to a fresh file, so the exact bytes, NULs and odd lengths included,
// reach the loader.
TEST_P(FileBytesTest, DecodesTheBytes)
{
    TemporaryFolder folder;
    CXmlDocument document;
    ASSERT_TRUE(document.LoadFile(folder.Write("file.xml", GetParam().bytes)));
    EXPECT_EQ(document.Text(), GetParam().text);
    EXPECT_EQ(RecordNames(document), GetParam().records) << Narrow(document.ResultText());
}

// NUL bytes in 8-bit text and zero units in UTF-16 are dropped with nulls_removed. An odd trailing
// byte after a UTF-16 mark is dropped with truncation_error. An unknown declared name, or an empty
// file, falls back to UTF-8 detection. A UTF-16 declaration in a file without a mark is decoded as
// 8-bit text, and a name that only iconv knows is still converted.
INSTANTIATE_TEST_SUITE_P(
    Files, FileBytesTest,
    testing::Values(
        BytesCase{
            "NulsRemoved", std::string("<a>x\0y\0</a>", 11), u"<a>xy</a>", {"read", "nulls_removed", "converted_to"}},
        BytesCase{
            "Utf16NulUnitsRemoved", std::string("\xFF\xFE<\0a\0\0\0/\0>\0", 12), u"<a/>", {"read", "nulls_removed"}},
        BytesCase{"OddUtf16Length", std::string("\xFF\xFE<\0a\0/\0>\0x", 11), u"<a/>", {"read", "truncation_error"}},
        BytesCase{"UnknownNameFallsBackToDetection",
                  "<?xml version=\"1.0\" encoding=\"no-such-charset\"?><a>\xC3\xA9</a>",
                  u"<?xml version=\"1.0\" encoding=\"no-such-charset\"?><a>\u00e9</a>",
                  {"read", "utf8_detection", "converted_to"}},
        BytesCase{"Utf16DeclaredIn8BitFile",
                  "<?xml version=\"1.0\" encoding=\"utf-16\"?><a>\xC3\xA9</a>",
                  u"<?xml version=\"1.0\" encoding=\"utf-16\"?><a>\u00e9</a>",
                  {"read", "converted_to"}},
        BytesCase{"NameOnlyIconvKnows",
                  "<?xml version='1.0' encoding='ISO-8859-16'?><a>\xA4</a>",
                  u"<?xml version='1.0' encoding='ISO-8859-16'?><a>\u20ac</a>",
                  {"read", "converted_to"}},
        BytesCase{
            "BrokenUtf8BecomesReplacement", "<a>\xC3(\xE9</a>", u"<a>\ufffd(\ufffd</a>", {"read", "converted_to"}},
        BytesCase{"Empty", "", u"", {"read", "utf8_detection", "converted_to", "no_root_element"}}),
    [](const testing::TestParamInfo<BytesCase>& info) { return info.param.name; });

// A failed load drops the earlier text and leaves an index with one record, in which FindNext
// finds nothing.
TEST(FileTest, UnreadableFileGivesAnEmptyDocument)
{
    CXmlDocument document;
    document.SetText(u"<old>x</old>");
    EXPECT_FALSE(document.LoadFile("/nonexistent/file.xml"));
    EXPECT_EQ(document.ResultText(), u"<file_error msg=\"No such file or directory\"/>");
    EXPECT_EQ(document.Text(), u"");
    EXPECT_EQ(document.Index().Count(), 1u);
    EXPECT_FALSE(document.FindNext());
}

// A loaded file keeps its mark and encoding, so saving its unchanged text reproduces the source
// bytes.
TEST(SaveTest, MarkedFilesAreWrittenBackByteForByte)
{
    TemporaryFolder folder;
    for (const char* name : {"utf8-bom.xml", "utf16le.xml", "utf16be.xml", "windows-1252.xml", "shift_jis.xml"}) {
        CXmlDocument document;
        ASSERT_TRUE(document.LoadFile(Samples / name));
        ASSERT_TRUE(document.SaveFile(folder.File(name)));
        EXPECT_EQ(ReadWholeFile(folder.File(name)), ReadWholeFile(Samples / name)) << name;
    }
}

// The declaration names UTF-8, so the file is written as UTF-8 without a mark. Each appended
// element goes on its own CRLF-ended line, and & in content is escaped.
TEST(SaveTest, BuiltDocumentsAreUtf8WithoutMark)
{
    TemporaryFolder folder;
    CXmlDocument document;
    document.SetText(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    document.AppendElement(u"GKEYINFO");
    document.StepInto();
    document.AppendElement(u"MacroName", u"Caf\u00e9 & \U0001F600");
    ASSERT_TRUE(document.SaveFile(folder.File("macro.xml")));
    EXPECT_EQ(ReadWholeFile(folder.File("macro.xml")),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<GKEYINFO>\r\n"
              "<MacroName>Caf\xC3\xA9 &amp; \xF0\x9F\x98\x80</MacroName>\r\n</GKEYINFO>\r\n");
    // no_root_element comes from SetText on the declaration alone, before any element was
    // appended.
    EXPECT_EQ(RecordNames(document), (std::vector<std::string>{"no_root_element", "converted_from", "write"}));
    EXPECT_EQ(ReadXmlFileValue(folder.File("macro.xml"), u"GKEYINFO", u"MacroName"), u"Caf\u00e9 & \U0001F600");
}

// Saving to windows-1252 turns each unit that has no equivalent, a lone surrogate included, into
// '?' and adds a conversion_loss record.
TEST(SaveTest, CharactersWithoutEquivalentAreRecordedAsLoss)
{
    TemporaryFolder folder;
    CXmlDocument document;
    document.SetText(u"<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\u20ac \u6771 \xD800</a>");
    ASSERT_TRUE(document.SaveFile(folder.File("lossy.xml")));
    EXPECT_EQ(ReadWholeFile(folder.File("lossy.xml")),
              "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\x80 ? ?</a>");
    EXPECT_EQ(RecordNames(document), (std::vector<std::string>{"converted_from", "conversion_loss", "write"}));
}

// A UTF-16 declaration makes the save write two bytes per unit, little-endian as the first four
// bytes show. The byte count is exactly twice the text length, so no mark is written.
TEST(SaveTest, DeclaredUtf16IsWrittenAsCodeUnits)
{
    TemporaryFolder folder;
    CXmlDocument document;
    document.SetText(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>");
    ASSERT_TRUE(document.SaveFile(folder.File("wide.xml")));
    std::string bytes = ReadWholeFile(folder.File("wide.xml"));
    ASSERT_EQ(bytes.size(), document.Text().size() * 2);
    EXPECT_EQ(bytes.substr(0, 4), std::string("<\0?\0", 4));
}

// None of the longer old content may survive past the new end, and the folder must end up holding
// only the one file.
TEST(SaveTest, SavingReplacesTheFileAndLeavesNothingBeside)
{
    TemporaryFolder folder;
    auto path = folder.Write("profile.xml", "old content that is longer than the new one");
    CXmlDocument document;
    document.SetText(u"<a/>");
    ASSERT_TRUE(document.SaveFile(path));
    EXPECT_EQ(ReadWholeFile(path), "<a/>");
    auto files = std::distance(std::filesystem::directory_iterator(path.parent_path()), {});
    EXPECT_EQ(files, 1);
}

// The save returns false and the error is added to ResultText among its other records.
TEST(SaveTest, UnwritableFileIsAnError)
{
    CXmlDocument document;
    document.SetText(u"<a/>");
    EXPECT_FALSE(document.SaveFile("/nonexistent/folder/a.xml"));
    EXPECT_NE(document.ResultText().find(u"<file_error msg=\"No such file or directory\"/>"), std::u16string::npos);
}

}  // namespace
}  // namespace q72::test
