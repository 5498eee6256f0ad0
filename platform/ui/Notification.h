#pragma once

#include "platform/ui/Geometry.h"

namespace q72::ui {

class Widget;

// What a control tells its parent's OnNotify: which control, what happened (the
// codes in controls/Controls.h, with the system's values) and where.
struct Notification {
    Widget* Control = nullptr;  // valid while the handler runs; the handler may delete it
    int Id = 0;                 // the control's id
    int Code = 0;
    int Row = -1;     // list notifications: the row and column concerned, −1 for none
    int Column = -1;  //
    Point Position;   // mouse notifications: in the control's client coordinates
    int Value = 0;    // scroll requests: the thumb position
};

}  // namespace q72::ui
