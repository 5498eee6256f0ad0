#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "common/DisplayNotice.h"
#include "platform/ui/Font.h"
#include "platform/ui/Timer.h"
#include "platform/ui/TopLevelWindow.h"

namespace q72 {

// The notice in the bytes of a WM_COPYDATA message; empty when they are not a whole
// notice with our identifier.
std::optional<DisplayNotice> NoticeFromCopyData(std::uint64_t identifier, std::span<const std::byte> bytes);

// The on-screen display: a borderless window on top that shows the text of each
// notice for the time the notice gives, then hides again.
class OsdWindow final : public ui::TopLevelWindow {
public:
    bool Create();

protected:
    ui::LResult OnCopyData(ui::WindowHandle from, std::uint64_t identifier, std::span<const std::byte> bytes) override;
    void OnEraseBackground(ui::Canvas&) override {}
    void OnPaint(ui::Canvas& canvas) override;
    void OnDestroy() override;

private:
    void ShowNotice(const DisplayNotice& notice);

    std::u16string text_;
    ui::Colour colour_;
    ui::Font font_;
    ui::Timer hide_{*this, [this] { TopLevelWindow::Show(false); }};
};

}  // namespace q72
