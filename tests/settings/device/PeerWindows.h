#pragma once
// The two peers a page talks to, standing in within the test's process: the
// device host's window and the host application's main window. Each keeps what
// reached it, in order; the host application answers the plug-in probe 1801
// with a chosen value (7 when it takes the page's codes).

#include "common/MessageCatalogue.h"
#include "platform/MessageLoop.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace q72::test {

struct PeerMessage {
    platform::MessageId Id;
    platform::WParam W;
    platform::LParam L;
    bool operator==(const PeerMessage&) const = default;
};

inline void PrintTo(const PeerMessage& m, std::ostream* os)
{
    *os << "(" << m.Id << ", " << m.W << ", " << m.L << ")";
}

class PeerWindow : public platform::Window {
public:
    std::vector<PeerMessage> Received;

    // What arrived with this number, in order.
    std::vector<PeerMessage> Only(platform::MessageId id) const
    {
        std::vector<PeerMessage> found;
        for (const PeerMessage& m : Received)
            if (m.Id == id) found.push_back(m);
        return found;
    }

protected:
    PeerWindow(std::string className, std::string name, platform::LResult probeAnswer = 0) : probeAnswer_(probeAnswer)
    {
        EXPECT_TRUE(Create({std::move(className), std::move(name), {}, nullptr}));
    }
    platform::LResult WindowProc(platform::MessageId id, platform::WParam w, platform::LParam l) override
    {
        if (id < platform::WM_USER) return DefaultWindowProc(id, w, l);
        Received.push_back({id, w, l});
        return id == message::ProbePlugIn ? probeAnswer_ : 0;
    }

private:
    platform::LResult probeAnswer_;
};

class DeviceHostPeer : public PeerWindow {
public:
    DeviceHostPeer() : PeerWindow("DeviceHostPeer", std::string(DeviceHostWindowName)) {}
};

class HostApplicationPeer : public PeerWindow {
public:
    explicit HostApplicationPeer(platform::LResult probeAnswer = ProbeAnswer)
        : PeerWindow(std::string(HostApplicationClassName), "HostApplicationPeer", probeAnswer)
    {}
};

// Hands every message posted to this thread's windows to them.
inline void DeliverPosted()
{
    platform::Message message;
    while (platform::PeekMessage(message)) platform::DispatchMessage(message);
}

}  // namespace q72::test
