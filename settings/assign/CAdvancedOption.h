#pragma once

#include "settings/assign/OptionPane.h"
#include "settings/controls/CBmpMenu.h"

#include <cstdint>
#include <memory>

namespace q72 {

// The advanced pane of the Assign-keys page: a basic function (or "single key")
// and an advanced function (or "launch program") chosen from two image menus and
// handed to the page with AssignmentRequestMessage (code, 0) by the two add
// buttons. The choices stay for the life of the pane, so one choice can be given
// to several keys in turn.
class CAdvancedOption : public OptionPane {
public:
    explicit CAdvancedOption(OptionPaneOwner& owner);
    ~CAdvancedOption() override;

    // Closes and destroys the menu the pane opened, if any.
    void CloseMenu();
    bool IsMenuOpen() const { return menu_ && menu_->IsOpen(); }
    // Enables each add button exactly when its choice is made.
    void RefreshAddButtons();

    // The codes chosen in the menus; 0 while none is.
    std::int32_t BasicChoice() const { return basicChoice_; }
    std::int32_t AdvancedChoice() const { return advancedChoice_; }

    // Row height of both menus.
    static constexpr int MenuRowHeight = 29;

protected:
    void CreateControls() override;
    void OnNotify(const ui::Notification& notification) override;
    platform::LResult OnMessage(platform::MessageId id, platform::WParam w, platform::LParam l) override;
    void OnSurfacePressed() override { CloseMenu(); }

private:
    enum class Menu { Basic, Advanced };
    void OpenMenu(Menu which);
    void TakeChoice(std::int32_t code);

    std::int32_t basicChoice_ = 0;
    std::int32_t advancedChoice_ = 0;
    std::unique_ptr<CBmpMenu> menu_;
};

}  // namespace q72
