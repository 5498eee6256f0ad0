#pragma once

#include "platform/ui/TopLevelWindow.h"

#include <string_view>

namespace q72 {

// The window of a popup menu or list: placed exactly where asked, owned by the
// top-level window of the one that opened it, with the keyboard focus while it
// is shown. It goes away when the user presses a mouse button outside it (and
// outside the windows it owns), presses Escape, or the owner asks it to close;
// the focus then returns where it was.
class PopupWindow : public ui::TopLevelWindow {
public:
    ~PopupWindow() override;

    bool IsOpen() const { return IsCreated(); }

protected:
    // Hidden until ShowPopup, so that its children can be made first.
    bool CreatePopup(const ui::Rect& screen, platform::WindowHandle owner, std::string_view className);
    void ShowPopup();
    // Destroys the window; nothing when it is not open.
    void ClosePopup();

    // What the user's dismissal does; closing by default.
    virtual void OnDismiss() { ClosePopup(); }

    void OnKeyDown(const ui::KeyEvent& event) override;
    void OnClose() override { OnDismiss(); }

private:
    platform::WindowHandle previousFocus_;
};

}  // namespace q72
