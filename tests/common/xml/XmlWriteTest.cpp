/*
 * Tests for CXmlDocument's writer. Each test builds or parses a small document, moves the current
 * position with FindNext, FindChild, StepInto and ResetPosition, and calls AppendElement. It then
 * compares the exact resulting text, including CRLF line breaks. Most tests finish with
 * ExpectIndexMatchesReparse, which checks that the index the writer updated in place equals the
 * one a fresh parse of the same text builds.
 */
#include "common/xml/CXmlDocument.h"
#include "tests/common/xml/XmlTestSupport.h"

#include <gtest/gtest.h>

namespace q72::test {
namespace {

constexpr char16_t Declaration[] = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// The index kept up by the writer must be the one a fresh parse of the
// written text gives.
void ExpectIndexMatchesReparse(const CXmlDocument& written)
{
    CXmlDocument reparsed;
    reparsed.SetText(written.Text());
    // The written text is streamed with the failure, so a mismatch shows which text was parsed.
    EXPECT_EQ(IndexDump(written), IndexDump(reparsed)) << Narrow(written.Text());
}

TEST(WriteTest, MacroFileLayoutIsOneElementPerLine)
{
    CXmlDocument document;
    document.SetText(Declaration);
    // No element is current at the top level after the declaration, so GKEYINFO goes at the end.
    // Each element then gets a line of its own.
    ASSERT_TRUE(document.AppendElement(u"GKEYINFO"));
    ASSERT_TRUE(document.StepInto());
    ASSERT_TRUE(document.AppendElement(u"Info", u"x"));
    EXPECT_EQ(document.Text(), std::u16string(Declaration) + u"<GKEYINFO>\r\n<Info>x</Info>\r\n</GKEYINFO>\r\n");
    // The element just appended becomes current, so LoopType follows Info rather than being placed
    // first.
    ASSERT_TRUE(document.AppendElement(u"LoopType", u"0"));
    // Without a value the element is written as an empty-element tag, "<LaunchPath/>".
    ASSERT_TRUE(document.AppendElement(u"LaunchPath"));
    EXPECT_EQ(document.Text(),
              std::u16string(Declaration) +
                  u"<GKEYINFO>\r\n<Info>x</Info>\r\n<LoopType>0</LoopType>\r\n<LaunchPath/>\r\n</GKEYINFO>\r\n");
    EXPECT_EQ(document.NameOf(document.CurrentPosition()), u"LaunchPath");
    ExpectIndexMatchesReparse(document);
}

TEST(WriteTest, ValuesAreEscapedAndReadBackUnchanged)
{
    CXmlDocument document;
    document.SetText(u"<r></r>");
    document.FindNext(u"r");
    document.StepInto();
    const std::u16string value = u"C:\\a&b <c> \"q\" 'p' &amp; \u00e9";
    ASSERT_TRUE(document.AppendElement(u"LaunchPath", value));
    // Only '&', '<' and '>' are escaped. Quotes and apostrophes stay as they are, an existing
    // "&amp;" is escaped again, and 'é' is written unchanged.
    EXPECT_NE(document.Text().find(u"C:\\a&amp;b &lt;c&gt; \"q\" 'p' &amp;amp; \u00e9"), std::u16string::npos);
    // GetText reads the appended element, which is now current, and undoes the escaping, so the
    // exact original value comes back.
    EXPECT_EQ(document.GetText(), value);
    ExpectIndexMatchesReparse(document);
}

TEST(WriteTest, InsertsAfterTheCurrentElementAndMovesWhatFollows)
{
    CXmlDocument document;
    document.SetText(u"<r>\r\n<a>1</a>\r\n<b>2</b>\r\n<c><d>4</d></c>\r\n</r>\r\n<tail/>");
    document.FindNext(u"r");
    document.StepInto();
    ASSERT_TRUE(document.FindNext(u"a"));
    // The new element goes right after the current element "a". Everything from "<b>" on,
    // including "<tail/>" outside r, moves along in the text.
    ASSERT_TRUE(document.AppendElement(u"n", u"new"));
    EXPECT_EQ(document.Text(), u"<r>\r\n<a>1</a>\r\n<n>new</n>\r\n<b>2</b>\r\n<c><d>4</d></c>\r\n</r>\r\n<tail/>");
    // Finding b, c and d after the insertion shows that the shifted records still point at the
    // right text.
    ASSERT_TRUE(document.FindNext(u"b"));
    EXPECT_EQ(document.GetText(), u"2");
    ASSERT_TRUE(document.FindNext(u"c"));
    ASSERT_TRUE(document.FindChild(u"d"));
    EXPECT_EQ(document.GetChildText(), u"4");
    ExpectIndexMatchesReparse(document);
}

TEST(WriteTest, WithoutCurrentElementAppendsAtTheEndOfTheLevel)
{
    CXmlDocument document;
    document.SetText(u"<r>\r\n<a>1</a>\r\n<b/>\r\n</r>");
    document.FindNext(u"r");
    document.StepInto();
    // StepInto without a FindNext leaves no current element, so "z" goes after the last child,
    // before "</r>".
    ASSERT_TRUE(document.AppendElement(u"z", u"26"));
    EXPECT_EQ(document.Text(), u"<r>\r\n<a>1</a>\r\n<b/>\r\n<z>26</z>\r\n</r>");
    ExpectIndexMatchesReparse(document);

    document.ResetPosition();
    ASSERT_TRUE(document.AppendElement(u"second"));
    // Back at the top level with nothing current, "second" follows "</r>" directly, because the
    // text had no line break after it.
    EXPECT_EQ(document.Text(), u"<r>\r\n<a>1</a>\r\n<b/>\r\n<z>26</z>\r\n</r><second/>\r\n");
    ExpectIndexMatchesReparse(document);
}

TEST(WriteTest, ParentsWithoutChildrenAreOpenedUp)
{
    struct Case {
        const char16_t* before;
        const char16_t* after;
    } cases[] = {
        {u"<r a=\"1\" />", u"<r a=\"1\" >\r\n<k>v</k>\r\n</r>"},
        {u"<r></r>", u"<r><k>v</k>\r\n</r>"},
        {u"<r>text</r>", u"<r>text<k>v</k>\r\n</r>"},
        {u"<x><r><y/></x>", u"<x><r>\r\n<k>v</k>\r\n</r><y/></x>"},
    };
    for (const Case& c : cases) {
        CXmlDocument document;
        document.SetText(c.before);
        document.FindNext();
        // In the nested case, r inside x is made the element that the StepInto below enters.
        if (document.NameOf(document.CurrentPosition()) == u"x") {
            document.FindChild(u"r");
            document.StepInto();
        }
        ASSERT_TRUE(document.StepInto());
        ASSERT_TRUE(document.AppendElement(u"k", u"v"));
        EXPECT_EQ(document.Text(), c.after);
        EXPECT_EQ(document.GetText(), u"v");
        ExpectIndexMatchesReparse(document);
    }
}

TEST(WriteTest, RefusesNamesThatCannotBeWritten)
{
    CXmlDocument document;
    document.SetText(u"<r/>");
    // The refused names are: empty, containing a space, '<', '>', '=', '"' or '&', or starting
    // with a digit or '/'.
    for (const char16_t* name : {u"", u"a b", u"<a", u"a>", u"1a", u"/a", u"a=b", u"a\"", u"a&b"})
        EXPECT_FALSE(document.AppendElement(name, u"v")) << Narrow(name);
    // A refused name leaves the text untouched.
    EXPECT_EQ(document.Text(), u"<r/>");
}

TEST(WriteTest, ManyAppendsKeepTheIndexInStep)
{
    CXmlDocument document;
    document.SetText(Declaration);
    document.AppendElement(u"PROFILEINFO");
    document.StepInto();
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(document.AppendElement(u"M0_P" + std::u16string(1, char16_t(u'a' + i % 26)), u"1"));
    // Going back to the first child and inserting there moves all 200 records.
    document.ResetPosition();
    document.FindNext(u"PROFILEINFO");
    document.StepInto();
    // The bare FindNext makes the first child, M0_Pa, current, so Info is inserted right after it.
    document.FindNext();
    document.AppendElement(u"Info", u"DravoProfile");
    ExpectIndexMatchesReparse(document);
    // The count is 203 records here (document, PROFILEINFO, 201 children), so the index must have
    // grown past 200.
    EXPECT_GT(document.Index().Capacity(), 200u);
}

TEST(WriteTest, SetTextWithNothingEmptiesTheDocument)
{
    CXmlDocument document;
    document.SetText(u"<a><b/></a>");
    // Setting no text clears the document. Only record 0 is left, and the ResultText is empty.
    ASSERT_TRUE(document.SetText(std::nullopt));
    EXPECT_EQ(document.Text(), u"");
    EXPECT_EQ(document.Index().Count(), 1u);
    EXPECT_EQ(document.ResultText(), u"");
    ASSERT_TRUE(document.AppendElement(u"a"));
    // No declaration is added, and the first element is written with a CRLF after it.
    EXPECT_EQ(document.Text(), u"<a/>\r\n");
}

}  // namespace
}  // namespace q72::test
