// q72-msg: finds a window of any of this user's programs by its name or class
// and posts or sends it a message, printing the answer of a send.
//
//   q72-msg --name NAME|--class CLASS post|send MESSAGE [W [L]]
//
// MESSAGE is a number (decimal or 0x hex), a standard name such as WM_CLOSE,
// or registered:NAME for a registered message. Exit status: 0 done, 1 no such
// window, 2 bad command line, 3 the message could not be delivered.
#include "MessageArguments.h"

#include "common/MessageCatalogue.h"
#include "platform/Messaging.h"

#include <cstdio>
#include <string_view>

using namespace q72;
using namespace q72::platform;

namespace {

// Printed at the top of the help and again after every command-line error.
constexpr const char* Usage = "usage: q72-msg --name NAME|--class CLASS post|send MESSAGE [W [L]]\n";

// Gives the q72-msg arguments that find each catalogue receiver, so a help line can be copied onto
// a command line; a value outside the enum gives an empty text.
std::string_view ReceiverName(MessageReceiver receiver)
{
    switch (receiver) {
    case MessageReceiver::DeviceHost: return "--name VelmoraGamingDeviceQ72Hid";
    case MessageReceiver::HostApplication: return "--class VelmoraMainframeClassName";
    case MessageReceiver::Display: return "--name VelmoraOSDMain";
    case MessageReceiver::Tray: return "--name VelmoraTrayIcon";
    }
    return "";
}

// PostedOrSent shows both actions as "post|send"; a value outside the enum gives an empty text.
std::string_view DeliveryName(MessageDelivery delivery)
{
    switch (delivery) {
    case MessageDelivery::Posted: return "post";
    case MessageDelivery::Sent: return "send";
    case MessageDelivery::PostedOrSent: return "post|send";
    }
    return "";
}

// The help lists the standard names on one line, then one row per catalogue entry with the window
// arguments, the action, the number and the meaning; the %.*s form prints string_views, which
// carry no terminating zero.
void PrintHelp()
{
    std::printf("%s"
                "Finds a window of a program of this user by its name or class and posts or sends it a\n"
                "message; a send prints the answer. MESSAGE is a number (decimal or 0x hex), a standard\n"
                "name or registered:NAME. W and L are numbers, negative ones included.\n"
                "Exit status: 0 done, 1 no such window, 2 bad command line, 3 not delivered.\n\n"
                "Standard names:",
                Usage);
    for (const auto& [name, id] : StandardMessageNames()) std::printf(" %.*s", int(name.size()), name.data());
    std::printf("\n\nThe system's messages:\n");
    for (const auto& entry : MessageCatalogue) {
        std::printf("  %-34.*s %-9.*s %5u  %.*s\n", int(ReceiverName(entry.receiver).size()),
                    ReceiverName(entry.receiver).data(), int(DeliveryName(entry.delivery).size()),
                    DeliveryName(entry.delivery).data(), entry.number, int(entry.meaning.size()), entry.meaning.data());
    }
    // A last row for a registered message, which has no catalogue entry; its number column is
    // blank because the number comes from registering the name.
    std::printf("  %-34s %-9s %5s  %s\n", "--name VelmoraGamingDeviceQ72Hid", "post", "",
                "registered:VELMORA_UNINSTALL_MESSAGE  start the tray program");
}

}  // namespace

int main(int argc, char** argv)
{
    // Help is given only when the flag is the sole argument; with other words it goes to the
    // parser and fails the word count.
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        PrintHelp();
        return 0;
    }
    std::string error;
    // argv[0] is skipped, so the parser's word 0 is the lookup flag.
    auto arguments = ParseMessageArguments(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!arguments) {
        std::fprintf(stderr, "q72-msg: %s\n%s(q72-msg --help lists the messages)\n", error.c_str(), Usage);
        return 2;
    }
    MessageId id = 0;
    if (arguments->Message.starts_with("registered:")) {
        // The offset 11 is the length of "registered:", leaving only the name; a result of 0 is
        // treated as failure.
        id = RegisterWindowMessage(std::string_view(arguments->Message).substr(11));
        if (id == 0) {
            std::fprintf(stderr, "q72-msg: cannot register %s\n", arguments->Message.c_str());
            return 3;
        }
    } else {
        // ParseMessageArguments already accepted this text as a number or a standard name, so the
        // optional holds a value.
        id = *ParseMessageNumber(arguments->Message);
    }
    const WindowHandle window = arguments->By == MessageArguments::FindBy::Name ? FindWindowByName(arguments->Window)
                                                                                : FindWindowByClass(arguments->Window);
    // The window is looked up only after the message is settled, so a bad message name reports 3
    // even when no window exists.
    if (!window) {
        std::fprintf(stderr, "q72-msg: no window %s\n", arguments->Window.c_str());
        return 1;
    }
    if (arguments->Do == MessageArguments::Action::Post) {
        // A post does not wait for the window; only a failure to queue the message gives status 3,
        // and nothing is printed on success.
        if (!PostMessage(window, id, arguments->W, arguments->L)) {
            std::fprintf(stderr, "q72-msg: the message could not be posted\n");
            return 3;
        }
        return 0;
    }
    // Only the send path reaches this check; a post of WM_COPYDATA goes out above.
    if (id == WM_COPYDATA) {
        std::fprintf(stderr, "q72-msg: WM_COPYDATA needs data, which this tool does not send\n");
        return 2;
    }
    // The answer of the send is printed as a signed decimal number.
    std::printf("%lld\n", static_cast<long long>(SendMessage(window, id, arguments->W, arguments->L)));
    return 0;
}
