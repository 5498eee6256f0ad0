// Data files are edited by hand: whatever they hold, the look-ups give empty or
// default results and never read outside what they were given.
#include "common/Utf16.h"
#include "platform/ui/Picture.h"
#include "settings/frame/KeyNames.h"
#include "settings/frame/SkinPictures.h"
#include "tests/settings/frame/TestInstall.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace q72 {
namespace {

using test::TestInstall;

// An entry of section PAGE and what the page gets from it: "name|left,top,right,bottom|extra|toggled"
// and the size of its normal look cut out of "Page_normal.jpg" (100 x 60).
std::string Control(DataFiles& files, std::u16string_view element, std::u16string_view base = u"Page")
{
    // Entry A is read from section PAGE of skin.xml. Whenever the entry or the file is unusable,
    // the cases expect the all-empty result "|0,0,0,0||0 0x0".
    const SkinEntry entry = files.LoadParsedSkinEntry(u"PAGE", element);
    // The look is cut from "<base>_normal.jpg". Only Page_normal.jpg (100 x 60) is written for
    // every case, so a base of "Gone" finds no file and gives 0x0. For "ID_A,-30,-20,10,10" the
    // size is 10-(-30) = 40 by 10-(-20) = 30. A rectangle wholly outside the picture, such as
    // 500,400,520,420, still keeps its own 20x20 size.
    const ui::Bitmap look = CutSkinPicture(LoadSkinPicture(files, std::u16string(base) + u"_normal.jpg"), entry);
    // The fields are joined with "|", and a space sits before the size, so a case can compare one
    // string.
    return Utf16ToUtf8(entry.Name) + "|" + std::to_string(entry.Left) + "," + std::to_string(entry.Top) + "," +
           std::to_string(entry.Right) + "," + std::to_string(entry.Bottom) + "|" + Utf16ToUtf8(entry.Extra) + "|" +
           (entry.Toggled ? "1" : "0") + " " + std::to_string(look.Width()) + "x" + std::to_string(look.Height());
}

// One malformed input: its files are written into a fresh install, look reads a result from the
// opened files as text, and what labels a failure.
struct MalformedCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // beside the default ones, or in their place
    // The function gets the DataFiles only after every file of the case is written.
    std::function<std::string(DataFiles&)> look;
    std::string expected;
};

// These names are relative to the install folder; pictures go under "skins/".
const char* const Skin = "skin.xml";
const char* const Strings = "String.xml";
const char* const Table = "table.xml";

// This builds the same document shape as TestInstall::WriteXml, declaration and CRLF included, so
// the cases can wrap arbitrary bodies.
std::string Xml(const std::string& root, const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<" + root + ">" + body + "</" + root + ">";
}

std::string PageSkin(const std::string& entries)
{
    return Xml("SKIN", "<PAGE>" + entries + "</PAGE>");
}

// The layout is created on first use and kept for the rest of the run; every Key call passes it to
// KeyDisplayName.
const platform::KeyboardLayout& UsLayout()
{
    static const auto layout = platform::CreateUsKeyboardLayout();
    return *layout;
}

// Without a usable table.xml, the cases show code 27 named as lower-case hex "1b" and code 0x41
// named "A".
std::string Key(DataFiles& files, uint32_t code)
{
    return Utf16ToUtf8(KeyDisplayName(files, UsLayout(), code));
}

// A missing section or key, or a key holding elements, comes back as an empty string.
std::string Text(DataFiles& files, std::u16string_view section, std::u16string_view key)
{
    return Utf16ToUtf8(files.LoadText(section, key));
}

