/*
 * Checks the conversions between UTF-8 and UTF-16 and the fixed-size text fields. Valid text must
 * round-trip, and ill-formed input on either side becomes U+FFFD. Each byte of a rejected sequence
 * gets its own replacement, but a sequence cut short at the end of the input gets a single one. A
 * text field is read up to its first zero unit or its full width. It is written with at most one
 * unit fewer than the field, never ending on the first half of a surrogate pair, and the rest is
 * zero-filled.
 */
#include "common/Utf16.h"

#include <gtest/gtest.h>

#include <array>

namespace q72 {
namespace {

TEST(Utf16, ValidTextRoundTrips)
{
    const char* texts[] = {"", "Profile 1", "Grüße", "日本語", "G-key \xF0\x9F\x8E\xAE"};
    for (const char* text : texts) EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text) << text;
    EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x8E\xAE"), (std::u16string{0xD83C, 0xDFAE}));
}

TEST(Utf16, InvalidUtf8BecomesReplacementCharacters)
{
    struct Case {
        std::string Input;
        std::u16string Expected;
    };
    const Case cases[] = {
        {"\xC0\x80", u"\uFFFD\uFFFD"},                      // overlong NUL: bad lead, then a stray continuation
        {"a\xE2\x82", u"a\uFFFD"},                          // cut short at the end
        {"\x80z", u"\uFFFDz"},                              // lone continuation byte
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"\xE2\x28\xA1", u"\uFFFD(\uFFFD"},                 // sequence broken by an ASCII byte
        {"\xF0\x9F\x8E", u"\uFFFD"},                        // four-byte form cut short: one replacement
    };
    // In the case broken by an ASCII byte, the lead and the trailing continuation are replaced
    // separately, and the ASCII byte in between is kept.
    for (const auto& c : cases) EXPECT_EQ(Utf8ToUtf16(c.Input), c.Expected) << c.Input;
}

TEST(Utf16, UnpairedSurrogatesBecomeReplacementCharacters)
{
    EXPECT_EQ(Utf16ToUtf8(std::u16string{0xD800}), "\xEF\xBF\xBD");
    EXPECT_EQ(Utf16ToUtf8(std::u16string{0xDC00, u'a'}), "\xEF\xBF\xBD"
                                                         "a");
    // A high surrogate followed by another high surrogate is unpaired and is replaced alone; the
    // second one then pairs with the low surrogate into one four-byte sequence.
    EXPECT_EQ(Utf16ToUtf8(std::u16string{0xD800, 0xD800, 0xDC00}), "\xEF\xBF\xBD\xF0\x90\x80\x80");
}

TEST(TextField, ReadsUpToTheTerminatorOrTheWholeField)
{
    std::array<char16_t, TextFieldUnits> field{};
    field.fill(u'z');
    EXPECT_EQ(ReadTextField(field), std::u16string(TextFieldUnits, u'z'));
    field[3] = u'\0';
    EXPECT_EQ(ReadTextField(field), u"zzz");
}

TEST(TextField, WritesAtMostOneUnitLessThanTheFieldAndZeroesTheRest)
{
    std::array<char16_t, TextFieldUnits> field{};
    field.fill(u'#');
    WriteTextField(field, std::u16string(300, u'a'));
    // The 300-unit input is cut to 259 units, which leaves index 259 for the terminator.
    EXPECT_EQ(ReadTextField(field), std::u16string(259, u'a'));
    EXPECT_EQ(field[259], u'\0');

    field.fill(u'#');
    WriteTextField(field, u"ab");
    EXPECT_EQ(ReadTextField(field), u"ab");
    EXPECT_TRUE(std::all_of(field.begin() + 2, field.end(), [](char16_t unit) { return unit == u'\0'; }));
}

TEST(TextField, ASurrogatePairIsNotCutInHalf)
{
    std::array<char16_t, TextFieldUnits> field{};
    std::u16string text(258, u'a');
    text += u"\U0001F3AE";  // units 258 and 259: the pair would be cut after its first half
    WriteTextField(field, text);
    EXPECT_EQ(ReadTextField(field), std::u16string(258, u'a'));

    // With one unit fewer before it, the pair takes indexes 257 and 258 and fits whole before the
    // terminator.
    std::u16string fits(257, u'a');
    fits += u"\U0001F3AE";
    WriteTextField(field, fits);
    EXPECT_EQ(ReadTextField(field), fits);
}

}  // namespace
}  // namespace q72
