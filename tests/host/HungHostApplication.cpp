// Stands in for a host application that has stopped answering: a window of the
// host application's class whose thread never comes back from the first message
// sent to it. Prints "ready" once the window can be found and runs until killed.
#include "common/MessageCatalogue.h"
#include "platform/MessageLoop.h"
#include "platform/Window.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

class HungWindow final : public q72::platform::Window {
protected:
    q72::platform::LResult WindowProc(q72::platform::MessageId id, q72::platform::WParam w,
                                      q72::platform::LParam l) override
    {
        if (id != q72::message::ProbePlugIn) return DefaultWindowProc(id, w, l);
        for (;;) {
            std::this_thread::sleep_for(std::chrono::hours(1));
        }
    }
};

}  // namespace

int main()
{
    HungWindow window;
    if (!window.Create({std::string(q72::HostApplicationClassName), "hung host application", {}, nullptr})) return 1;
    std::puts("ready");
    std::fflush(stdout);
    return q72::platform::RunMessageLoop();
}
