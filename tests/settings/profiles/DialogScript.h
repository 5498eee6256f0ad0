#pragma once
// Runs a skinned dialog modally on the headless screen while a script injects
// input at the skin's coordinates, one step after the input of the one before
// was handled.

#include "settings/controls/SkinnedDialog.h"
#include "settings/frame/DataFiles.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <functional>
#include <string_view>
#include <vector>

namespace q72::test {

using Steps = std::vector<std::function<void()>>;

class DialogScriptTest : public ui::testing::HeadlessTest {
protected:
    explicit DialogScriptTest(std::u16string_view section) : section_(section) {}

    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateTopLevel({0, 0, 800, 600}, "Page", "TestPage", ui::SurfaceKind::Normal, {}, true));
    }
    // The centre of a control on the screen.
    ui::Point OnControl(const SkinnedDialog& dialog, std::u16string_view element)
    {
        const SkinEntry entry = files.LoadParsedSkinEntry(section_, element);
        const ui::Point corner = dialog.WindowRect().TopLeft();
        return {corner.x + (entry.Left + entry.Right) / 2, corner.y + (entry.Top + entry.Bottom) / 2};
    }
    std::function<void()> Click(const SkinnedDialog& dialog, std::u16string_view element)
    {
        return [this, &dialog, element] { screen->Click(OnControl(dialog, element)); };
    }
    std::function<void()> Key(std::uint16_t key, std::u16string text = {})
    {
        return [this, key, text] { screen->TypeKey(key, text); };
    }
    std::function<void()> Type(std::u16string text)
    {
        return [this, text] { screen->TypeText(text); };
    }
    // The dialog's result; every step must have run.
    template <class Dialog>
    int Run(Dialog& dialog, Steps steps)
    {
        EXPECT_TRUE(dialog.Create(owner.Handle()));
        ui::testing::Script script;
        EXPECT_TRUE(script.Create());
        script.Steps = std::move(steps);
        script.Start();
        const int result = dialog.DoModal(owner.Handle());
        EXPECT_TRUE(script.Finished());
        return result;
    }

    DataFiles files{std::filesystem::path(Q72_INSTALL_FOLDER)};
    ui::testing::RecordingTopLevel owner;

private:
    std::u16string_view section_;
};

}  // namespace q72::test
