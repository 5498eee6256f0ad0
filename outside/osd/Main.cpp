// OSD: the on-screen display program. Shows the device host's notices until
// its window is closed.

#include "outside/osd/OsdWindow.h"
#include "platform/MessageLoop.h"

int main()
{
    q72::OsdWindow window;
    if (!window.Create()) return 1;
    return q72::platform::RunMessageLoop();
}
