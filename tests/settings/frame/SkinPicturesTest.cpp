#include "settings/frame/SkinPictures.h"

#include "platform/ui/Picture.h"
#include "tests/settings/frame/TestInstall.h"

#include <gtest/gtest.h>

namespace q72 {
namespace {

using test::TestInstall;

// Every pixel tells where it came from (and which state it belongs to).
ui::Bitmap Numbered(int width, int height, std::uint8_t state)
{
    ui::Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bitmap.SetPixel(x, y, ui::Colour::Rgb(std::uint8_t(x), std::uint8_t(y), state));
    return bitmap;
}

// Pictures are told apart by their bytes, not their names, so a lossless PNG may
// stand in for a state picture named .jpg.
void SavePicture(const TestInstall& install, const std::string& name, const ui::Bitmap& bitmap)
{
    ASSERT_TRUE(ui::SavePng(bitmap, install.Folder() / "skins" / name));
}

TEST(SkinPictures, CutsTheEntrysRectangleOutOfEachStateOfItsDialog)
{
    TestInstall install;
    SavePicture(install, "Rename_normal.jpg", Numbered(60, 40, 1));
    SavePicture(install, "rename_DOWN.jpg", Numbered(60, 40, 3));  // names are found in any letter case
    const DataFiles files = install.Open();

    const SkinStatePictures dialog =
        LoadSkinStatePictures(files, u"Rename", {SkinState::Normal, SkinState::Over, SkinState::Down});
    EXPECT_EQ(dialog[SkinState::Normal].GetSize(), (ui::Size{60, 40}));
    EXPECT_TRUE(dialog[SkinState::Over].IsEmpty()) << "a missing picture stays empty";
    EXPECT_EQ(dialog[SkinState::Down].GetSize(), (ui::Size{60, 40}));
    EXPECT_TRUE(dialog[SkinState::Disable].IsEmpty()) << "not asked for";

    const SkinStatePictures control = CutSkinStatePictures(dialog, ParseSkinEntry(u"ID_OK,10,5,30,25,x,FALSE"));
    ASSERT_EQ(control[SkinState::Normal].GetSize(), (ui::Size{20, 20}));
    EXPECT_EQ(control[SkinState::Normal].ColourAt(0, 0), ui::Colour::Rgb(10, 5, 1));
    EXPECT_EQ(control[SkinState::Normal].ColourAt(19, 19), ui::Colour::Rgb(29, 24, 1));
    EXPECT_EQ(control[SkinState::Down].ColourAt(3, 4), ui::Colour::Rgb(13, 9, 3));
    EXPECT_TRUE(control[SkinState::Over].IsEmpty()) << "cutting from an empty picture gives nothing";
}

TEST(SkinPictures, OverlayPicturesKeepTheirAlpha)
{
    TestInstall install;
    ui::Bitmap marker(4, 4, ui::Colour{255, 0, 0, 128});
    SavePicture(install, "arrow1.png", marker);
    const ui::Bitmap loaded = LoadSkinPicture(install.Open(), u"arrow1.png");
    EXPECT_EQ(loaded.ColourAt(2, 2), (ui::Colour{255, 0, 0, 128}));
}

TEST(SkinPictures, RectanglesReachingOutsideThePictureAreCutSafely)
{
    const ui::Bitmap picture = Numbered(50, 30, 0);
    const struct {
        const char16_t* entry;
        ui::Size size;  // empty: no picture
    } cases[] = {
        {u"A,-5,-5,5,5,F,x", {10, 10}},        // half outside: the outside part is transparent
        {u"A,45,25,60,40,F,x", {15, 15}},      // past the right and bottom edges
        {u"A,100,100,120,110,F,x", {20, 10}},  // wholly outside: all transparent
        {u"A,30,20,10,5,F,x", {}},             // right of left, above top: empty
        {u"A,0,0,0,0,F,x", {}},
        {u"A,0,0,51,10,F,x", {}},        // wider than the picture
        {u"A,0,0,50,30,F,x", {50, 30}},  // the whole picture
        {u"A,-2147483648,-2147483648,2147483647,2147483647,F,x", {}},
        {u"A,2147483000,0,2147483647,10,F,x", {}},
        {u"A,-99999999999,0,99999999999,10,F,x", {}},
        {u"A", {}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const ui::Bitmap cut = CutSkinPicture(picture, ParseSkinEntry(cases[i].entry));
        EXPECT_EQ(cut.GetSize(), cases[i].size) << "case " << i;
    }
    const ui::Bitmap half = CutSkinPicture(picture, ParseSkinEntry(u"A,-5,-5,5,5,F,x"));
    EXPECT_EQ(half.ColourAt(0, 0), ui::colours::Transparent);
    EXPECT_EQ(half.ColourAt(5, 5), ui::Colour::Rgb(0, 0, 0));
    EXPECT_EQ(half.ColourAt(9, 7), ui::Colour::Rgb(4, 2, 0));
}

}  // namespace
}  // namespace q72
