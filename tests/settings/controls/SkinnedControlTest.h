#pragma once
// A dialog on a fresh headless screen for the skinned controls, and state
// pictures whose every state is one plain colour, so a pixel tells the face.

#include "platform/ui/MessagePump.h"
#include "settings/frame/SkinPictures.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <functional>

namespace q72::test {

inline constexpr ui::Colour DialogColour = ui::Colour::Rgb(10, 20, 30);
inline constexpr ui::Colour NormalColour = ui::Colour::Rgb(200, 0, 0);
inline constexpr ui::Colour OverColour = ui::Colour::Rgb(0, 200, 0);
inline constexpr ui::Colour DownColour = ui::Colour::Rgb(0, 0, 200);
inline constexpr ui::Colour DisableColour = ui::Colour::Rgb(90, 90, 90);

inline SkinStatePictures PlainStatePictures(ui::Size size = {400, 300})
{
    SkinStatePictures pictures;
    pictures[SkinState::Normal] = ui::Bitmap(size.width, size.height, NormalColour);
    pictures[SkinState::Over] = ui::Bitmap(size.width, size.height, OverColour);
    pictures[SkinState::Down] = ui::Bitmap(size.width, size.height, DownColour);
    pictures[SkinState::Disable] = ui::Bitmap(size.width, size.height, DisableColour);
    return pictures;
}

// A dialog that also lets a test act inside the handler of a notification.
class NotifyingDialog : public ui::testing::RecordingTopLevel {
public:
    std::function<void(const ui::Notification&)> WhenTold;

protected:
    void OnNotify(const ui::Notification& notification) override
    {
        RecordingTopLevel::OnNotify(notification);
        if (WhenTold) WhenTold(notification);
    }
};

class SkinnedControlTest : public ui::testing::HeadlessTest {
protected:
    // The dialog lies at (100, 50) on the screen, so screen and client points differ.
    static constexpr ui::Point DialogOrigin{100, 50};

    void SetUp() override
    {
        ASSERT_TRUE(dialog.CreateTopLevel(ui::Rect::FromSize(DialogOrigin.x, DialogOrigin.y, 400, 300), "Dialog",
                                          "TestDialog", ui::SurfaceKind::Normal, {}, true));
        dialog.SetBackground(DialogColour);
        ui::PumpMessages();
    }

    // A point of the dialog's client area on the screen.
    static ui::Point OnScreen(int x, int y) { return {DialogOrigin.x + x, DialogOrigin.y + y}; }
    ui::Colour Shown(int x, int y)
    {
        ui::PumpMessages();
        return dialog.BackBuffer().ColourAt(x, y);
    }
    std::vector<platform::Message> MessagesNumbered(platform::MessageId id) const
    {
        std::vector<platform::Message> found;
        for (const auto& m : dialog.Messages)
            if (m.Id == id) found.push_back(m);
        return found;
    }

    NotifyingDialog dialog;
};

}  // namespace q72::test
