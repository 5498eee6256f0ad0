// VelmTra: the tray program. Follows the keyboard's presence until its window
// is closed; one runs at a time.

#include <cstdio>

#include "common/MessageCatalogue.h"
#include "common/ProgramHelp.h"
#include "outside/tray/TrayWindow.h"
#include "platform/MessageLoop.h"
#include "platform/Messaging.h"

int main(int argc, char** argv)
{
    constexpr const char* Usage = "usage: VelmTra\n"
                                  "The tray icon of the Q72 keyboard: shows whether the keyboard is present, with a\n"
                                  "menu for the settings, the on-screen display and hardware playback (window\n"
                                  "\"VelmoraTrayIcon\"). The device host starts it unless the tray is switched off.\n";
    if (const auto status = q72::AnswerProgramArguments(argc, argv, Usage)) return *status;
    // The device host starts the program without asking whether it runs already.
    if (q72::platform::FindWindowByName(q72::TrayWindowName)) return 0;
    q72::TrayWindow window([](std::string_view state) {
        std::printf("%.*s\n", static_cast<int>(state.size()), state.data());
        std::fflush(stdout);
    });
    if (!window.Create()) return 1;
    return q72::platform::RunMessageLoop();
}
