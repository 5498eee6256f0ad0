#pragma once
// A stand-in for the Assign-keys page that owns the option panes: the plug-in
// state with a default image, the installed data files, a count of ApplyChange
// calls and the messages the panes post to it.

#include "common/ProfileImage.h"
#include "platform/ui/MessagePump.h"
#include "platform/ui/controls/Controls.h"
#include "settings/assign/OptionPaneOwner.h"
#include "settings/frame/DataFiles.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

namespace q72::test {

class TestPage : public ui::testing::RecordingTopLevel, public OptionPaneOwner {
public:
    TestPage() { CreateDefaultImage(state.Settings.Image); }

    PlugInState& State() override { return state; }
    DataFiles& Files() override { return files; }
    // As the page does, a change shows the record in the panes again (Refresh).
    void ApplyChange() override
    {
        Applied.push_back(*SelectedRecord());
        if (Refresh) Refresh();
    }

    std::vector<platform::Message> Received(platform::MessageId id)
    {
        ui::PumpMessages();
        std::vector<platform::Message> found;
        for (const auto& m : Messages)
            if (m.Id == id) found.push_back(m);
        return found;
    }

    PlugInState state;
    DataFiles files{std::filesystem::path(Q72_INSTALL_FOLDER)};
    // The selected record as each ApplyChange call found it.
    std::vector<KeyRecord> Applied;
    std::function<void()> Refresh;
    // What a click on a control of the page does.
    std::function<void()> Clicked;

protected:
    void OnNotify(const ui::Notification& notification) override
    {
        RecordingTopLevel::OnNotify(notification);
        if (notification.Code == ui::BN_CLICKED && Clicked) Clicked();
    }
};

class OptionPaneTest : public ui::testing::HeadlessTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(page.CreateTopLevel({0, 0, 860, 520}, "Page", "TestPage", ui::SurfaceKind::Normal, {}, true));
        ui::PumpMessages();
    }

    KeyRecord& Selected() { return *page.SelectedRecord(); }
    // The middle of a control of a pane's skin section, on the screen.
    ui::Point PanePoint(std::u16string_view section, std::u16string_view element)
    {
        const SkinEntry entry = page.Files().LoadParsedSkinEntry(section, element);
        return {OptionPanePosition.x + (entry.Left + entry.Right) / 2,
                OptionPanePosition.y + (entry.Top + entry.Bottom) / 2};
    }
    void Click(ui::Point at)
    {
        screen->Click(at);
        ui::PumpMessages();
    }
    void Type(std::u16string_view text)
    {
        screen->TypeText(text);
        ui::PumpMessages();
    }
    void PressKey(std::uint16_t virtualKey)
    {
        screen->TypeKey(virtualKey);
        ui::PumpMessages();
    }

    static bool SameBytes(const KeyRecord& a, const KeyRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

    TestPage page;
};

}  // namespace q72::test
