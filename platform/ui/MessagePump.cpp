/*
 * Alternates between draining the queue and calling TopLevelWindow::PaintAll, stopping once
 * PaintAll returns false.
 */
#include "platform/ui/MessagePump.h"

#include "platform/MessageLoop.h"
#include "platform/ui/TopLevelWindow.h"

namespace q72::ui {

void PumpMessages()
{
    platform::Message message;
    for (;;) {
        while (platform::PeekMessage(message)) {
            // A quit message is posted again for the outer loop, and pumping stops.
            if (message.Id == platform::WM_QUIT) {
                platform::PostQuitMessage(static_cast<int>(message.W));
                return;
            }
            platform::DispatchMessage(message);
        }
        if (!TopLevelWindow::PaintAll()) return;
    }
}

}  // namespace q72::ui
