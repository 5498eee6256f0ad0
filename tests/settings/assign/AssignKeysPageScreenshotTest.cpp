// Pictures of the Assign-keys page in its main states for the skin review, written
// to build/skin-review/ as the screen shows them: no key selected, a macro key, a
// program key, and the keyboard absent with its warning.
#include "platform/test/TestClock.h"
#include "platform/ui/Picture.h"
#include "tests/settings/assign/AssignPageFixture.h"
#include "tests/support/PrivateRuntime.h"

namespace q72::test {
namespace {

const auto* const privateRuntime = ::testing::AddGlobalTestEnvironment(new PrivateRuntime);

class AssignKeysScreenshots : public AssignPageFixture {
protected:
    ~AssignKeysScreenshots() override { pageHost.reset(); }

    // Saves what the screen shows and answers it.
    ui::Bitmap Save(const std::string& state)
    {
        Settle();
        const ui::Bitmap shot = screen->Screenshot();
        const std::filesystem::path file = std::filesystem::path(Q72_SKIN_REVIEW) / ("assign-keys-" + state + ".png");
        std::filesystem::create_directories(file.parent_path());
        EXPECT_TRUE(ui::SavePng(shot, file)) << file;
        return shot;
    }
    // The colours the screen shows in a page rectangle, as a fingerprint.
    std::vector<ui::Colour> Area(const ui::Bitmap& shot, const ui::Rect& area)
    {
        std::vector<ui::Colour> colours;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                const ui::Point at = OnScreen({x, y});
                colours.push_back(shot.ColourAt(at.x, at.y));
            }
        return colours;
    }

    platform::TestClock clock{0};
    platform::ScopedClock useClock{clock};
};

TEST_F(AssignKeysScreenshots, MainStatesOfThePage)
{
    KeyRecord& macro = Seeded(0, 1);
    macro.ButtonFunction = static_cast<std::uint8_t>(ButtonFunction::Macro);
    macro.MacroInfo[0] = {0x41, 0, 1};
    macro.MacroInfo[1] = {0xFF, 0, 120};
    macro.MacroInfo[2] = {0x41, 0, 0};
    WriteTextField(macro.MacroName, u"Quick build");
    KeyRecord& program = Seeded(0, 4);
    program.ButtonFunction = static_cast<std::uint8_t>(ButtonFunction::LaunchProgram);
    WriteTextField(program.LaunchPath, u"/usr/bin/gnome-calculator");
    WriteTextField(program.MacroName, u"gnome-calculator");
    platform::CreateKey(SettingsKey, store)->SetDword(RegistryValues::Light, 2);
    Open();
    Plug(true);

    // No key is selected only while a recording waits for its key.
    page->SelectKey(-1);
    page->RefreshPage();
    const ui::Bitmap none = Save("no-key");
    ClickKey(1);
    const ui::Bitmap macroShot = Save("macro-key");
    ClickKey(4);
    Click(u"ADVANCED");
    const ui::Bitmap programShot = Save("program-key");
    Plug(false);
    clock.Advance(CAssignKeys::DeviceMissingDelay);
    Settle();
    ASSERT_TRUE(page->IsDeviceMissingShown());
    const ui::Bitmap absent = Save("keyboard-absent");

    const ui::Rect name = Entry(u"EDIT_MACRONAME").Rectangle();
    const ui::Rect key = Entry(u"TEXT_CURGKEY").Rectangle();
    EXPECT_NE(Area(none, key), Area(macroShot, key)) << "the selected key's caption";
    EXPECT_NE(Area(macroShot, name), Area(programShot, name)) << "each key's name";
    const ui::Rect light = Entry(u"BTN_LIGHTUP").Rectangle();
    EXPECT_NE(Area(programShot, light), Area(absent, light)) << "the light buttons are disabled without the keyboard";
}

}  // namespace
}  // namespace q72::test
