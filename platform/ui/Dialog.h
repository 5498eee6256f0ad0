#pragma once

#include "platform/ui/TopLevelWindow.h"

namespace q72::ui {

// The results the standard buttons give a modal loop.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// A top-level window that can run a modal loop: its owner takes no input until the
// loop ends with EndModal's result.
class Dialog : public TopLevelWindow {
public:
    // Shows the window, disables the owner and handles messages until EndModal. A quit
    // request ends the loop with -1 and stays queued for the outer loop. The window is
    // hidden afterwards, not destroyed, and the focus returns where it was. A dialog
    // gives its first focus when it is shown (OnShow). A dialog destroyed meanwhile
    // (also one that deletes itself then) ends the loop with -1.
    int RunModal();
    void EndModal(int result);
    bool IsModal() const { return modal_; }

protected:
    // A close request ends a modal loop with IDCANCEL instead of destroying the window.
    void OnClose() override;

private:
    bool modal_ = false;
    bool ended_ = false;
    int result_ = 0;
};

}  // namespace q72::ui
