// The controls on the skin the build installs: faces cut from the real state
// pictures, the real playing marker and slider thumb.
#include "settings/controls/CBitmapBtn.h"
#include "settings/controls/CPngHSliderBar.h"
#include "tests/settings/controls/SkinnedControlTest.h"

namespace q72::test {
namespace {

// Builds controls from the skin files of the installed build, read through DataFiles at
// Q72_INSTALL_FOLDER, on a plain top-level page.
class InstalledSkinTest : public ui::testing::HeadlessTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(page.CreateTopLevel({0, 0, 860, 520}, "Page", "TestPage", ui::SurfaceKind::Normal, {}, true));
    }

    DataFiles files{std::filesystem::path(Q72_INSTALL_FOLDER)};
    NotifyingDialog page;
};

TEST_F(InstalledSkinTest, AGKeyShowsTheAreaOfThePagePictureOfItsState)
{
    const SkinStatePictures pictures =
        LoadSkinStatePictures(files, u"Assign Keys", {SkinState::Normal, SkinState::Over, SkinState::Down});
    const SkinEntry entry = files.LoadParsedSkinEntry(u"ASSIGNKEYS", u"GKEY_1");
    CBitmapBtn key;
    ASSERT_TRUE(key.Create(page, entry, 1000));
    key.SetStateImages(pictures, entry);
    EXPECT_EQ(key.Name(), u"ID_GKEY_1");

    // A point off the key's middle, where no marker or caption is drawn.
    const ui::Point at{entry.Left + 3, entry.Bottom - 3};
    // The key draws its state picture at the same coordinates the page uses, so the page pixel
    // must match the state picture's pixel at that point.
    auto shows = [&](SkinState state) {
        ui::PumpMessages();
        return page.BackBuffer().ColourAt(at.x, at.y) == pictures[state].ColourAt(at.x, at.y);
    };
    // These asserts require the states to differ at that point; otherwise the checks below could
    // pass with the wrong face.
    ASSERT_NE(pictures[SkinState::Normal].ColourAt(at.x, at.y), pictures[SkinState::Over].ColourAt(at.x, at.y));
    ASSERT_NE(pictures[SkinState::Over].ColourAt(at.x, at.y), pictures[SkinState::Down].ColourAt(at.x, at.y));
    EXPECT_TRUE(shows(SkinState::Normal));
    // Hover shows the over face, a press the down face, and a release while still hovering the
    // over face again.
    screen->MoveMouse(at);
    EXPECT_TRUE(shows(SkinState::Over));
    screen->Press(ui::MouseAction::LeftDown, at);
    EXPECT_TRUE(shows(SkinState::Down));
    screen->Press(ui::MouseAction::LeftUp, at);
    EXPECT_TRUE(shows(SkinState::Over));

    // Both tick pictures of the playing marker must load.
    const PlayingMarker marker = PlayingMarker::Load(files);
    EXPECT_FALSE(marker.EvenTicks.IsEmpty());
    EXPECT_FALSE(marker.OddTicks.IsEmpty());
}

TEST_F(InstalledSkinTest, TheSliderThumbIsShapedToItsKnob)
{
    const ui::Bitmap thumb = LoadSkinPicture(files, u"s.png");
    ASSERT_FALSE(thumb.IsEmpty());
    CPngHSliderBar bar;
    ASSERT_TRUE(bar.Create(page, files.LoadParsedSkinEntry(u"BACKLIGHT", u"RED").Rectangle(), 1001, thumb));
    // The thumb's window carries a shape taken from the picture and keeps the picture's full
    // width.
    const auto& shape = bar.Thumb().Shape();
    ASSERT_TRUE(shape.has_value());
    EXPECT_FALSE(shape->Contains({0, 0})) << "the corner is cut out";
    EXPECT_TRUE(shape->Contains({thumb.Width() / 2, thumb.Height() / 2}));
    EXPECT_EQ(bar.Thumb().WindowRect().Width(), thumb.Width());
}

}  // namespace
}  // namespace q72::test
