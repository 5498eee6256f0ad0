#pragma once

#include <optional>
#include <string>

#include "common/DisplayNotice.h"
#include "platform/Messages.h"
#include "platform/ui/Font.h"
#include "platform/ui/TopLevelWindow.h"

namespace q72 {

// The notice from the data of a WM_COPYDATA message; empty when the data is not
// a whole notice.
std::optional<DisplayNotice> NoticeFromCopyData(const platform::CopyData* data);

// The on-screen display: a borderless window on top that shows the text of each
// notice for the time the notice gives, then hides again.
class OsdWindow final : public ui::TopLevelWindow {
public:
    static constexpr platform::TimerId HideTimer = 1;

    bool Create();

protected:
    ui::LResult WindowProc(ui::MessageId id, ui::WParam w, ui::LParam l) override;

private:
    void ShowNotice(const DisplayNotice& notice);
    void PaintNotice(ui::Canvas& canvas);

    std::u16string text_;
    ui::Colour colour_;
    ui::Font font_;
};

}  // namespace q72
