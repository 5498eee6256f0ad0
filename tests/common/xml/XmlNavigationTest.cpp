/*
 * Checks moving through a CXmlDocument. FindNext steps among the elements of the current level,
 * FindChild steps among the children of the current element, StepInto moves one level down, and
 * ResetPosition returns to the document level. Names match case-sensitively and whole, an empty
 * name matches any element, and a name with a leading slash never matches. It also checks
 * LookUpSectionKey, which resets the position and returns a key's text from a section directly
 * under the root, and ReadXmlFileValue, which reads a value under a named root from a file.
 */
#include "common/xml/CXmlDocument.h"
#include "common/xml/XmlLookup.h"
#include "tests/common/xml/XmlTestSupport.h"

#include <gtest/gtest.h>

namespace q72::test {
namespace {

TEST(NavigationTest, FindNextWalksTheCurrentLevel)
{
    CXmlDocument document;
    document.SetText(u"<r><a>1</a><b>2</b><a>3</a></r>");
    EXPECT_FALSE(document.FindNext(u"a")) << "only the root is at the document level";
    EXPECT_FALSE(document.FindNext(u"/r"));
    ASSERT_TRUE(document.FindNext(u"r"));
    ASSERT_TRUE(document.StepInto());
    // Position 0 after StepInto means no element at the new level is current yet, so FindNext
    // begins with the first child.
    EXPECT_EQ(document.CurrentPosition(), 0u);
    ASSERT_TRUE(document.FindNext(u"a"));
    EXPECT_EQ(document.GetText(), u"1");
    ASSERT_TRUE(document.FindNext(u"a"));
    EXPECT_EQ(document.GetText(), u"3");
    EXPECT_FALSE(document.FindNext(u"a"));
    EXPECT_EQ(document.GetText(), u"3") << "a failed search keeps the position";
    EXPECT_FALSE(document.FindNext(u"/a"));
}

TEST(NavigationTest, EmptyNameFindsTheNextElement)
{
    CXmlDocument document;
    document.SetText(u"<r><a>1</a><b>2</b></r>");
    document.FindNext();
    document.StepInto();
    // FindNext with an empty name matches any element, so the loop visits every child in order.
    std::u16string seen;
    while (document.FindNext(u"")) seen += document.GetText();
    EXPECT_EQ(seen, u"12");
}

TEST(NavigationTest, FindChildStartsAtTheRootAndContinuesAfterTheChild)
{
    CXmlDocument document;
    document.SetText(u"<r><k>1</k><x/><k>2</k></r>");
    ASSERT_TRUE(document.FindChild(u"k"));
    // FindChild leaves the parent current and keeps the found child apart, so the second call
    // resumes after that child.
    EXPECT_EQ(document.NameOf(document.CurrentPosition()), u"r");
    EXPECT_EQ(document.GetChildText(), u"1");
    ASSERT_TRUE(document.FindChild(u"k"));
    EXPECT_EQ(document.GetChildText(), u"2");
    EXPECT_FALSE(document.FindChild(u"k"));
    EXPECT_FALSE(document.FindChild(u"/k"));
    // StepInto makes the last found child current and its parent the parent position.
    ASSERT_TRUE(document.StepInto());
    EXPECT_EQ(document.GetText(), u"2");
    EXPECT_EQ(document.NameOf(document.ParentPosition()), u"r");
}

TEST(NavigationTest, NamesMatchExactlyAndWhole)
{
    CXmlDocument document;
    // Key differs in case and keys only shares a prefix, so the third element matches; its
    // attribute does not get in the way.
    document.SetText(u"<r><Key>1</Key><keys>2</keys><key attr=\"x\">3</key></r>");
    ASSERT_TRUE(document.FindChild(u"key"));
    EXPECT_EQ(document.GetChildText(), u"3");
}

TEST(NavigationTest, StepIntoNeedsACurrentElement)
{
    CXmlDocument document;
    document.SetText(u"<r/>");
    // The text was parsed, but no element has been made current yet, so there is nothing to step
    // into.
    EXPECT_FALSE(document.StepInto());
    CXmlDocument empty;
    EXPECT_FALSE(empty.FindNext());
    EXPECT_FALSE(empty.FindChild());
    EXPECT_EQ(empty.GetText(), u"");
}

constexpr char16_t Strings[] = uR"(<?xml version="1.0" encoding="UTF-8"?>
<Strings>
  <AssignKeys><warn_1>First</warn_1><warn_1>Second</warn_1></AssignKeys>
  <Nested><Nested><k>one down</k><Nested><deep>two down</deep></Nested></Nested></Nested>
  <Other><AssignKeys><warn_2>elsewhere</warn_2></AssignKeys></Other>
  <Empty/>
</Strings>)";

struct LookupCase {
    const char16_t* section;
    const char16_t* key;
    const char16_t* text;
};

class SectionLookupTest : public testing::TestWithParam<LookupCase> {};

TEST_P(SectionLookupTest, FindsTheKeyOfTheSection)
{
    CXmlDocument document;
    document.SetText(Strings);
    EXPECT_EQ(LookUpSectionKey(document, GetParam().section, GetParam().key), GetParam().text);
    // The position is reset at every call.
    document.FindChild(u"Other");
    document.StepInto();
    EXPECT_EQ(LookUpSectionKey(document, GetParam().section, GetParam().key), GetParam().text);
}

// Only the first of the two warn_1 keys is returned, section names are case-sensitive, and a
// section inside another top-level element is not found.
INSTANTIATE_TEST_SUITE_P(Strings, SectionLookupTest,
                         testing::Values(LookupCase{u"AssignKeys", u"warn_1", u"First"},
                                         LookupCase{u"AssignKeys", u"warn_9", u""},
                                         LookupCase{u"assignkeys", u"warn_1", u""},
                                         LookupCase{u"Nested", u"k", u"one down"}, LookupCase{u"Nested", u"deep", u""},
                                         LookupCase{u"Other", u"warn_2", u""}, LookupCase{u"Missing", u"warn_1", u""},
                                         LookupCase{u"Empty", u"x", u""}));

TEST(SectionLookupTest, UnloadedDocumentGivesEmptyTexts)
{
    CXmlDocument document;
    EXPECT_EQ(LookUpSectionKey(document, u"AssignKeys", u"warn_1"), u"");
    // A failed load leaves a document whose lookups give empty text, the same as a document never
    // loaded.
    EXPECT_FALSE(document.LoadFile("/nonexistent/String.xml"));
    EXPECT_EQ(LookUpSectionKey(document, u"AssignKeys", u"warn_1"), u"");
}

TEST(ReadXmlFileValueTest, ReadsAChildOfTheNamedRoot)
{
    TemporaryFolder folder;
    auto macro = folder.Write("macro.xml",
                              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<GKEYINFO>\r\n<Info>DravoGKey</Info>\r\n"
                              "<MacroName>a &amp; b</MacroName>\r\n</GKEYINFO>\r\n");
    // This root holds a second KEYTABLE, and the value under the inner one is still found.
    auto nested = folder.Write("nested.xml", "<KEYTABLE><KEYTABLE><CODE_1b>Esc</CODE_1b></KEYTABLE></KEYTABLE>");
    auto other = folder.Write("other.xml", "<PROFILEINFO><Info>DravoProfile</Info></PROFILEINFO>");
    EXPECT_EQ(ReadXmlFileValue(macro, u"GKEYINFO", u"Info"), u"DravoGKey");
    EXPECT_EQ(ReadXmlFileValue(macro, u"GKEYINFO", u"MacroName"), u"a & b");
    EXPECT_EQ(ReadXmlFileValue(macro, u"GKEYINFO", u"LaunchPath"), u"");
    EXPECT_EQ(ReadXmlFileValue(macro, u"Info", u"Info"), u"") << "the root name matches only the root";
    EXPECT_EQ(ReadXmlFileValue(nested, u"KEYTABLE", u"CODE_1b"), u"Esc");
    EXPECT_EQ(ReadXmlFileValue(other, u"GKEYINFO", u"Info"), u"");
    EXPECT_EQ(ReadXmlFileValue(folder.File("missing.xml"), u"GKEYINFO", u"Info"), u"");
}

}  // namespace
}  // namespace q72::test