const std::vector<MalformedCase>& Cases()
{
    // The expectations show what gets through. In "ID_A,10,20", the field before the last, "10",
    // becomes the extra. 99999999999 is held at 2147483647, and TRUE sets the flag. An inverted
    // rectangle cuts to 0x0. Font sizes "big" and 90000 both give 16. In table.xml, codes are only
    // found with lower-case hex under a KEYTABLE root, though a nested KEYTABLE still works.
    static const std::vector<MalformedCase> cases = {
        {"an entry with missing fields",
         {{Skin, PageSkin("<A>ID_A,10,20</A>")}},
         [](DataFiles& f) { return Control(f, u"A"); },
         "ID_A|10,20,0,0|10|0 0x0"},
        {"an entry of only a name",
         {{Skin, PageSkin("<A>ID_A</A>")}},
         [](DataFiles& f) { return Control(f, u"A"); },
         "|0,0,0,0||0 0x0"},
        {"an empty entry",
         {{Skin, PageSkin("<A/>")}},
         [](DataFiles& f) { return Control(f, u"A"); },
         "|0,0,0,0||0 0x0"},
        {"an entry that is not there",
         {{Skin, PageSkin("")}},
         [](DataFiles& f) { return Control(f, u"A"); },
         "|0,0,0,0||0 0x0"},
        {"a negative rectangle",
         {{Skin, PageSkin("<A>ID_A,-30,-20,10,10,F,x</A>")}},
         [](DataFiles& f) { return Control(f, u"A"); },
         "ID_A|-30,-20,10,10|F|0 40x30"},
        {"an inverted rectangle",
         {{Skin, PageSkin("<A>ID_A,90,50,10,10,F,x</A>")}},
         [](DataFiles& f) { return Control(f, u"A"); },
         "ID_A|90,50,10,10|F|0 0x0"},
        {"a huge rectangle",
         {{Skin, PageSkin("<A>ID_A,-2147483648,0,2147483647,99999999999,F,TRUE</A>")}},
         [](DataFiles& f) { return Control(f, u"A"); },
         "ID_A|-2147483648,0,2147483647,2147483647|F|1 0x0"},
        {"a rectangle outside its picture",
         {{Skin, PageSkin("<A>ID_A,500,400,520,420,F,x</A>")}},
         [](DataFiles& f) { return Control(f, u"A"); },
         "ID_A|500,400,520,420|F|0 20x20"},
        {"a missing picture file",
         {{Skin, PageSkin("<A>ID_A,1,2,3,4,F,x</A>")}},
         [](DataFiles& f) { return Control(f, u"A", u"Gone"); },
         "ID_A|1,2,3,4|F|0 0x0"},
        {"a picture file that is not a picture",
         {{Skin, PageSkin("<A>ID_A,1,2,3,4,F,x</A>")}, {"skins/Bad_normal.jpg", "\xFF\xD8\xFF truncated"}},
         [](DataFiles& f) { return Control(f, u"A", u"Bad"); },
         "ID_A|1,2,3,4|F|0 0x0"},
        {"a skin.xml that is not XML",
         {{Skin, std::string("\x00\x01garbage<<<>>\xFF\xFE", 16)}},
         [](DataFiles& f) { return Control(f, u"A") + " " + std::to_string(f.SkinFontSize()); },
         "|0,0,0,0||0 0x0 16"},
        {"a skin.xml that ends inside an entry",
         {{Skin, "<SKIN><PAGE><A>ID_A,1,2,3,4,F,x"}},
         [](DataFiles& f) { return Control(f, u"A"); },
         "|0,0,0,0||0 0x0"},
        {"a skin.xml without one", {}, [](DataFiles& f) { return Control(f, u"A"); }, "|0,0,0,0||0 0x0"},
        {"a font size that is not a number",
         {{Skin, Xml("SKIN", "<GLOBAL><FONT_SIZE>big</FONT_SIZE></GLOBAL>")}},
         [](DataFiles& f) { return std::to_string(f.SkinFontSize()); },
         "16"},
        {"a font size taller than a page",
         {{Skin, Xml("SKIN", "<GLOBAL><FONT_SIZE>90000</FONT_SIZE></GLOBAL>")}},
         [](DataFiles& f) { return std::to_string(f.SkinFontSize()); },
         "16"},
        {"a String.xml without the section",
         {{Strings, Xml("STRINGS", "<Other><warn_1>x</warn_1></Other>")}},
         [](DataFiles& f) { return Text(f, u"AssignKeys", u"warn_1") + "|" + Key(f, 193); },
         "|"},
        {"a String.xml whose key holds elements",
         {{Strings, Xml("STRINGS", "<AssignKeys><warn_1><b>x</b></warn_1></AssignKeys>")}},
         [](DataFiles& f) { return Text(f, u"AssignKeys", u"warn_1"); },
         ""},
        {"a String.xml with a stray end tag",
         {{Strings, Xml("STRINGS", "<AssignKeys><warn_1>kept</warn_1></b></AssignKeys>")}},
         [](DataFiles& f) { return Text(f, u"AssignKeys", u"warn_1"); },
         "kept"},
        {"a String.xml without one",
         {},
         [](DataFiles& f) { return Text(f, u"AssignKeys", u"warn_1") + Key(f, 208); },
         ""},
        {"a table.xml whose root is not KEYTABLE",
         {{Table, Xml("KEYS", "<CODE_1b>Esc</CODE_1b>")}},
         [](DataFiles& f) { return Key(f, 27) + " " + Key(f, 0x41); },
         "1b A"},
        {"a table.xml nested in KEYTABLE",
         {{Table, Xml("KEYTABLE", "<KEYTABLE><CODE_1b>Esc</CODE_1b></KEYTABLE>")}},
         [](DataFiles& f) { return Key(f, 27); },
         "Esc"},
        {"a table.xml with upper-case codes",
         {{Table, Xml("KEYTABLE", "<CODE_1B>Esc</CODE_1B>")}},
         [](DataFiles& f) { return Key(f, 27); },
         "1b"},
        {"a table.xml without one", {}, [](DataFiles& f) { return Key(f, 27) + " " + Key(f, 0x5A); }, "1b Z"},
        {"a table.xml that is empty", {{Table, ""}}, [](DataFiles& f) { return Key(f, 0x70); }, "70"},
    };
    // The vector is a function-local static, so the reference stays valid for the whole test run.
    return cases;
}

