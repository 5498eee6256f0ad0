#pragma once
// A driver endpoint served on a local socket: one thread accepts clients and
// one thread per client reads its frames and hands them to the handler.

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/DriverEndpoint.h"
#include "platform/LocalSocket.h"

namespace q72::platform {

class SocketDriverEndpoint final : public DriverEndpoint {
public:
    SocketDriverEndpoint(std::unique_ptr<LocalListener> listener, DriverEndpointHandler& handler);
    ~SocketDriverEndpoint() override;

private:
    struct Client;
    void Accept();
    void Serve(std::shared_ptr<Client> client);
    void ServeDevice(const std::shared_ptr<Client>& client);
    void ServeCommand(const std::shared_ptr<Client>& client, const std::vector<uint8_t>& arguments);
    void ServeIdentity(Client& client);

    std::unique_ptr<LocalListener> listener_;
    DriverEndpointHandler& handler_;
    std::atomic<bool> stopping_{false};
    struct ClientThread {
        std::shared_ptr<std::atomic<bool>> finished;
        std::thread thread;
    };
    void JoinFinished();

    std::mutex mutex_;
    std::list<ClientThread> clientThreads_;
    std::thread acceptThread_;
};

// The devices behind the running endpoints that report a HID identity, by
// endpoint name; the HID listing shows them beside the real devices.
std::vector<std::pair<std::string, HidIdentity>> SimulatedHidDevices();

}  // namespace q72::platform
