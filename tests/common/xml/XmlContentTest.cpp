/*
 * Checks how GetText and GetChildText decode an element's content: entity and character
 * references, CDATA, whitespace kept as it is, and comments, processing instructions and markup
 * dropped. References that are malformed, out of range, nine digits long or unknown stay as
 * written. Elements that are empty, that hold child elements or that lack an end tag give empty
 * text, and so does a query made after ResetPosition.
 */
#include "common/xml/CXmlDocument.h"
#include "tests/common/xml/XmlTestSupport.h"

#include <gtest/gtest.h>

namespace q72::test {
namespace {

struct ContentCase {
    const char16_t* content;
    const char16_t* text;
};

class ContentTest : public testing::TestWithParam<ContentCase> {};

TEST_P(ContentTest, GetTextDecodesTheContent)
{
    CXmlDocument document;
    document.SetText(u"<a>" + std::u16string(GetParam().content) + u"</a>");
    ASSERT_TRUE(document.FindNext(u"a"));
    EXPECT_EQ(document.GetText(), GetParam().text);
}

// &amp;amp; is decoded only once, and CDATA content is copied raw without decoding. &#0; and
// values above U+10FFFF stay undecoded, while up to eight digits, leading zeros included, are
// accepted.
INSTANTIATE_TEST_SUITE_P(
    References, ContentTest,
    testing::Values(ContentCase{u"1 &lt; 2 &amp;amp; <![CDATA[<raw>&amp;]]>", u"1 < 2 &amp; <raw>&amp;"},
                    ContentCase{u"  keep  white\r\n space ", u"  keep  white\r\n space "},
                    ContentCase{u"&#65;&#x42;&#X43;&#00000068;", u"ABCD"},
                    ContentCase{u"&#x1F600;&#128512;", u"\U0001F600\U0001F600"},
                    ContentCase{u"&#0;&#x0;&#x110000;&#12a;&#;&#x;", u"&#0;&#x0;&#x110000;&#12a;&#;&#x;"},
                    ContentCase{u"&#000000065;", u"&#000000065;"},
                    ContentCase{u"&apos;&quot;&gt;&nbsp;&euro;&thetasym;", u"'\">\u00a0\u20ac\u03d1"},
                    // Case-insensitive names; where two names differ only in case the capital one wins.
                    ContentCase{u"&AMP;&Lt;&AACUTE;&aacute;&rarr;&rArr;&dagger;", u"&<\u00c1\u00c1\u21d2\u21d2\u2021"},
                    ContentCase{u"&unknown;&abcdefghij;&;&\u00e9;a & b &amp",
                                u"&unknown;&abcdefghij;&;&\u00e9;a & b &amp"},
                    ContentCase{u"x<!-- c -->y<?pi z?>z<!DOCTYPE q>", u"xyz"}, ContentCase{u"x</b>y", u"xy"},
                    ContentCase{u"a < b", u"a < b"}));

TEST(ContentTest, ElementsWithoutPlainContentGiveEmptyText)
{
    CXmlDocument document;
    document.SetText(u"<r><empty/><none></none><parent>t<c>x</c></parent><unended></r>");
    for (const char16_t* name : {u"empty", u"none", u"parent", u"unended"}) {
        ASSERT_TRUE(document.FindChild(name)) << Narrow(name);
        EXPECT_EQ(document.GetChildText(), u"") << Narrow(name);
    }
    document.ResetPosition();
    EXPECT_EQ(document.GetText(), u"");
    // An index one past the last record gives empty text rather than failing.
    EXPECT_EQ(document.TextOf(document.Index().Count()), u"");
}

}  // namespace
}  // namespace q72::test
