// hostapp: the host application of the settings plug-in. Its window shows the
// keyboard's settings pages with three tabs; one runs per session, and a second
// start brings the first one's window to the front.

#include "common/MessageCatalogue.h"
#include "common/ProgramHelp.h"
#include "common/Utf16.h"
#include "outside/hostapp/MainFrame.h"
#include "platform/MessageLoop.h"
#include "platform/Messaging.h"
#include "platform/NamedMutex.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/TerminationRequest.h"
#include "platform/ui/Display.h"
#include "platform/ui/controls/MessageBox.h"
#include "platform/ui/headless/HeadlessDisplay.h"
#include "settings/frame/InstallFolder.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* Usage = R"(usage: hostapp [--report]
The settings window of the Q72 keyboard (window class "VelmoraMainframeClassName"):
the Assign keys, Backlight and Manage profile pages of the settings plug-in
libMorvane.so, loaded from this program's folder, with the data files of the
install folder that the registry's HKLM\SOFTWARE\Velmora\GamingDevice\Q72\Path names.
It runs once per session; a second start brings the window to the front.
  --report   print each notification of the device host passed to the plug-in,
             with the plug-in's answer ("2052 208 0 -> 1")
Without an X display the window is drawn off-screen.
)";

bool OnRealDisplay()
{
    return dynamic_cast<q72::ui::HeadlessDisplay*>(&q72::ui::Display::Current()) == nullptr;
}

// Said on standard error, and in a message box where someone can see one.
void TellUser(const std::string& text, q72::platform::WindowHandle owner = {})
{
    std::fprintf(stderr, "hostapp: %s\n", text.c_str());
    if (OnRealDisplay()) q72::ui::ShowMessageBox(owner, q72::Utf8ToUtf16(text), u"Velmora Q72");
}

int Run(bool report)
{
    using namespace q72;
    auto files = std::make_unique<DataFiles>(InstallFolder(platform::Registry()));
    if (files->InstallFolder().empty()) {
        TellUser(
            "the keyboard software is not installed: the registry value HKLM\\SOFTWARE\\Velmora\\GamingDevice\\Q72\\"
            "Path is missing (the install writes it with the machine keys).");
        return 1;
    }
    FrameLayout layout = LoadFrameLayout(*files);
    if (layout.Page.IsEmpty()) {
        TellUser("the data files in " + files->InstallFolder().string() +
                 " are missing or incomplete: skin.xml has no HOSTAPP section.");
        return 1;
    }
    std::string problem;
    auto plugIn = PlugInLibrary::Load(
        platform::ExecutableFolder().value_or(".") / platform::PlugInLibraryFileName("Morvane"), problem);
    if (!plugIn) {
        TellUser(problem + ".");
        return 1;
    }
    MainFrame::Callbacks callbacks;
    if (report) {
        callbacks.Forwarded = [](const std::string& line) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        };
    }
    MainFrame* framePointer = nullptr;
    callbacks.Problem = [&framePointer](const std::string& text) {
        TellUser(text, framePointer ? framePointer->Handle() : platform::WindowHandle{});
    };
    MainFrame frame(std::move(layout), std::move(plugIn), std::move(callbacks));
    framePointer = &frame;
    // Stopped from outside, the window closes as on its close button: the plug-in
    // ends first. The request is taken from the message loop, once the window exists.
    platform::CallOnTerminationRequest([&frame] { platform::PostMessage(frame.Handle(), platform::WM_CLOSE); });
    if (!frame.Create()) {
        TellUser("the settings window or the settings plug-in did not start.");
        return 1;
    }
    return platform::RunMessageLoop();
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace q72;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const bool report = arguments.size() == 1 && arguments[0] == "--report";
    if (!report) {
        if (const auto status = AnswerProgramArguments(argc, argv, Usage)) return *status;
    }
    platform::NamedMutex instance("Velmora_GamingDevice_Mainframe");
    if (instance.AlreadyExists()) {
        platform::PostMessage(platform::FindWindowByClass(HostApplicationClassName), MainFrame::ComeToFront);
        std::fputs("hostapp: the settings window is open already; it is brought to the front.\n", stderr);
        return 0;
    }
    const int status = Run(report);
    // The display connection goes while the message loop it is watched by still exists.
    ui::Display::SetCurrent(nullptr);
    return status;
}
