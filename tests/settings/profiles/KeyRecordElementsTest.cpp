/*
 * Tests the text forms of a key record. EncodeMacroInfo writes every macro event as six lower-case
 * hex digits, and DecodeMacroInfo reads such text back, turning any damaged or missing group into
 * an end marker. ReadKeyRecordElements reads named elements through a lookup callback: numbers are
 * read as decimals cut to the width of their field, and texts are cut to fit without splitting a
 * character. Each test builds its record from DefaultKeyRecord or a zeroed KeyRecord, so no state
 * is shared between tests.
 */
#include "settings/profiles/KeyRecordElements.h"

#include <gtest/gtest.h>

namespace q72 {
namespace {

std::u16string Zeros(std::size_t count)
{
    return std::u16string(count, u'0');
}

TEST(MacroInfo, EachEventIsSixHexDigitsAndAllEventsAreWritten)
{
    // There are 8160 characters, which is 1360 groups of six digits. For example, {0x41,0x7F,1}
    // gives "41" + "0001", so the unused 0x7F is dropped. {0xFF,0,50} gives "ff0032", the empty
    // event 2 gives "000000", and {0xAB,0,0xCDEF} gives "abcdef".
    KeyRecord record = DefaultKeyRecord(0);
    record.MacroInfo[0] = {0x41, 0x7F, 1};  // the unused byte is not written
    record.MacroInfo[1] = {0xFF, 0, 50};
    record.MacroInfo[3] = {0xAB, 0, 0xCDEF};
    const std::u16string text = EncodeMacroInfo(record);
    ASSERT_EQ(text.size(), 8160u);
    EXPECT_EQ(text.substr(0, 24), u"410001ff0032000000abcdef");
    EXPECT_EQ(text.substr(24), Zeros(8160 - 24));
}

TEST(MacroInfo, DamagedGroupsReadAsEndMarkers)
{
    // Each group holds a two-digit code and a four-digit value. A bad group becomes an end marker,
    // but the groups after it are still read. For example, "4g0001" leaves event 1 empty while
    // "420001" still fills event 2. In the signs case, the groups are "-10001", " 41001" and
    // "+4ffff", and all three are rejected.
    const struct {
        const char* what;
        std::u16string text;
        std::vector<MacroEvent> events;  // the first events; the rest must be end markers
    } cases[] = {
        {"one delay", u"ff03e8" + Zeros(8154), {{0xFF, 0, 1000}, {0, 0, 0}}},
        {"upper-case digits", u"FF03E8410001", {{0xFF, 0, 1000}, {0x41, 0, 1}}},
        {"a short text ends the list", u"410001", {{0x41, 0, 1}, {0, 0, 0}}},
        {"a text that ends inside a group", u"41000141", {{0x41, 0, 1}, {0, 0, 0}}},
        {"an empty text", u"", {}},
        {"a group that is not hex", u"4100014g0001420001", {{0x41, 0, 1}, {0, 0, 0}, {0x42, 0, 1}}},
        {"signs and spaces are not digits", u"-10001 41001+4ffff", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        {"a longer text is read as far as the list goes", u"410001" + Zeros(8154) + u"420001", {{0x41, 0, 1}}},
    };
    for (const auto& c : cases) {
        KeyRecord record = DefaultKeyRecord(0);
        // Every event is filled with 0x99 first, so any event the decoder leaves untouched shows
        // up as a mismatch, as does a nonzero unused byte.
        for (auto& event : record.MacroInfo) event = {0x99, 0x99, 0x9999};
        DecodeMacroInfo(c.text, record);
        for (std::size_t j = 0; j < MacroEventCapacity; ++j) {
            const MacroEvent expected = j < c.events.size() ? c.events[j] : MacroEvent{};
            ASSERT_EQ(record.MacroInfo[j].Code, expected.Code) << c.what << " event " << j;
            ASSERT_EQ(record.MacroInfo[j].Value, expected.Value) << c.what << " event " << j;
            ASSERT_EQ(record.MacroInfo[j].Unused, 0) << c.what << " event " << j;
        }
    }
}

// The byte field keeps the low 8 bits and the word field the low 16. For example, 258 gives 2 and
// 258, and 70000 = 0x11170 gives 0x70 and 0x1170 = 4464. The value -1 gives all ones. Reading
// skips leading spaces, takes a plus sign, and stops at the first non-digit, so "7x" is 7 while
// "x7" and "0x10" are 0.
TEST(KeyRecordElements, NumbersAreReadAsDecimalsCutToTheirFields)
{
    const struct {
        std::u16string text;
        uint8_t byte;
        uint16_t word;
    } cases[] = {
        {u"258", 2, 258},  {u"-1", 255, 65535},    {u"7x", 7, 7},
        {u"  12", 12, 12}, {u"+5", 5, 5},          {u"", 0, 0},
        {u"x7", 0, 0},     {u"70000", 0x70, 4464}, {u"99999999999", 255, 65535},
        {u"0x10", 0, 0},
    };
    for (const auto& c : cases) {
        KeyRecord record{};
        ReadKeyRecordElements(
            [&](std::u16string_view name) {
                return name == u"P_LoopType" || name == u"P_LoopNumber" ? c.text : std::u16string();
            },
            u"P_", record);
        EXPECT_EQ(record.LoopType, c.byte) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(record.LoopNumber, c.word) << std::string(c.text.begin(), c.text.end());
        // The insert delay's element comes back empty, and the record still holds 50.
        EXPECT_EQ(record.InsertDelayTime, 50);
    }
}

TEST(KeyRecordElements, TextsAreCutToTheirFieldsAndKeptWhole)
{
    KeyRecord record{};
    const std::u16string longName(300, u'n');
    // MacroName keeps 259 of the 300 units. LaunchPath keeps its 258 'p' units, but the emoji's
    // surrogate pair would need units 259 and 260, so the whole pair is dropped rather than half
    // of it.
    const std::u16string longPath = std::u16string(258, u'p') + u"\U0001F600";  // the pair would end at unit 260
    ReadKeyRecordElements(
        [&](std::u16string_view name) {
            if (name == u"MacroName") return longName;
            if (name == u"LaunchPath") return longPath;
            return std::u16string();
        },
        u"", record);
    EXPECT_EQ(ReadTextField(record.MacroName), std::u16string(259, u'n'));
    EXPECT_EQ(ReadTextField(record.LaunchPath), std::u16string(258, u'p'));

    // Half a surrogate pair (from a character reference) could not be written
    // again, so it is stored as the replacement character.
    const std::u16string half = u"a" + std::u16string(1, char16_t(0xD800)) + u"b";
    // A lone high surrogate becomes U+FFFD in both fields, and the letters around it stay.
    ReadKeyRecordElements([&](std::u16string_view) { return half; }, u"", record);
    EXPECT_EQ(ReadTextField(record.MacroName), u"a\uFFFDb");
    EXPECT_EQ(ReadTextField(record.LaunchPath), u"a\uFFFDb");
}

}  // namespace
}  // namespace q72
