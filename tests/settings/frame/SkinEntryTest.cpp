#include "settings/frame/SkinEntry.h"

#include "settings/frame/DecimalText.h"

#include <gtest/gtest.h>

#include <string>

namespace q72 {
namespace {

struct EntryCase {
    std::u16string text;
    SkinEntry expected;
};

TEST(ParseSkinEntry, ReadsNameRectangleExtraAndFlag)
{
    const EntryCase cases[] = {
        {u"ID_MACRONAME,20,30,220,52,Arial,FALSE", {u"ID_MACRONAME", 20, 30, 220, 52, u"Arial", false}},
        {u"A,1,2,3,4,Tahoma,TRUE", {u"A", 1, 2, 3, 4, u"Tahoma", true}},
        {u"A,1,2,3,4,Tahoma,true", {u"A", 1, 2, 3, 4, u"Tahoma", false}},
        // The flag is looked for anywhere after the name.
        {u"A,1,2,3,4,TRUEFONT,x", {u"A", 1, 2, 3, 4, u"TRUEFONT", true}},
        {u"TRUE,1,2,3,4,F,x", {u"TRUE", 1, 2, 3, 4, u"F", false}},
        // Four numbers at most, and only those that are there; the field before the
        // last is the extra, whatever it is.
        {u"X,1,2,3", {u"X", 1, 2, 3, 0, u"2", false}},
        {u"X,1,2,3,4,5,6,Face,TRUE", {u"X", 1, 2, 3, 4, u"Face", true}},
        {u"X,5", {u"X", 5, 0, 0, 0, u"", false}},
        {u"X,7,oops,9,10,F,x", {u"X", 7, 0, 0, 0, u"F", false}},
        {u"X,1 ,2,3,4,F,x", {u"X", 1, 0, 0, 0, u"F", false}},
        {u"X, -4,+5,\t6,-0,F,x", {u"X", -4, 5, 6, 0, u"F", false}},
        {u"X,12px,2,3,4,F,x", {u"X", 12, 0, 0, 0, u"F", false}},
        // Without a comma there is no name, and the whole text is read as the rest.
        {u"BTN_OK", {}},
        {u"", {}},
        {u"42", {u"", 42, 0, 0, 0, u"", false}},
        {u",1,2,3,4,,", {u"", 1, 2, 3, 4, u"", false}},
        {u",,,", {}},
        // Numbers beyond 32 bits are held at the nearest limit instead of wrapping.
        {u"X,99999999999,-99999999999,2147483647,-2147483648,F,x",
         {u"X", 2147483647, -2147483647 - 1, 2147483647, -2147483647 - 1, u"F", false}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseSkinEntry(c.text), c.expected) << std::string(c.text.begin(), c.text.end());
    }
}

TEST(ParseSkinEntry, CutsNameAndExtraToTheirFieldWidths)
{
    const std::u16string longName(100, u'N');
    const std::u16string longFace(300, u'F');
    const SkinEntry entry = ParseSkinEntry(longName + u",1,2,3,4," + longFace + u",TRUE");
    EXPECT_EQ(entry.Name, std::u16string(SkinEntry::NameWidth, u'N'));
    EXPECT_EQ(entry.Extra, std::u16string(SkinEntry::ExtraWidth, u'F'));
    EXPECT_EQ(entry.Right, 3);
    EXPECT_TRUE(entry.Toggled);

    // A cut never keeps half of a surrogate pair.
    const std::u16string pairAtTheCut = std::u16string(SkinEntry::NameWidth - 1, u'N') + u"\U0001F600";
    EXPECT_EQ(ParseSkinEntry(pairAtTheCut + u",1,2,3,4,F,x").Name, std::u16string(SkinEntry::NameWidth - 1, u'N'));
}

TEST(SkinEntry, RectangleKeepsOrdinarySidesAndHoldsExtremeOnes)
{
    EXPECT_EQ(ParseSkinEntry(u"A,20,30,220,52").Rectangle(), (ui::Rect{20, 30, 220, 52}));
    EXPECT_EQ(ParseSkinEntry(u"A,-5,-6,7,8").Rectangle(), (ui::Rect{-5, -6, 7, 8}));
    const ui::Rect extreme = ParseSkinEntry(u"A,-2147483648,-2147483648,2147483647,2147483647").Rectangle();
    EXPECT_EQ(extreme, (ui::Rect{-32768, -32768, 32767, 32767}));
    EXPECT_EQ(extreme.Width(), 65535);
}

TEST(SkinEntry, FontHeightsOutsideAPageFallBackToTheDefault)
{
    const struct {
        std::u16string text;
        int height;
    } cases[] = {{u"16", 16}, {u" 22", 22}, {u"9px", 9},   {u"", 16},    {u"0", 16},
                 {u"-3", 16}, {u"abc", 16}, {u"520", 520}, {u"521", 16}, {u"99999999999", 16}};
    for (const auto& c : cases) {
        EXPECT_EQ(UsableFontHeight(ReadLeadingInteger(c.text)), c.height) << std::string(c.text.begin(), c.text.end());
    }
}

}  // namespace
}  // namespace q72
