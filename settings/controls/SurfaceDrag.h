#pragma once

#include "platform/ui/Widget.h"

#include <optional>

namespace q72 {

// Drags a borderless window by its surface: a left press starts the drag, each
// move places the window as far from where it was as the mouse is from the press,
// and the left button's release or a lost capture ends it.
class SurfaceDrag {
public:
    void Press(ui::Widget& window, const ui::MouseEvent& event);
    void Move(ui::Widget& window, const ui::MouseEvent& event);
    void Release(const ui::MouseEvent& event);
    void CaptureLost() { pressedAt_.reset(); }

private:
    std::optional<ui::Point> pressedAt_;  // the screen point of the press
    ui::Point windowAt_;                  // where the window was then
};

}  // namespace q72
