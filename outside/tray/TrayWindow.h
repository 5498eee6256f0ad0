#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "platform/Window.h"

namespace q72 {

// The tray program's hidden window: it follows the keyboard's presence that the
// device host reports and ends the program when it is closed.
class TrayWindow final : public platform::Window {
public:
    // `report` is told each presence change, in words for the user.
    explicit TrayWindow(std::function<void(std::string_view)> report) : report_(std::move(report)) {}

    bool Create();
    // Empty until the device host has said.
    std::optional<bool> KeyboardPresent() const { return present_; }

protected:
    platform::LResult WindowProc(platform::MessageId id, platform::WParam w, platform::LParam l) override;

private:
    std::function<void(std::string_view)> report_;
    std::optional<bool> present_;
};

}  // namespace q72