TEST(MalformedData, GivesEmptyOrDefaultResults)
{
    // Each case gets its own temporary install, so files written by one case never reach the next.
    for (const auto& c : Cases()) {
        TestInstall install;
        // PNG bytes are saved under the .jpg name; the picture loader tells formats apart by
        // content. A case may overwrite this file, because its own files are written afterwards.
        ASSERT_TRUE(
            ui::SavePng(ui::Bitmap(100, 60, ui::colours::White), install.Folder() / "skins" / "Page_normal.jpg"));
        // Writing must finish before Open, because the documents are read when the files are
        // opened.
        for (const auto& [name, bytes] : c.files) install.Write(name, bytes);
        DataFiles files = install.Open();
        // The case's description is streamed into the failure message, so a failing case can be
        // identified inside the single test.
        EXPECT_EQ(c.look(files), c.expected) << c.what;
    }
}

TEST(MalformedData, NotInstalledGivesEmptyTextsAndHexKeyNames)
{
    // An empty path stands for an install that is not there. Every look-up must still answer
    // without any file.
    DataFiles files{std::filesystem::path()};
    EXPECT_EQ(Text(files, u"AssignKeys", u"warn_1"), "");
    // With no key table, code 27 falls back to its hex digits and code 0x41 to its letter.
    EXPECT_EQ(Key(files, 27), "1b");
    EXPECT_EQ(Key(files, 0x41), "A");
    // 16 is the font size used whenever skin.xml gives no usable one.
    EXPECT_EQ(files.SkinFontSize(), 16);
    EXPECT_TRUE(LoadSkinPicture(files, u"arrow1.png").IsEmpty());
}

}  // namespace
}  // namespace q72
