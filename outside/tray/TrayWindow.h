#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/Messages.h"
#include "platform/ui/TopLevelWindow.h"

namespace q72 {

// The tray program's hidden window: it follows the keyboard's presence that the
// device host reports and ends the program when it is closed.
class TrayWindow final : public ui::TopLevelWindow {
public:
    // `report` is told each presence change, in words for the user.
    explicit TrayWindow(std::function<void(std::string_view)> report) : report_(std::move(report)) {}

    // The tray icon's menu choices come as this message, W the entry.
    static constexpr ui::MessageId MenuChoice = platform::WM_APP + 1;

    bool Create();
    void SetMenuHandler(std::function<void(std::size_t)> handler) { menuHandler_ = std::move(handler); }
    // Empty until the device host has said.
    std::optional<bool> KeyboardPresent() const { return present_; }

protected:
    ui::LResult OnMessage(ui::MessageId id, ui::WParam w, ui::LParam l) override;
    void OnDestroy() override;

private:
    std::function<void(std::string_view)> report_;
    std::function<void(std::size_t)> menuHandler_;
    std::optional<bool> present_;
};

}  // namespace q72
