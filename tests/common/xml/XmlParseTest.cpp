/*
 * Checks how SetText turns text into the flat element index and which records it logs. As the
 * cases show, Outline lists children in parentheses, marks an empty-element tag with '/' and marks
 * an element without an end tag with '~'. The would-be children of such an element follow it as
 * siblings. Malformed tags are skipped with a syntax record, a lone end tag marks both the
 * document record and its enclosing element ill-formed, and unterminated tokens are logged with
 * their kind and offset. The index must also cope with many elements, long tags and deep nesting,
 * and the result log stops growing near its cap.
 */
#include "common/xml/CXmlDocument.h"
#include "tests/common/xml/XmlTestSupport.h"

#include <gtest/gtest.h>

namespace q72::test {
namespace {

struct ParseCase {
    const char16_t* text;
    const char* outline;
    std::vector<std::string> records;
};

class ParseTest : public testing::TestWithParam<ParseCase> {};

// SetText returns true even for ill-formed text; every case logs its faults instead of failing.
TEST_P(ParseTest, IndexesWhatItCanAndRecordsTheRest)
{
    CXmlDocument document;
    ASSERT_TRUE(document.SetText(GetParam().text));
    EXPECT_EQ(Outline(document), GetParam().outline);
    EXPECT_EQ(RecordNames(document), GetParam().records) << Narrow(document.ResultText());
}

// A quoted '>' or '<' in an attribute, whitespace before '>' in an end tag, and markup inside a
// DOCTYPE subset neither end nor start a tag.
INSTANTIATE_TEST_SUITE_P(
    Documents, ParseTest,
    testing::Values(ParseCase{u"<?xml version=\"1.0\"?>\r\n<!-- c --><root><x/><y>t</y></root>\r\n", "root(x/,y)", {}},
                    ParseCase{u"<a b=\"x>y\" c='<d>'><e/></a>", "a(e/)", {}},
                    ParseCase{u"<a><b></b \r\n></a>", "a(b)", {}},
                    ParseCase{u"<!DOCTYPE a [<!ELEMENT a ANY><!-- ] > --><?p ]?>]><a/>", "a/", {}},
                    // Would-be children of an unended element follow it as siblings.
                    ParseCase{u"<a><b>x</a>", "a(b~)", {"unended_start_tag"}},
                    ParseCase{u"<a><b><c/><d>t</d></a>", "a(b~,c/,d)", {"unended_start_tag"}},
                    ParseCase{u"<a><b><c><e/></a>", "a(b~,c~,e/)", {"unended_start_tag", "unended_start_tag"}},
                    ParseCase{u"<a><ab></a>", "a(ab~)", {"unended_start_tag"}},
                    ParseCase{u"<a><b/>", "a~,b/", {"unended_start_tag", "root_has_sibling"}},
                    ParseCase{u"<a>x</b></a>", "a", {"lone_end_tag"}},
                    ParseCase{u"<a></ab></a/></a>", "a", {"lone_end_tag", "lone_end_tag"}},
                    ParseCase{u"<r/><s/>", "r/,s/", {"root_has_sibling"}}, ParseCase{u"", "", {"no_root_element"}},
                    ParseCase{u"just text", "", {"no_root_element"}},
                    // Malformed token starts are skipped and the rest still indexed.
                    ParseCase{u"<a>< b<1<</a>", "a", {"first_tag_syntax", "first_tag_syntax", "first_tag_syntax"}},
                    ParseCase{u"<a><!x><!-y><![X[<b/></a>",
                              "a(b/)",
                              {"exclamation_tag_syntax", "comment_tag_syntax", "cdata_section_syntax"}},
                    ParseCase{u"<!DOCTYPE a [<x>]><a/>", "a/", {"doctype_tag_syntax"}},
                    ParseCase{u"<a>text<", "a~", {"first_tag_syntax", "unended_start_tag"}},
                    ParseCase{u"<a><b c=\"x", "a~", {"unterminated_tag_syntax", "unended_start_tag"}},
                    ParseCase{u"<a><!-- x</a>", "a~", {"unterminated_tag_syntax", "unended_start_tag"}},
                    ParseCase{u"<a></a", "a~", {"unterminated_tag_syntax", "unended_start_tag"}},
                    ParseCase{u"<!DOCTYPE a [<!ELEMENT a>", "", {"unterminated_tag_syntax", "no_root_element"}},
                    ParseCase{u"<\u00e9l\u00e8ve>x</\u00e9l\u00e8ve>", "\u00e9l\u00e8ve", {}}));

TEST(ParseTest, UnterminatedRecordNamesTheTokenKind)
{
    struct Case {
        const char16_t* text;
        const char16_t* type;
    } cases[] = {
        {u"<a", u"start_tag"},
        {u"</a", u"end_tag"},
        {u"<![CDATA[x", u"cdata_section"},
        {u"<?xml", u"processing_instruction"},
        {u"<!--", u"comment"},
        {u"<!DOCTYPE [", u"document_type"},
    };
    for (const Case& c : cases) {
        CXmlDocument document;
        document.SetText(c.text);
        // Each token starts the text, so every record reports offset 0.
        std::u16string expected = u"<unterminated_tag_syntax type=\"" + std::u16string(c.type) + u"\" offset=\"0\"/>";
        EXPECT_TRUE(document.ResultText().starts_with(expected)) << Narrow(document.ResultText());
    }
}

TEST(ParseTest, UnendedElementKeepsOnlyItsStartTagAndHasNoText)
{
    CXmlDocument document;
    document.SetText(u"<a><b>x</a>");
    // The start tag of b begins at 3, and offset2 at 7 is where the mismatched end tag </a>
    // begins.
    EXPECT_EQ(document.ResultText(), u"<unended_start_tag tagname=\"b\" offset=\"3\" offset2=\"7\"/>");
    ASSERT_TRUE(document.FindNext(u"a"));
    EXPECT_EQ(document.GetText(), u"");
    ASSERT_TRUE(document.FindChild(u"b"));
    EXPECT_EQ(document.GetChildText(), u"");
    const ElementRecord& b = document.Index()[document.ChildPosition()];
    // A length of 3 covers only b's start tag, so b has no text.
    EXPECT_EQ(b.length, 3u);
    EXPECT_TRUE(b.flagsAndLevel & UnendedFlag);
}

TEST(ParseTest, LoneEndTagMarksDocumentAndElementIllFormedButKeepsText)
{
    CXmlDocument document;
    document.SetText(u"<r><a>x</b></a><c>y</c></r>");
    EXPECT_EQ(document.ResultText(), u"<lone_end_tag tagname=\"b\"/>");
    // Record 0 stands for the document, and it carries IllFormedFlag just as a does.
    EXPECT_TRUE(document.Index()[0].flagsAndLevel & IllFormedFlag);
    ASSERT_TRUE(document.FindChild(u"a"));
    EXPECT_TRUE(document.Index()[document.ChildPosition()].flagsAndLevel & IllFormedFlag);
    // The lone end tag is dropped from the content, so a's text is still x.
    EXPECT_EQ(document.GetChildText(), u"x");
    ASSERT_TRUE(document.FindChild(u"c"));
    EXPECT_EQ(document.GetChildText(), u"y");
}

TEST(ParseTest, ParentsAndLevelsFollowTheFlattenedTree)
{
    CXmlDocument document;
    document.SetText(u"<r><a><b><c/></r>");
    const ElementIndex& index = document.Index();
    // Starts at 1 because record 0, the document, has no parent.
    for (uint32_t e = 1; e < index.Count(); ++e) {
        uint32_t parent = index[e].parent;
        EXPECT_EQ(ElementIndex::Level(index[e]), ElementIndex::Level(index[parent]) + 1);
        bool listed = false;
        // A parent's children form a list that runs from firstChild through nextSibling and ends
        // at 0.
        for (uint32_t c = index[parent].firstChild; c != 0; c = index[c].nextSibling) listed |= c == e;
        EXPECT_TRUE(listed) << Narrow(document.NameOf(e));
    }
    // The unended a and b become siblings of c under r, each of them one level below r.
    EXPECT_EQ(Outline(document), "r(a~,b~,c/)");
}

TEST(ParseTest, ResultTextStopsGrowingAtItsCap)
{
    std::u16string text = u"<a>";
    for (int i = 0; i < 500; ++i) text += u"</b>";
    CXmlDocument document;
    document.SetText(text);
    // 500 lone end tags would log far more than the cap; the log may pass Cap but stays within 40
    // units of it.
    EXPECT_GT(document.ResultText().size(), XmlResultLog::Cap);
    EXPECT_LT(document.ResultText().size(), XmlResultLog::Cap + 40);
}

// 70000 e elements plus r and the document record make 70002 records, more than one page holds.
TEST(ParseTest, IndexPagesBeyondTheFirstStayAddressable)
{
    constexpr int Count = 70000;
    std::u16string text = u"<r>";
    for (int i = 0; i < Count; ++i) text += u"<e>" + std::u16string(i == Count - 1 ? u"last" : u"") + u"</e>";
    text += u"</r>";
    CXmlDocument document;
    document.SetText(text);
    const ElementIndex& index = document.Index();
    ASSERT_EQ(index.Count(), uint32_t(Count + 2));
    EXPECT_GT(Count + 2, int(ElementIndex::PageSize));
    EXPECT_EQ(document.TextOf(Count + 1), u"last");
    // The last e starts 15 units before the end of the text: 4 for "</r>" and 11 for
    // "<e>last</e>".
    EXPECT_EQ(index[Count + 1].start, text.size() - 4 - 11);
    // The first e's previousSibling is the last e, so the sibling links wrap around and reach
    // across pages.
    EXPECT_EQ(index[index[2].previousSibling].start, index[Count + 1].start);
}

TEST(ParseTest, TagsLongerThanTheirLengthFieldsStillGiveTheirText)
{
    std::u16string longName(1100, u'n');
    // Both the 1100-unit name and a start tag longer than MaxStartTagLength are too long for their
    // length fields, yet their text is still found.
    std::u16string longValue(ElementIndex::MaxStartTagLength + 10, u'v');
    CXmlDocument document;
    document.SetText(u"<r><" + longName + u">x</" + longName + u"><a b=\"" + longValue + u"\">y</a></r>");
    ASSERT_TRUE(document.FindChild(longName));
    EXPECT_EQ(document.GetChildText(), u"x");
    ASSERT_TRUE(document.FindChild(u"a"));
    EXPECT_EQ(document.GetChildText(), u"y");
}

TEST(ParseTest, DeepNestingDoesNotRecurse)
{
    std::u16string text;
    for (int i = 0; i < 200000; ++i) text += u"<d>";
    text += u"</nope>";
    CXmlDocument document;
    document.SetText(text);
    // 200000 unended d elements plus the document record make 200001 records; the end tag matches
    // none of them.
    EXPECT_EQ(document.Index().Count(), 200001u);
    EXPECT_EQ(document.Index()[0].firstChild, 1u);
}

}  // namespace
}  // namespace q72::test
