// The install folder's data files as the settings pages read them: every text and
// skin entry they ask for, every picture they load, and the fixed places the pages
// draw into themselves.
#include "tests/skin/SkinFiles.h"

#include "common/Utf16.h"
#include "common/xml/XmlLookup.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Region.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace q72::test {
namespace {

using Keys = std::vector<std::string>;

// Builds the keys stem+from through stem+to, both ends included; Numbered("GKEY_", 1, 18) gives
// GKEY_1 … GKEY_18, 18 keys, and from > to gives none.
Keys Numbered(const std::string& stem, int from, int to)
{
    Keys keys;
    for (int i = from; i <= to; ++i) keys.push_back(stem + std::to_string(i));
    return keys;
}

// `a` is taken by value so the result can be returned without touching the caller's list; order is
// kept and duplicates are not removed.
Keys Join(Keys a, const Keys& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Maps each skin section to the element keys the pages look up. It is the full key list wherever a
// Placement leaves its keys empty, and for the fixed-place checks. For example, BACKLIGHT joins 10
// + 8 + 3 numbered keys with 25 named ones, 46 in all.
const std::map<std::string, Keys>& SkinElements()
{
    static const std::map<std::string, Keys> elements = {
        {"ASSIGNKEYS", Join(Numbered("GKEY_", 1, 18),
                            {"M1", "M2", "M3", "MR", "PROFILE", "DELAY", "PLAYBACK", "ADVANCED", "EDIT_MACRONAME",
                             "TEXT_CURGKEY", "BTN_OK", "BTN_CANCEL", "BTN_HWPLAYBACK", "BTN_LIGHTUP", "BTN_LIGHTDOWN",
                             "BTN_LIGHTPERCENT", "BTN_PREDEVICE", "BTN_NEXTDEVICE"})},
        {"BACKLIGHT", Join(Join(Join(Numbered("CY_", 1, 10), Numbered("COLOR_", 1, 8)), Numbered("BR_", 1, 3)),
                           {"RED",           "GREEN",          "BLUE",
                            "BRIGHT",        "CYCLE",          "BTN_RED",
                            "BTN_GREEN",     "BTN_BLUE",       "BTN_CAPS",
                            "BTN_CYCLE",     "BTN_CYCLE_TEXT", "BTN_IDLE",
                            "BTN_IDLE_TEXT", "BTN_LIGHTFX",    "BTN_LIGHTFX_TEXT",
                            "BTN_PULSE",     "BTN_PULSE_TEXT", "BTN_M1",
                            "BTN_M2",        "BTN_M3",         "BTN_MAX",
                            "BTN_TRUE",      "BTN_OK",         "BTN_CANCEL",
                            "BTN_HWPLAYBACK"})},
        {"MANAGEPROFILE",
         {"BTN_NEW", "BTN_DELETE", "BTN_IMPORT", "BTN_EXPORT", "BTN_SAVETODEVICE", "BTN_PROGRESSINFO", "BTN_ENABLEOSD",
          "BTN_ENABLETRAYICON", "BTN_HWPLAYBACK", "BTN_OK", "BTN_CANCEL"}},
        {"ADVANCEDOPTION", {"BASIC", "ADVANCED", "ADDBASIC", "ADDADVANCED"}},
        {"DELAYOPTION",
         {"DELAYTIME", "ADDDELAY", "IGNOREDELAY", "DEFAULTDELAY", "DEFAULTDELAYTIME", "RANDOMDELAY",
          "RANDOMDELAYTIME"}},
        {"PLAYBACKOPTION",
         {"PLAY1TIME", "PLAYNTIME", "PLAYUNTILRELEASE", "PLAYCONTINUTE", "EDIT_DEFINEN", "TEXT_DEFINEN",
          "EDIT_DELAYTIME"}},
        {"PROFILEPREVIEW",
         Join(Numbered("GKEY_", 1, 18), {"BTN_M1", "BTN_M2", "BTN_M3", "BTN_PRINT", "BTN_SAVETOFILE", "BTN_OK"})},
        {"RENAMEPROFILE", {"BTN_PROFILENAME", "BTN_OK", "BTN_CANCEL"}},
        {"SINGLEKEY", {"BTN_KEYVALUE", "BTN_OK", "BTN_CANCEL"}},
        {"INFO", {"BTN_INFO", "BTN_COPY", "BTN_OK"}},
        {"WARNDLG2", {"BTN_OK", "BTN_CANCEL", "CHK_DISPLAY", "BTN_EXIT"}},
        {"WARNDLG4", {"BTN_OK", "BTN_CANCEL"}},
        {"WARNDLG5", {"BTN_EXIT", "CHK_DISPLAY"}},
    };
    // The map is a function-local static, built on the first call, so the returned reference stays
    // valid for the rest of the process.
    return elements;
}

// The picture every control of a section is cut from, and the other states of it.
struct PictureSet {
    // The tests take front() as the reference picture for size and bounds, so the normal picture
    // must stay first.
    std::vector<std::string> files;  // normal first
    // Empty when the section's window is not shaped; the mask test skips such sets.
    std::string mask;
};

// The picture sets keyed by name; Placements() refers to them by that name through at(), so a name
// missing here throws there.
const std::map<std::string, PictureSet>& PictureSets()
{
    // Turns state names into file names, e.g. states("Rename", {"normal", "over", "down"}) gives
    // "Rename_normal.jpg", "Rename_over.jpg", "Rename_down.jpg". The Warn sets spell their files
    // out because their other states do not follow this pattern.
    auto states = [](const std::string& base, Keys names) {
        for (auto& name : names) name = base + "_" + name + ".jpg";
        return names;
    };
    static const std::map<std::string, PictureSet> sets = {
        {"Assign Keys", {states("Assign Keys", {"normal", "over", "down", "disable", "setted"}), ""}},
        {"Assign", {states("Assign", {"normal", "over", "down", "disable"}), ""}},
        {"Profile Manager", {states("Profile Manager", {"normal", "over", "down", "disable"}), ""}},
        {"Advanced options", {states("Advanced options", {"normal", "over", "down", "disable"}), ""}},
        {"Delay Options", {states("Delay Options", {"normal", "over", "down", "disable"}), ""}},
        {"Playback Options", {states("Playback Options", {"normal", "over", "down", "disable"}), ""}},
        {"Preview", {states("Preview", {"normal", "over", "down", "disable"}), "Preview_mask.bmp"}},
        {"Rename", {states("Rename", {"normal", "over", "down"}), "Rename_mask.bmp"}},
        {"Single key", {states("Single key", {"normal", "over", "down"}), "Single key_mask.bmp"}},
        {"Information", {states("Information", {"normal", "over", "down"}), "Information_mask.bmp"}},
        {"Warn", {{"Warn_normal.jpg", "warn_down.jpg"}, "warn_mask.bmp"}},
        {"Warn3", {{"Warn3_normal.jpg", "warn3_down.jpg"}, "warn3_mask.bmp"}},
        {"Warn4", {{"Warn4_normal.jpg", "Warn4_over.jpg", "warn4_down.jpg"}, "warn3_mask.bmp"}},
        {"Warn5", {{"Warn5_normal.jpg", "warn5_down.jpg"}, "warn5_mask.bmp"}},
    };
    return sets;
}

// Which picture set each (section, element) is cut from.
struct Placement {
    // A key of SkinElements(); at() on it throws if the section is not listed there.
    std::string section;
    // When non-empty, only these keys are checked against this set, and they need not cover the
    // whole section.
    Keys keys;  // empty: every element of the section
    std::string pictureSet;
};

// A section may appear more than once. ASSIGNKEYS checks BTN_PREDEVICE and BTN_NEXTDEVICE against
// "Assign" and "Profile Manager" as well as against "Assign Keys", through its empty-key entry.
// WARNDLG2's controls are split between "Warn" and "Warn3".
const std::vector<Placement>& Placements()
{
    static const std::vector<Placement> placements = {
        {"ASSIGNKEYS", {}, "Assign Keys"},
        {"ASSIGNKEYS", {"BTN_PREDEVICE", "BTN_NEXTDEVICE"}, "Assign"},
        {"ASSIGNKEYS", {"BTN_PREDEVICE", "BTN_NEXTDEVICE"}, "Profile Manager"},
        {"BACKLIGHT", {}, "Assign"},
        {"MANAGEPROFILE", {}, "Profile Manager"},
        {"ADVANCEDOPTION", {}, "Advanced options"},
        {"DELAYOPTION", {}, "Delay Options"},
        {"PLAYBACKOPTION", {}, "Playback Options"},
        {"PROFILEPREVIEW", {}, "Preview"},
        {"RENAMEPROFILE", {}, "Rename"},
        {"SINGLEKEY", {}, "Single key"},
        {"INFO", {}, "Information"},
        {"WARNDLG2", {"BTN_OK", "BTN_CANCEL", "CHK_DISPLAY"}, "Warn"},
        {"WARNDLG2", {"BTN_EXIT"}, "Warn3"},
        {"WARNDLG4", {}, "Warn4"},
        {"WARNDLG5", {}, "Warn5"},
    };
    return placements;
}

// Two rectangles overlap only when their intersection, as ui::Rect computes it, is not empty.
bool Overlaps(const ui::Rect& a, const ui::Rect& b)
{
    return !a.Intersected(b).IsEmpty();
}

// A missing entry gives a default ui::Rect instead of stopping the test, so the geometry tests
// keep running. The element test is what reports a missing entry.
ui::Rect Rect(const std::string& section, const std::string& key)
{
    return EntryRect(section, key).value_or(ui::Rect{});
}

// Every listed text must be present and non-empty in String.xml.
TEST(StringXml, HoldsEveryTextThePagesAskFor)
{
    const std::map<std::string, Keys> texts = {
        {"AssignKeys",
         {"delay_Str", "launch_Str", "Key_Str", "Button_Str", "warn_1", "warn_2", "warn_3", "warn_4", "warn_5",
          "warn_7"}},
        {"ManageProfile", {"Profile", "None", "warn_1", "warn_2", "warn_3", "warn_4", "warn_5", "warn_6", "warn_7"}},
        {"FUNCTIONS",
         {"Cut", "Copy", "Paste", "Select_All", "Find", "New", "Print", "Save", "Close_Window", "Lock_PC",
          "Open_Explorer", "Run", "Show_Desktop", "Launch_Program", "SINGLE_KEY", "Macro"}},
        {"InfoDlg", {"Software", "USB", "VID", "PID", "Manufacturer", "Product", "ProductName", "Firmware", "Windows"}},
        {"Link", {"SOFTWARE_LINK"}},
        {"MyFileDialog", {"warn_1", "warn_2"}},
        {"ProfilePreview", {"warn_1", "warn_2"}},
    };
    for (const auto& [section, keys] : texts)
        for (const auto& key : keys) EXPECT_FALSE(Look(TextDocument(), section, key).empty()) << section << "/" << key;
    // The value comes back as written in the file, not translated or changed.
    EXPECT_EQ(Look(TextDocument(), "ManageProfile", "Profile"), "Profile");
    // An unknown key reads as an empty string rather than failing, which is what gives the
    // non-empty checks above their meaning.
    EXPECT_EQ(Look(TextDocument(), "AssignKeys", "no_such_key"), "");
}

TEST(StringXml, DelayUnitFollowsTheNumberSoADelayRowReadsBack)
{
    // A delay row is "%.3f %s"; its editor reads the number up to the first space.
    const std::string unit = Look(TextDocument(), "AssignKeys", "delay_Str");
    // A delay of 1.5 writes "1.500 <unit>"; keeping digits out of the unit leaves the delay the
    // only number in the row.
    EXPECT_EQ(unit.find_first_of("0123456789"), std::string::npos);
    EXPECT_NE(unit.front(), ' ');
}

TEST(StringXml, WarningsFitTheWarningDialogs)
{
    // The dialogs write into (100, 60)-(400, 130) in Arial 16: word-wrapped for the
    // second and third dialog, on one line for the fourth.
    const ui::Font font(u"Arial", 16, 500);
    // The writing area (100, 60)-(400, 130) is 400 - 100 = 300 wide and 130 - 60 = 70 high.
    const ui::Size room{300, 70};
    const std::vector<std::pair<std::string, std::string>> wrapped = {
        {"AssignKeys", "warn_1"},    {"AssignKeys", "warn_3"},    {"AssignKeys", "warn_4"},
        {"AssignKeys", "warn_5"},    {"ManageProfile", "warn_1"}, {"ManageProfile", "warn_2"},
        {"ManageProfile", "warn_3"}, {"ManageProfile", "warn_4"}, {"ManageProfile", "warn_6"},
    };
    for (const auto& [section, key] : wrapped) {
        // Measures with word wrapping at the 300-pixel width, so only the wrapped height can
        // overflow.
        const ui::Size size = ui::Canvas::MeasureText(Utf8ToUtf16(Look(TextDocument(), section, key)), font,
                                                      ui::TextFormat::WordBreak, room.width);
        EXPECT_LE(size.height, room.height) << section << "/" << key;
    }
    // These two are drawn on one line, so width alone is compared with the 300 pixels.
    for (const auto& [section, key] : {std::pair{"AssignKeys", "warn_2"}, {"ManageProfile", "warn_5"}})
        EXPECT_LE(font.TextWidth(Utf8ToUtf16(Look(TextDocument(), section, key))), room.width) << section << "/" << key;
}

TEST(TableXml, RootIsKeyTableAndNamesFollowTheCodeForm)
{
    // A missing file leaves the text empty, so no names are found and the assert below ends the
    // test.
    std::ifstream file(InstallFolder() / "table.xml");
    std::stringstream text;
    text << file.rdbuf();
    const std::string xml = text.str();
    // Opening tags in document order: '<' followed by a name character.
    std::vector<std::string> names;
    // Visits each '<' in turn; only a following letter, digit or underscore makes it an opening
    // tag. So closing tags, the XML declaration and comments give an empty name and are skipped.
    for (std::size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
        std::size_t end = at + 1;
        while (end < xml.size() && (std::isalnum(static_cast<unsigned char>(xml[end])) || xml[end] == '_')) ++end;
        if (end > at + 1) names.push_back(xml.substr(at + 1, end - at - 1));
    }
    ASSERT_FALSE(names.empty());
    // The first opening tag is the document root.
    EXPECT_EQ(names.front(), "KEYTABLE");
    auto isCodeName = [](const std::string& name) {
        // rfind(…, 0) == 0 is a starts-with test. "CODE_1b" passes, but "CODE_1B" (upper case),
        // "CODE_1" (one digit) and "CODE_1g" do not.
        const std::string digits = name.rfind("CODE_", 0) == 0 ? name.substr(5) : "";
        return digits.size() >= 2 && digits.find_first_not_of("0123456789abcdef") == std::string::npos;
    };
    std::set<std::string> seen;
    // Starts at 1 to skip the root. Since closing tags are never collected, a name seen twice
    // means the same element is written twice.
    for (std::size_t i = 1; i < names.size(); ++i) {
        EXPECT_TRUE(isCodeName(names[i])) << names[i];
        EXPECT_TRUE(seen.insert(names[i]).second) << names[i] << " given twice";
    }
}

TEST(TableXml, NamesEveryKeyTheTableIsAskedFor)
{
    // The key codes the pages look up in the table, with the contiguous runs added by the loops
    // below.
    std::vector<int> codes = {8, 9, 12, 13, 27, 144, 145, 255};
    for (int c = 16; c <= 20; ++c) codes.push_back(c);
    for (int c = 32; c <= 47; ++c) codes.push_back(c);
    for (int c = 91; c <= 93; ++c) codes.push_back(c);
    for (int c = 96; c <= 123; ++c) codes.push_back(c);
    for (int c = 160; c <= 183; ++c) codes.push_back(c);
    const auto table = InstallFolder() / "table.xml";
    for (int code : codes) {
        char name[16];
        // "%02x" gives two lower-case hex digits, e.g. 8 → "CODE_08" and 255 → "CODE_ff", the form
        // the naming test requires. The 16-byte buffer easily holds the 7 characters and the
        // terminator.
        std::snprintf(name, sizeof name, "CODE_%02x", code);
        EXPECT_FALSE(ReadXmlFileValue(table, u"KEYTABLE", Utf8ToUtf16(name)).empty()) << name;
    }
    // Spot-checks that values are read as written.
    EXPECT_EQ(ReadXmlFileValue(table, u"KEYTABLE", u"CODE_1b"), u"Esc");
    EXPECT_EQ(ReadXmlFileValue(table, u"KEYTABLE", u"CODE_b3"), u"Play/Pause");
}

TEST(SkinXml, ListsEveryElementThePagesAskFor)
{
    for (const auto& [section, keys] : SkinElements()) {
        for (const auto& key : keys) {
            // Parses each entry's comma-separated text into its name, rectangle, extra field and
            // toggle flag.
            const ParsedEntry entry = ParseEntry(Look(SkinDocument(), section, key));
            EXPECT_FALSE(entry.name.empty()) << section << "/" << key;
            EXPECT_FALSE(entry.rect.IsEmpty()) << section << "/" << key;
            // Both sizes are counted in UTF-8 bytes, because Look converts the value to UTF-8.
            EXPECT_LE(entry.name.size(), 39u) << section << "/" << key;
            EXPECT_LE(entry.extra.size(), 99u) << section << "/" << key;
        }
    }
}

TEST(SkinXml, GlobalValuesFontEntryAndFieldNames)
{
    // atoi returns 0 for text that is not a number, so a non-numeric size fails just as a zero
    // would.
    EXPECT_GT(std::atoi(Look(SkinDocument(), "GLOBAL", "FONT_SIZE").c_str()), 0);
    EXPECT_FALSE(Look(SkinDocument(), "GLOBAL", "TIP").empty());
    // In this entry the first rectangle field carries the font height and the extra field the
    // face, not a control's place.
    const ParsedEntry font = ParseEntry(Look(SkinDocument(), "ASSIGNKEYS", "TEXT_CURGKEY_INFO"));
    EXPECT_GT(font.rect.left, 0) << "the font height";
    EXPECT_FALSE(font.extra.empty()) << "the font face";

    const std::vector<std::tuple<std::string, std::string, std::string>> names = {
        {"ASSIGNKEYS", "EDIT_MACRONAME", "ID_MACRONAME"},
        {"DELAYOPTION", "DELAYTIME", "ID_DELAYTIME"},
        {"DELAYOPTION", "DEFAULTDELAYTIME", "ID_DEFAULTDELAYTIME"},
        {"DELAYOPTION", "RANDOMDELAYTIME", "ID_RANDOMDELAYTIME"},
        {"PLAYBACKOPTION", "EDIT_DEFINEN", "ID_EDIT_DEFINEN"},
        {"PLAYBACKOPTION", "EDIT_DELAYTIME", "ID_EDIT_DELAYTIME"},
    };
    // Each edit field's entry name must be exactly the identifier given.
    for (const auto& [section, key, name] : names)
        EXPECT_EQ(ParseEntry(Look(SkinDocument(), section, key)).name, name) << key;
}

TEST(SkinPictures, EveryStateDecodesWithTheSizeOfTheNormalPicture)
{
    for (const auto& [set, pictures] : PictureSets()) {
        const ui::Bitmap normal = LoadSkinPicture(pictures.files.front());
        // Without the normal picture there is nothing to compare, so the assert ends the test at
        // the first missing one.
        ASSERT_FALSE(normal.IsEmpty()) << pictures.files.front();
        // The normal picture is compared with itself too, which costs only a reload.
        for (const auto& file : pictures.files) EXPECT_EQ(LoadSkinPicture(file).GetSize(), normal.GetSize()) << file;
    }
    // The three full-page backgrounds share one size.
    for (const char* page : {"Assign Keys_normal.jpg", "Assign_normal.jpg", "Profile Manager_normal.jpg"})
        EXPECT_EQ(LoadSkinPicture(page).GetSize(), (ui::Size{860, 520})) << page;
}

TEST(SkinPictures, EveryRectangleLiesInsideItsPicture)
{
    for (const auto& placement : Placements()) {
        // The bounds come from the normal picture, which the first picture test checks has the
        // size of every state.
        const ui::Rect bounds = LoadSkinPicture(PictureSets().at(placement.pictureSet).files.front()).Bounds();
        const Keys& keys = placement.keys.empty() ? SkinElements().at(placement.section) : placement.keys;
        for (const auto& key : keys) {
            const ui::Rect rect = Rect(placement.section, key);
            // A rectangle equal to its intersection with the bounds lies wholly inside the
            // picture.
            EXPECT_EQ(rect.Intersected(bounds), rect)
                << placement.section << "/" << key << " in " << placement.pictureSet;
        }
    }
}

TEST(SkinPictures, EveryControlLooksDifferentInEachState)
{
    // Controls that only show what the page writes on them keep one look.
    const std::set<std::string> displays = {"TEXT_CURGKEY",
                                            "BTN_LIGHTPERCENT",
                                            "BTN_PROGRESSINFO",
                                            "BTN_RED",
                                            "BTN_GREEN",
                                            "BTN_BLUE",
                                            "RED",
                                            "GREEN",
                                            "BLUE",
                                            "BRIGHT",
                                            "CYCLE",
                                            "BTN_CAPS"};
    for (const auto& placement : Placements()) {
        // Only the buttons of the preview are meant to change look.
        if (placement.section == "PROFILEPREVIEW") continue;  // its G-key rows are labels
        const auto& files = PictureSets().at(placement.pictureSet).files;
        std::vector<ui::Bitmap> states;
        // Each state is loaded once per placement and then cut once per control.
        for (const auto& file : files) states.push_back(LoadSkinPicture(file));
        const Keys& keys = placement.keys.empty() ? SkinElements().at(placement.section) : placement.keys;
        for (const auto& key : keys) {
            if (displays.contains(key)) continue;
            const ui::Rect rect = Rect(placement.section, key);
            // The control's patch from the normal picture is the baseline for every other state.
            const ui::Bitmap normal = states.front().Cut(rect);
            for (std::size_t i = 1; i < states.size(); ++i) {
                // The assigned look is for G-keys only.
                if (files[i].find("setted") != std::string::npos && key.rfind("GKEY_", 0) != 0) continue;
                EXPECT_TRUE(VisiblyDifferent(normal, states[i].Cut(rect))) << key << " in " << files[i];
            }
        }
    }
}

TEST(SkinPictures, MasksShapeTheWindowsIntended)
{
    // Shaped dialogs are those whose set names a mask.
    for (const auto& [set, pictures] : PictureSets()) {
        if (pictures.mask.empty()) continue;
        const ui::Bitmap mask = LoadSkinPicture(pictures.mask);
        const ui::Size size = LoadSkinPicture(pictures.files.front()).GetSize();
        // The region is made from the mask, so the mask must match the picture pixel for pixel in
        // size.
        ASSERT_EQ(mask.GetSize(), size) << pictures.mask << " for " << set;
        const ui::Region region = ui::Region::FromMask(mask);
        // Equal bounds mean the shape still reaches every edge of the picture.
        EXPECT_EQ(region.Bounds(), (ui::Rect{0, 0, size.width, size.height})) << pictures.mask;
        EXPECT_TRUE(region.Contains({size.width / 2, size.height / 2})) << pictures.mask;
        EXPECT_TRUE(region.Contains({size.width / 2, 0})) << pictures.mask;
        // Rounded corners are cut away.
        EXPECT_FALSE(region.Contains({0, 0})) << pictures.mask;
        EXPECT_FALSE(region.Contains({size.width - 1, size.height - 1})) << pictures.mask;
    }
    // No control of a shaped dialog loses a corner to the shape.
    for (const auto& placement : Placements()) {
        const auto& pictures = PictureSets().at(placement.pictureSet);
        if (pictures.mask.empty()) continue;
        const ui::Region region = ui::Region::FromMask(LoadSkinPicture(pictures.mask));
        const Keys& keys = placement.keys.empty() ? SkinElements().at(placement.section) : placement.keys;
        for (const auto& key : keys) {
            const ui::Rect r = Rect(placement.section, key);
            // right - 1 and bottom - 1 are taken as a rectangle's last pixels inside.
            for (ui::Point corner :
                 {ui::Point{r.left, r.top}, {r.right - 1, r.top}, {r.left, r.bottom - 1}, {r.right - 1, r.bottom - 1}})
                EXPECT_TRUE(region.Contains(corner)) << placement.section << "/" << key;
        }
    }
}

TEST(SkinPictures, MenusHoldTheirRowsOf29Pixels)
{
    const std::vector<std::pair<std::string, int>> menus = {
        {"menu_1", 9},          {"menu_2", 6},   {"Select Menu_macro", 5},
        {"Select Menu_key", 5}, {"Menu_Key", 7}, {"Menu_M Key", 3}};
    for (const auto& [menu, rows] : menus) {
        const ui::Bitmap normal = LoadSkinPicture(menu + "_normal.jpg");
        // For example, menu_1's 9 rows must make a picture 9 × 29 = 261 pixels high.
        EXPECT_EQ(normal.Height(), rows * 29) << menu;
        for (const char* state : {"_over.jpg", "_down.jpg"}) {
            const ui::Bitmap other = LoadSkinPicture(menu + state);
            EXPECT_EQ(other.GetSize(), normal.GetSize()) << menu << state;
            // Each row of the hover picture differs from the same row of the normal one.
            for (int row = 0; row < rows; ++row) {
                // Row 2 covers y 58 to 87, one full menu item.
                const ui::Rect area{0, row * 29, normal.Width(), (row + 1) * 29};
                EXPECT_TRUE(VisiblyDifferent(normal.Cut(area), other.Cut(area))) << menu << state << " row " << row;
            }
        }
    }
    const ui::Bitmap list = LoadSkinPicture("Profile_Menu.bmp");
    // The profile list drops down under the PROFILE button, so it is as wide as that button.
    EXPECT_EQ(list.Width(), Rect("ASSIGNKEYS", "PROFILE").Width());
    EXPECT_GE(list.Height(), 602);
}

TEST(SkinPictures, MarkersAndThumbsCarryAlpha)
{
    for (const char* file : {"arrow1.png", "arrow2.png", "s.png", "over.png"}) {
        const ui::Bitmap picture = LoadSkinPicture(file);
        ASSERT_FALSE(picture.IsEmpty()) << file;
        // The top byte of a pixel is read as alpha: 0 at the corner and 255 at the centre.
        EXPECT_EQ(picture.PixelAt(0, 0) >> 24, 0u) << file << " corner is transparent";
        EXPECT_EQ(picture.PixelAt(picture.Width() / 2, picture.Height() / 2) >> 24, 255u)
            << file << " centre is opaque";
    }
    // Index 8 * 16 + 8 = 136 is column 8 of row 8 for a row of 16 pixels.
    EXPECT_NE(LoadSkinPicture("arrow1.png").Pixels()[8 * 16 + 8], LoadSkinPicture("arrow2.png").Pixels()[8 * 16 + 8])
        << "the two markers alternate, so they must differ";
    for (const char* thumb : {"s.png", "over.png"}) {
        // The thumb's window drops pixels that, laid on black, match the top-left
        // pixel; the knob itself must survive that.
        const ui::Bitmap picture = LoadSkinPicture(thumb);
        const ui::Pixel centre = picture.PixelAt(picture.Width() / 2, picture.Height() / 2);
        // The low 24 bits hold the colour, so a non-zero value means the knob's centre is not pure
        // black.
        EXPECT_NE(centre & 0xFFFFFFu, 0u) << thumb;
        // The thumb must fit within the height of the RED slider it moves along.
        EXPECT_LE(picture.Height(), Rect("BACKLIGHT", "RED").Height()) << thumb;
    }
}

TEST(SkinPictures, KeyCapShapeLivesInTheBlueChannel)
{
    const ui::Bitmap caps = LoadSkinPicture("Caps.bmp");
    const ui::Rect preview = Rect("BACKLIGHT", "BTN_CAPS");
    ASSERT_EQ(caps.GetSize(), (ui::Size{preview.Width(), preview.Height()}));
    // Zero blue marks pixels outside the key cap.
    EXPECT_EQ(caps.ColourAt(0, 0).blue, 0) << "outside the cap";
    EXPECT_EQ(caps.ColourAt(caps.Width() - 1, caps.Height() - 1).blue, 0);
    // Samples the top face at a third of the height and the side at 85 % of it.
    const auto top = caps.ColourAt(caps.Width() / 2, caps.Height() / 3).blue;
    const auto side = caps.ColourAt(caps.Width() / 2, caps.Height() * 85 / 100).blue;
    EXPECT_GT(top, 200) << "the top face takes the colour fully";
    EXPECT_GT(side, 40);
    EXPECT_LT(side, top) << "the sides are shaded";
}

TEST(SkinPictures, DevicePicturesFitTheSwitcher)
{
    for (const char* file : {"Product_normal.jpg", "Product_down.jpg", "Product_disable.jpg"}) {
        const ui::Bitmap picture = LoadSkinPicture(file);
        // The switcher area {660, 10, 825, 70} is 825 - 660 = 165 wide and 70 - 10 = 60 high;
        // hence these two limits.
        EXPECT_EQ(picture.Height(), 60) << file;
        EXPECT_LT(picture.Width(), 165) << file << " leaves margins for the neighbours";
    }
    // The pressed and disabled looks must differ so the two states can be told apart.
    EXPECT_TRUE(VisiblyDifferent(LoadSkinPicture("Product_down.jpg"), LoadSkinPicture("Product_disable.jpg")));
}

TEST(FixedPlaces, PageAreasDrawnByThePagesStayFree)
{
    struct Area {
        std::string section;
        ui::Rect rect;
        const char* what;
    };
    const ui::Rect switcher{660, 10, 825, 70};
    const std::vector<Area> areas = {
        {"ASSIGNKEYS", {230, 150, 455, 420}, "event list"},
        {"ASSIGNKEYS", switcher, "device switcher"},
        {"BACKLIGHT", switcher, "device switcher"},
        {"MANAGEPROFILE", switcher, "device switcher"},
        {"MANAGEPROFILE", {44, 146, 824, 369}, "profile list"},
        {"BACKLIGHT", {257, 104, 352, 427}, "colour strip"},
        {"INFO", {50, 80, 420, 320}, "information text"},
        {"WARNDLG2", {100, 60, 400, 130}, "warning text"},
        {"WARNDLG4", {100, 60, 400, 130}, "warning text"},
        {"WARNDLG5", {100, 60, 400, 130}, "warning text"},
    };
    // No skin element of the section may cover an area the page draws itself.
    for (const auto& area : areas)
        for (const auto& key : SkinElements().at(area.section))
            EXPECT_FALSE(Overlaps(Rect(area.section, key), area.rect))
                << area.section << "/" << key << " covers the " << area.what;
    for (const auto& key : {"BTN_PREDEVICE", "BTN_NEXTDEVICE"})
        EXPECT_FALSE(Overlaps(Rect("ASSIGNKEYS", key), switcher));
}

TEST(FixedPlaces, OptionPanesFitBesideTheEventList)
{
    const ui::Rect page = LoadSkinPicture("Assign Keys_normal.jpg").Bounds();
    for (const char* pane :
         {"Playback Options_normal.jpg", "Delay Options_normal.jpg", "Advanced options_normal.jpg"}) {
        const ui::Size size = LoadSkinPicture(pane).GetSize();
        // Each pane is placed at (485, 216) with its own size. It must lie within the 860 × 520
        // page and cover no Assign Keys control.
        const ui::Rect placed = ui::Rect::FromSize(485, 216, size.width, size.height);
        EXPECT_EQ(placed.Intersected(page), placed) << pane;
        for (const auto& key : SkinElements().at("ASSIGNKEYS"))
            EXPECT_FALSE(Overlaps(Rect("ASSIGNKEYS", key), placed)) << key << " under " << pane;
    }
}

TEST(FixedPlaces, ColourStripOffersManyBrightColours)
{
    const ui::Bitmap page = LoadSkinPicture("Assign_normal.jpg");
    std::set<int> hues;
    int vivid = 0, samples = 0;
    // Samples every 4th row and every 8th column of the strip: 81 rows × 12 columns gives 972
    // samples.
    for (int y = 104; y < 427; y += 4) {
        for (int x = 257; x < 352; x += 8) {
            const ui::Colour c = page.ColourAt(x, y);
            const int high = std::max({c.red, c.green, c.blue}), low = std::min({c.red, c.green, c.blue});
            ++samples;
            // A sample counts as bright when its strongest channel is above 200; with 972 samples,
            // more than 874 must be bright.
            if (high > 200) ++vivid;
            // Only clearly coloured samples (channel spread above 100) count. Each channel above
            // 160 sets one bit, so (230, 40, 40) gives 4 and (230, 230, 40) gives 6.
            if (high - low > 100) hues.insert((c.red > 160) * 4 + (c.green > 160) * 2 + (c.blue > 160));
        }
    }
    EXPECT_GT(vivid, samples * 9 / 10) << "a backlight colour is bright";
    EXPECT_GE(hues.size(), 6u) << "red, yellow, green, cyan, blue and magenta are all offered";
}

}  // namespace
}  // namespace q72::test
