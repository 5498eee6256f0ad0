// skingen's reading of the skin description and the entries it writes.
#include "tools/skingen/SkinDescription.h"
#include "tools/skingen/SkinGenerator.h"
#include "tools/skingen/SkinXmlWriter.h"

#include <gtest/gtest.h>

namespace q72::skingen {
namespace {

// Reads the text under the file name "test.skin" and then runs Validate, so each test sees both
// the faults of single lines and the checks across lines; the "test.skin:2" case below depends on
// that file name.
SkinDescriptionReader Read(const std::string& text)
{
    SkinDescriptionReader reader;
    reader.ReadText(text, "test.skin");
    reader.Validate();
    return reader;
}

TEST(SkinDescriptionLine, QuotesGroupWordsAndHashStartsAComment)
{
    // The words are control, BTN_OK, 1,2,3,4, the label word and plain; the # inside the quotes
    // stays text, the quotes are dropped, and the trailing "# note" is cut off.
    auto words = SplitDescriptionLine(R"(control BTN_OK 1,2,3,4 label="Don't ask # again" plain # note)");
    ASSERT_TRUE(words);
    ASSERT_EQ(words->size(), 5u);
    EXPECT_EQ((*words)[3].text, "label=Don't ask # again");
    // The label word began unquoted, so it is not marked quoted even though part of it was in
    // quotes.
    EXPECT_FALSE((*words)[3].quoted);
    EXPECT_EQ((*words)[4].text, "plain");

    auto quoted = SplitDescriptionLine(R"(text 1,2,3,4 "a=b c")");
    ASSERT_TRUE(quoted);
    // Here the word opens with a quote, so it is marked quoted and "a=b" is never read as an
    // option.
    EXPECT_TRUE((*quoted)[2].quoted) << "a quoted word is never an option";

    // A quote that is never closed makes the whole line fail rather than yield words.
    EXPECT_FALSE(SplitDescriptionLine(R"(text 1,2,3,4 "open)"));
}

TEST(SkinDescriptionReader, ReadsPicturesControlsFontsAndValues)
{
    auto reader = Read(R"(
value GLOBAL FONT_SIZE "16"
picture "Single key" size=420x200 section=SINGLEKEY states=normal,over,down style=dialog
control BTN_OK 196,146,292,178 look=button label="OK"
control EDIT 10,10,100,30 look=field id=ID_NAME toggled
font TEXT_INFO 22 Arial
)");
    ASSERT_TRUE(reader.Errors().empty()) << reader.Errors().front();
    const auto& d = reader.Description();
    ASSERT_EQ(d.pictures.size(), 1u);
    const auto& picture = d.pictures[0];
    EXPECT_EQ(picture.size, (ui::Size{420, 200}));
    // A state's picture file is the picture name, an underscore, the state and ".jpg".
    EXPECT_EQ(picture.FileFor("over"), "Single key_over.jpg");
    EXPECT_EQ(picture.mask, "Single key_mask.bmp") << "dialogs are shaped";
    ASSERT_EQ(picture.controls.size(), 2u);
    // With no id= the control's id is its name with "ID_" in front; the EDIT control below keeps
    // its id=ID_NAME.
    EXPECT_EQ(picture.controls[0].id, "ID_BTN_OK");
    EXPECT_EQ(picture.controls[0].options.Get("label"), "OK");

    const std::string xml = SkinXmlText(d);
    EXPECT_NE(xml.find("<FONT_SIZE>16</FONT_SIZE>"), std::string::npos);
    // Each control entry lists the id, the four rectangle numbers, Arial and then TRUE or FALSE,
    // which follows the toggled word as the EDIT line shows; a font entry puts its size first and
    // zeros in the other rectangle places.
    EXPECT_NE(xml.find("<BTN_OK>ID_BTN_OK,196,146,292,178,Arial,FALSE</BTN_OK>"), std::string::npos);
    EXPECT_NE(xml.find("<EDIT>ID_NAME,10,10,100,30,Arial,TRUE</EDIT>"), std::string::npos);
    EXPECT_NE(xml.find("<TEXT_INFO>TEXT_INFO,22,0,0,0,Arial,FALSE</TEXT_INFO>"), std::string::npos);
}

TEST(SkinDescriptionReader, ReportsFaultsWithTheirLine)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"picture P size=100x50 section=S\ncontrol A 90,10,120,20", "test.skin:2"},  // outside the picture
        {"picture P size=100x50 section=S\ncontrol A 1,2,3", "bad rectangle"},       // three numbers
        {"control A 1,2,3,4", "before any picture"},                                 // no picture yet
        {"picture P size=100x50 section=S\ncontrol A 1,1,9,9\ncontrol A 2,2,9,9", "given twice"},
        {"picture P size=100x50 section=S\ncontrol A 1,1,9,9 section=T shared", "has no entry"},
        {"picture P size=100x50 section=S\ncontrol A 1,1,9,9\npicture Q size=100x50 section=R\n"
         "control A 1,1,8,8 section=S shared",
         "differs from its entry"},
        {"picture P size=100x50 section=S maskof=Q", "unknown picture"},
        {"picture P sise=100x50", "size=WxH"},
        {"frobnicate 1,2,3,4", "unknown line kind"},
    };
    for (const auto& [text, fault] : cases) {
        auto reader = Read(text);
        ASSERT_FALSE(reader.Errors().empty()) << text;
        bool found = false;
        // Any of the errors may match, not only the first, so extra errors from the same text do
        // not fail a case.
        for (const auto& error : reader.Errors()) found |= error.find(fault) != std::string::npos;
        EXPECT_TRUE(found) << text << "\n  gave: " << reader.Errors().front();
    }
}

TEST(SkinGenerator, RefusesWhatItCannotDraw)
{
    // This reads without error, but the state "sideways", the look "sparkly" and the asset kind
    // "teapot" cannot be drawn, one problem each; the height 58 fits the two menu rows.
    auto reader = Read("picture P size=100x58 section=S states=normal,sideways style=menu rows=\"A|B\"\n"
                       "control A 1,1,9,9 look=sparkly\nasset x.png kind=teapot size=4x4\n");
    ASSERT_TRUE(reader.Errors().empty());
    const auto problems = SkinGenerator(reader.Description()).CheckDrawable();
    EXPECT_EQ(problems.size(), 3u) << "unknown state, look and asset kind";

    auto menu = Read("picture M size=100x50 style=menu rows=\"A|B\"\n");
    // The same two rows at height 50 leave exactly one problem.
    EXPECT_EQ(SkinGenerator(menu.Description()).CheckDrawable().size(), 1u) << "two rows are 58 pixels, not 50";
}

}  // namespace
}  // namespace q72::skingen
