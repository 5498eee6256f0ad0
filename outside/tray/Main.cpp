// VelmTra: the tray program. Shows an icon in the desktop's system tray and
// follows the keyboard's presence until its window is closed; one runs at a time.

#include <cstdio>
#include <memory>

#include "common/MessageCatalogue.h"
#include "common/ProgramHelp.h"
#include "outside/tray/TrayIconMenu.h"
#include "outside/tray/TrayWindow.h"
#include "platform/MessageLoop.h"
#include "platform/Messaging.h"
#include "platform/ui/Display.h"

int main(int argc, char** argv)
{
    constexpr const char* Usage = "usage: VelmTra\n"
                                  "The tray icon of the Q72 keyboard: shows whether the keyboard is present, with a\n"
                                  "menu for the settings, the on-screen display and hardware playback (window\n"
                                  "\"VelmoraTrayIcon\"). The device host starts it unless the tray is switched off.\n";
    if (const auto status = q72::AnswerProgramArguments(argc, argv, Usage)) return *status;
    // The device host starts the program without asking whether it runs already.
    if (q72::platform::FindWindowByName(q72::TrayWindowName)) return 0;
    // Said on standard output, from the window's thread and the icon's.
    const auto report = [](std::string_view state) {
        std::printf("%.*s\n", static_cast<int>(state.size()), state.data());
        std::fflush(stdout);
    };
    std::unique_ptr<q72::TrayIconMenu> menu;
    q72::TrayWindow window([&](std::string_view state) {
        report(state);
        if (menu) menu->SetKeyboardPresent(window.KeyboardPresent().value_or(false));
    });
    if (!window.Create()) return 1;
    menu = std::make_unique<q72::TrayIconMenu>(window.Handle(), q72::TrayWindow::MenuChoice, report);
    window.SetMenuHandler([&](std::size_t entry) { menu->Choose(entry); });
    const int status = q72::platform::RunMessageLoop();
    menu.reset();
    // The display connection goes while the message loop it is watched by still
    // exists; left to static destruction it would unregister from a loop already gone.
    q72::ui::Display::SetCurrent(nullptr);
    return status;
}
