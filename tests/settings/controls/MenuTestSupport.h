#pragma once
// An install folder whose menu pictures are one plain colour per look (those of
// SkinnedControlTest.h), so that a pixel tells which face a row shows, and an
// owner window that keeps the messages the menus post to it.

#include "platform/ui/MessagePump.h"
#include "platform/ui/Picture.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/settings/controls/SkinnedControlTest.h"
#include "tests/settings/frame/TestInstall.h"

#include <optional>
#include <string>

namespace q72::test {

class SkinnedPopupTest : public ui::testing::HeadlessTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateTopLevel({0, 0, 800, 600}, "Page", "TestPage", ui::SurfaceKind::Normal, {}, true));
        ui::PumpMessages();
    }

    // A picture of the skins folder in one colour. The decoder goes by the data,
    // so a PNG under a ".jpg" name keeps its colours exact.
    void WritePicture(const std::string& name, ui::Size size, ui::Colour colour) const
    {
        ASSERT_TRUE(ui::SavePng(ui::Bitmap(size.width, size.height, colour), install.Folder() / "skins" / name));
    }
    // "<base>_normal.jpg" and the other three looks.
    void WriteLooks(const std::string& base, ui::Size size) const
    {
        WritePicture(base + "_normal.jpg", size, NormalColour);
        WritePicture(base + "_over.jpg", size, OverColour);
        WritePicture(base + "_down.jpg", size, DownColour);
        WritePicture(base + "_disable.jpg", size, DisableColour);
    }
    DataFiles& Files()
    {
        if (!files) files.emplace(install.Open());
        return *files;
    }
    std::vector<platform::Message> Received(platform::MessageId id)
    {
        ui::PumpMessages();
        std::vector<platform::Message> found;
        for (const auto& m : owner.Messages)
            if (m.Id == id) found.push_back(m);
        return found;
    }

    TestInstall install;
    std::optional<DataFiles> files;
    ui::testing::RecordingTopLevel owner;
};

}  // namespace q72::test
