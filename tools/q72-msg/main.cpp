// q72-msg: finds a window of any of this user's programs by its name or class
// and posts or sends it a message, printing the answer of a send.
//
//   q72-msg --name NAME|--class CLASS post|send MESSAGE [W [L]]
//
// MESSAGE is a number (decimal or 0x hex), a standard name such as WM_CLOSE,
// or registered:NAME for a registered message. Exit status: 0 done, 1 no such
// window, 2 bad command line, 3 the message could not be delivered.
#include "MessageArguments.h"

#include "platform/Messaging.h"

#include <cstdio>

using namespace q72;
using namespace q72::platform;

int main(int argc, char** argv)
{
    std::string error;
    auto arguments = ParseMessageArguments(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!arguments) {
        std::fprintf(stderr, "q72-msg: %s\nusage: q72-msg --name NAME|--class CLASS post|send MESSAGE [W [L]]\n",
                     error.c_str());
        return 2;
    }
    MessageId id = 0;
    if (arguments->Message.starts_with("registered:")) {
        id = RegisterWindowMessage(std::string_view(arguments->Message).substr(11));
        if (id == 0) {
            std::fprintf(stderr, "q72-msg: cannot register %s\n", arguments->Message.c_str());
            return 3;
        }
    } else {
        id = *ParseMessageNumber(arguments->Message);
    }
    const WindowHandle window = arguments->By == MessageArguments::FindBy::Name ? FindWindowByName(arguments->Window)
                                                                                : FindWindowByClass(arguments->Window);
    if (!window) {
        std::fprintf(stderr, "q72-msg: no window %s\n", arguments->Window.c_str());
        return 1;
    }
    if (arguments->Do == MessageArguments::Action::Post) {
        if (!PostMessage(window, id, arguments->W, arguments->L)) {
            std::fprintf(stderr, "q72-msg: the message could not be posted\n");
            return 3;
        }
        return 0;
    }
    if (id == WM_COPYDATA) {
        std::fprintf(stderr, "q72-msg: WM_COPYDATA needs data, which this tool does not send\n");
        return 2;
    }
    std::printf("%lld\n", static_cast<long long>(SendMessage(window, id, arguments->W, arguments->L)));
    return 0;
}
