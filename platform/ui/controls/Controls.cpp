/*
 * Sends a control's command or notification to its parent as a system message and returns the
 * parent's answer, or 0 when the control has no parent; the header is given the control's handle
 * and id before its address is sent.
 */
#include "platform/ui/controls/Controls.h"

#include "platform/Messaging.h"

namespace q72::ui {

LResult NotifyCommand(const Widget& control, std::uint16_t code)
{
    if (!control.Parent()) return 0;
    // The control's id and the code are packed into the first parameter and the control's handle
    // goes in the second.
    return platform::SendMessage(control.Parent()->Handle(), platform::WM_COMMAND,
                                 platform::MakeWParam(static_cast<std::uint16_t>(control.Id()), code),
                                 static_cast<LParam>(control.Handle().Value()));
}

LResult NotifyParent(const Widget& control, NotifyHeader header)
{
    if (!control.Parent()) return 0;
    header.From = control.Handle();
    header.Id = control.Id();
    return platform::SendMessage(control.Parent()->Handle(), platform::WM_NOTIFY, static_cast<WParam>(control.Id()),
                                 reinterpret_cast<LParam>(&header));
}

}  // namespace q72::ui
