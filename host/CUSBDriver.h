#pragma once
// The channel to the keyboard's filter driver: opening and closing the driver
// device, the event thread that turns the driver's semaphore signals into
// message 2027 to the device host's window, device commands with the pauses
// the keyboard needs after them, and reopening after device and session
// changes, which a hidden window of its own receives.

#include "common/DeviceCommand.h"
#include "common/DriverProtocol.h"
#include "host/DeviceCommandSink.h"
#include "platform/Clock.h"
#include "platform/DeviceNotifications.h"
#include "platform/DriverDevice.h"
#include "platform/EventSemaphore.h"
#include "platform/Thread.h"
#include "platform/Window.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace q72 {

inline constexpr std::string_view DriverNotifyWindowName = "ZaruvuvazOdudeZedivi";

// Session events of WM_WTSSESSION_CHANGE.
inline constexpr platform::WParam SessionConsoleConnect = 1;
inline constexpr platform::WParam SessionConsoleDisconnect = 2;
inline constexpr platform::WParam SessionLock = 7;
inline constexpr platform::WParam SessionUnlock = 8;

class CUSBDriver final : public DeviceCommandSink {
public:
    using Reply = std::vector<std::uint8_t>;  // DeviceCommandSize bytes, zero where the driver gave nothing

    CUSBDriver(platform::DriverDeviceOpener opener, platform::Clock& clock);
    ~CUSBDriver() override;
    CUSBDriver(const CUSBDriver&) = delete;
    CUSBDriver& operator=(const CUSBDriver&) = delete;

    // Notification side: the event semaphore, the event thread that posts
    // driver events to `notifyWindow`, and the hidden window for device and
    // session changes. On the window thread.
    void StartNotifications(platform::WindowHandle notifyWindow);
    void StopNotifications();

    bool Open(std::string_view path = DriverDevicePath);
    void Close();
    bool IsOpen() const;

    void SendCommand(DeviceCommandNumber command, std::uint16_t value, std::uint16_t index,
                     std::span<const std::uint8_t> data = {}) override;
    void SendCommandThenPause(DeviceCommandNumber command, std::uint16_t value, std::uint16_t index,
                              std::span<const std::uint8_t> data, std::chrono::milliseconds pause) override;
    // One read request, without a pause.
    Reply ReadCommand(DeviceCommandNumber command, std::uint32_t length);
    // Command 4 with Length 8 or 10, followed by its pause (50 or 40 ms).
    Reply ReadBrightness(std::uint32_t length);

    void SendKeyTable();
    bool IsPresent();
    // Command 2 with its pause; 0x01 and 0x30 are remembered for a reopen.
    void SetDeviceState(DeviceState state);
    DeviceState LastDeviceState() const { return lastDeviceState_; }

    // Opens again and restores what the driver forgot: session block, key
    // table and the last device state; posts an arrival when the keyboard is there.
    void Reopen();
    void OnDeviceChange();
    void OnSessionChange(platform::WParam event);

    // Waits `first`, then while the keyboard is attached polls its ready flag
    // every 100 ms for at most 5 s.
    void WaitReady(std::chrono::milliseconds first, const std::atomic<bool>& deviceAttached);
    // Answers of messages 1798 and 1800.
    std::uint8_t QueryBrightness();
    std::uint8_t QueryStatus();

private:
    class NotificationWindow;

    std::optional<std::vector<std::uint8_t>> Control(IoControl code, std::span<const std::uint8_t> input,
                                                     std::size_t outputSize);
    void SendCommandWithoutPause(DeviceCommandNumber command, std::uint16_t value, std::uint16_t index,
                                 std::span<const std::uint8_t> data);
    void PostToNotifyWindow(std::uint32_t eventCode);
    void RunEventThread();

    platform::DriverDeviceOpener opener_;
    platform::Clock& clock_;
    std::string devicePath_;
    mutable std::mutex deviceMutex_;  // requests of the window and event threads never interleave
    std::unique_ptr<platform::DriverDevice> device_;
    std::unique_ptr<platform::EventSemaphore> eventSemaphore_;
    platform::Thread eventThread_;
    std::atomic<bool> stopEvents_{false};
    std::atomic<std::uint64_t> notifyWindow_{0};
    DeviceState lastDeviceState_ = DeviceState::HostPlayback;
    std::array<std::uint8_t, KeyTableSize> keyTable_ = BuildKeyTable();
    std::array<std::uint8_t, SessionBlockSize> sessionBlock_{};
    std::unique_ptr<NotificationWindow> notificationWindow_;
    std::unique_ptr<platform::DeviceNotifications> notifications_;
};

}  // namespace q72
