#include "settings/frame/KeyNames.h"

#include "tests/settings/frame/TestInstall.h"

#include <gtest/gtest.h>

#include <map>

namespace q72 {
namespace {

using test::TestInstall;

// A layout that types only the characters a test gives it.
class CharacterLayout final : public platform::KeyboardLayout {
public:
    explicit CharacterLayout(std::map<uint8_t, char16_t> characters) : characters_(std::move(characters)) {}
    uint8_t ScanCodeForVirtualKey(uint8_t) const override { return 0; }
    uint8_t VirtualKeyForScanCode(uint16_t) const override { return 0; }
    char16_t CharacterForVirtualKey(uint8_t virtualKey) const override
    {
        const auto found = characters_.find(virtualKey);
        return found == characters_.end() ? 0 : found->second;
    }

private:
    std::map<uint8_t, char16_t> characters_;
};

class KeyNames : public ::testing::Test {
protected:
    KeyNames()
    {
        install_.WriteXml("table.xml", "KEYTABLE",
                          "<CODE_08>Backspace</CODE_08><CODE_1b>Esc</CODE_1b><CODE_41>A</CODE_41>"
                          "<CODE_70>F1</CODE_70><CODE_ba>VK:OEM_1</CODE_ba><CODE_c1>not a function</CODE_c1>"
                          "<CODE_7c>F13</CODE_7c><CODE_100>wide</CODE_100>");
        install_.WriteXml("String.xml", "STRINGS",
                          "<FUNCTIONS><Cut>Cut</Cut><Save>Save</Save><Close_Window>Close window</Close_Window>"
                          "<Show_Desktop>Show desktop</Show_Desktop></FUNCTIONS>");
    }

    TestInstall install_;
    // German-like: the key of virtual key 0x31 types "&", 0x41 "A", 0xBA "Ü", and
    // the layout also claims a character for Esc, which the table wins over.
    CharacterLayout layout_{{{0x31, u'&'}, {0x41, u'A'}, {0x5A, u'Y'}, {0xBA, u'Ü'}, {0x1B, u'x'}}};
};

TEST_F(KeyNames, NamedKeysFromTheTableFunctionsFromTheTextsOthersFromTheLayout)
{
    DataFiles files = install_.Open();
    const struct {
        uint32_t code;
        std::u16string name;
    } cases[] = {
        {0x1B, u"Esc"},  // a table key, although the layout has a character for it
        {0x70, u"F1"},
        {0x08, u"Backspace"},
        {0x09, u"9"},  // a table key the table lacks: its code in hex
        {0xFF, u"ff"},
        {193, u"Cut"},
        {200, u"Save"},
        {194, u""},  // a function whose text String.xml lacks stays empty, the table is not asked
        {208, u"Close window"},
        {212, u"Show desktop"},
        {0x5A, u"Y"},  // the layout's character, not the US letter
        {0x41, u"A"},
        {0x31, u"&&"},        // doubled, so a caption does not read it as an access key
        {0xBA, u"VK:OEM_1"},  // the table's "VK:" names win over the layout
        {0x7C, u"F13"},       // neither a table key nor typed by the layout: the table's name
        {0x3A, u"3a"},        // nothing anywhere: hex
        {0x00, u"0"},
        {201, u"c9"},
        {0x100, u"wide"},  // codes above a byte are read from the table, never from the layout
        {0x1234, u"1234"},
        {0xFFFFFFFF, u"ffffffff"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyDisplayName(files, layout_, c.code), c.name) << "code " << c.code;
    }
}

TEST_F(KeyNames, AssignmentCodeNamesFunctionsFromTheTextsAndEverythingElseFromTheTable)
{
    DataFiles files = install_.Open();
    const struct {
        uint32_t code;
        std::u16string name;
    } cases[] = {
        {193, u"Cut"},       {208, u"Close window"}, {194, u""},  // a function without its text stays empty
        {0xC1 + 8, u"c9"},                                        // reserved between the two groups: the table or hex
        {0x41, u"A"},                                             // the table's name, not the layout's character
        {0x5A, u"5a"},                                            // the layout types "Y", but it is never asked
        {0x33, u"33"},                                            // an assignment value no page knows
        {0xBA, u"VK:OEM_1"},
    };
    for (const auto& c : cases) EXPECT_EQ(AssignmentCodeName(files, c.code), c.name) << "code " << c.code;
}

TEST_F(KeyNames, TableReadOnceNamesEveryCodeAsTheCallsThatReadItEachTime)
{
    DataFiles files = install_.Open();
    KeyNameTable table(files);
    for (uint32_t code = 0; code <= 0x100; ++code) {
        EXPECT_EQ(table.KeyDisplayName(files, layout_, code), KeyDisplayName(files, layout_, code)) << code;
        EXPECT_EQ(table.AssignmentCodeName(files, code), AssignmentCodeName(files, code)) << code;
    }
    // Read once: an edit shows only in the next table.
    install_.WriteXml("table.xml", "KEYTABLE", "<CODE_1b>Escape</CODE_1b>");
    EXPECT_EQ(table.KeyDisplayName(files, layout_, 0x1B), u"Esc");
    EXPECT_EQ(KeyNameTable(files).KeyDisplayName(files, layout_, 0x1B), u"Escape");
}

TEST_F(KeyNames, KeyNameForAsksTheLayoutForEveryCode)
{
    const DataFiles files = install_.Open();
    EXPECT_EQ(KeyNameFor(files, layout_, 0x1B), u"x");
    EXPECT_EQ(KeyNameFor(files, layout_, 0x70), u"F1");
    EXPECT_EQ(KeyNameFor(files, layout_, 0x31), u"&&");
}

TEST_F(KeyNames, TableIsReadAtEveryCallSoAnEditShowsAtOnce)
{
    DataFiles files = install_.Open();
    EXPECT_EQ(KeyDisplayName(files, layout_, 0x1B), u"Esc");
    install_.WriteXml("table.xml", "KEYTABLE", "<CODE_1b>Escape</CODE_1b>");
    EXPECT_EQ(KeyDisplayName(files, layout_, 0x1B), u"Escape");
}

TEST(KeyNamesOfTheUsLayout, LettersAndPunctuationComeFromTheLayout)
{
    TestInstall install;  // no table.xml at all
    DataFiles files = install.Open();
    const auto layout = platform::CreateUsKeyboardLayout();
    EXPECT_EQ(KeyDisplayName(files, *layout, 0x41), u"A");
    EXPECT_EQ(KeyDisplayName(files, *layout, 0xBA), u";");
    EXPECT_EQ(KeyDisplayName(files, *layout, 0x1B), u"1b");
    EXPECT_EQ(KeyDisplayName(files, *layout, 0x70), u"70");
}

}  // namespace
}  // namespace q72
