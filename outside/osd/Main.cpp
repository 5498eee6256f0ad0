// OSD: the on-screen display program. Shows the device host's notices until
// its window is closed.

#include "common/ProgramHelp.h"
#include "outside/osd/OsdWindow.h"
#include "platform/MessageLoop.h"

int main(int argc, char** argv)
{
    constexpr const char* Usage = "usage: OSD\n"
                                  "The on-screen display of the Q72 keyboard: shows the profile and mode the device\n"
                                  "host reports (window \"VelmoraOSDMain\"). The device host starts it.\n";
    if (const auto status = q72::AnswerProgramArguments(argc, argv, Usage)) return *status;
    q72::OsdWindow window;
    if (!window.Create()) return 1;
    return q72::platform::RunMessageLoop();
}
