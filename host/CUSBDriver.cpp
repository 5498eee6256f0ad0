/*
 * Wraps the driver device behind a mutex so the window thread and the event thread never
 * interleave control requests. StartNotifications builds the event semaphore, a thread that
 * fetches one key event per semaphore signal and posts it to the notify window, and a hidden
 * window that turns platform device and session notices into reopen and close calls. Open hands
 * the semaphore's handle to the driver. Write commands are zero-filled DeviceCommand buffers
 * followed by a clock pause. Reads that fail come back as all-zero replies. The destructor stops
 * notifications before closing, so the thread is gone before the device is.
 */
#include "host/CUSBDriver.h"

#include "common/MessageCatalogue.h"
#include "common/RecordBytes.h"
#include "platform/Messaging.h"

#include <cstring>

namespace q72 {
namespace {

using namespace std::chrono_literals;

constexpr auto CommandPause = 50ms;
constexpr auto RecordingEndPause = 200ms;
constexpr auto ReadyPoll = 100ms;
constexpr auto ReadyLimit = 5000ms;
constexpr std::uint32_t EventSemaphoreMaximum = 100;

// Copies at most four bytes in the machine's byte order; missing bytes stay zero, so an empty
// reply reads as 0.
std::uint32_t ReadWord(const std::vector<std::uint8_t>& bytes)
{
    std::uint32_t word = 0;
    std::memcpy(&word, bytes.data(), std::min(bytes.size(), sizeof word));
    return word;
}

}  // namespace

class CUSBDriver::NotificationWindow final : public platform::Window {
public:
    explicit NotificationWindow(CUSBDriver& driver) : driver_(driver) {}
    ~NotificationWindow() override
    {
        if (IsCreated()) Destroy();
    }

protected:
    platform::LResult WindowProc(platform::MessageId id, platform::WParam w, platform::LParam l) override
    {
        switch (id) {
        case platform::WM_DEVICECHANGE: driver_.OnDeviceChange(); return 1;
        case platform::WM_WTSSESSION_CHANGE: driver_.OnSessionChange(w); return 0;
        default: return DefaultWindowProc(id, w, l);
        }
    }

private:
    CUSBDriver& driver_;
};

CUSBDriver::CUSBDriver(platform::DriverDeviceOpener opener, platform::Clock& clock)
    : opener_(std::move(opener)), clock_(clock)
{}

CUSBDriver::~CUSBDriver()
{
    StopNotifications();
    Close();
}

void CUSBDriver::StartNotifications(platform::WindowHandle notifyWindow)
{
    // A second start while the semaphore exists is ignored, so the thread and the hidden window
    // are created only once.
    if (eventSemaphore_) return;
    // Kept as an atomic integer because the event thread reads it when posting.
    notifyWindow_ = notifyWindow.Value();
    eventSemaphore_ = std::make_unique<platform::EventSemaphore>(0, EventSemaphoreMaximum);
    stopEvents_ = false;
    eventThread_ = platform::Thread([this] { RunEventThread(); });
    notificationWindow_ = std::make_unique<NotificationWindow>(*this);
    notificationWindow_->Create({"CUSBDriver", std::string(DriverNotifyWindowName), {}, nullptr});
    // Notices arrive on a thread of the platform; the hidden window handles
    // them on the window thread like any other message.
    const platform::WindowHandle window = notificationWindow_->Handle();
    // The callback captures only the window handle, so it never touches this object from the
    // platform's thread.
    notifications_ = platform::DeviceNotifications::Start([window](const platform::DeviceNotice& notice) {
        if (notice.kind == platform::DeviceNotice::Kind::DeviceChange) {
            platform::PostMessage(window, platform::WM_DEVICECHANGE);
        } else {
            platform::PostMessage(window, platform::WM_WTSSESSION_CHANGE, notice.sessionCode);
        }
    });
}

void CUSBDriver::StopNotifications()
{
    if (!eventSemaphore_) return;
    // Notices are stopped first so none are posted to the window while it is being destroyed
    // below.
    notifications_.reset();
    stopEvents_ = true;
    // This release wakes a thread blocked in Wait; without it the thread would never see the flag
    // and Join would not return.
    eventSemaphore_->Release();
    // The thread ends as soon as it sees the flag; waiting for it rather than a
    // fixed time lets the semaphore go safely.
    eventThread_.Join();
    eventSemaphore_.reset();
    notificationWindow_.reset();
}

void CUSBDriver::RunEventThread()
{
    while (!stopEvents_) {
        eventSemaphore_->Wait();
        // The flag is checked again after waking so the stop release is not taken as a key event.
        if (stopEvents_) break;
        // The driver signals once per queued event, so one fetch per wake-up keeps them in order.
        const std::uint8_t unused[4] = {};
        // While the channel is closed Control returns nothing, so a signal then drops its event
        // rather than posting a zero.
        if (auto reply = Control(IoControl::GetKeyEvent, unused, 4)) PostToNotifyWindow(ReadWord(*reply));
    }
}

void CUSBDriver::PostToNotifyWindow(std::uint32_t eventCode)
{
    const platform::WindowHandle window(notifyWindow_.load());
    // Before StartNotifications the stored handle is zero and nothing is posted.
    if (window) platform::PostMessage(window, message::DriverEvent, eventCode, 0);
}

std::optional<std::vector<std::uint8_t>> CUSBDriver::Control(IoControl code, std::span<const std::uint8_t> input,
                                                             std::size_t outputSize)
{
    std::lock_guard lock(deviceMutex_);
    // Every request passes through here under deviceMutex_; a closed channel gives no reply
    // instead of an error.
    if (!device_) return std::nullopt;
    return device_->Control(static_cast<std::uint32_t>(code), input, outputSize);
}

bool CUSBDriver::Open(std::string_view path)
{
    // An open device is closed first, which sends ReleaseDevice to it.
    if (IsOpen()) Close();
    devicePath_ = path;
    // An empty opener counts as a failed open, and the path is remembered either way.
    auto device = opener_ ? opener_(path) : nullptr;
    if (!device) return false;
    {
        std::lock_guard lock(deviceMutex_);
        device_ = std::move(device);
    }
    if (IsPresent()) PostToNotifyWindow(DevicePresentEvent);
    // Without StartNotifications the driver is given a handle of 0.
    const std::uint32_t handle = eventSemaphore_ ? eventSemaphore_->HandleValue() : 0;
    std::uint8_t handleBytes[4];
    std::memcpy(handleBytes, &handle, sizeof handle);
    // When the driver refuses the semaphore, the device is dropped without ReleaseDevice and Open
    // reports failure.
    if (!Control(IoControl::RegisterEventSemaphore, handleBytes, 0)) {
        std::lock_guard lock(deviceMutex_);
        device_.reset();
        return false;
    }
    return true;
}

void CUSBDriver::Close()
{
    if (!IsOpen()) return;
    Control(IoControl::ReleaseDevice, {}, 0);
    std::lock_guard lock(deviceMutex_);
    device_.reset();
}

bool CUSBDriver::IsOpen() const
{
    std::lock_guard lock(deviceMutex_);
    return device_ != nullptr;
}

void CUSBDriver::SendCommandWithoutPause(DeviceCommandNumber command, std::uint16_t value, std::uint16_t index,
                                         std::span<const std::uint8_t> data)
{
    // The buffer is zeroed so unused data bytes and padding go out as zeros.
    auto buffer = std::make_unique<DeviceCommand>();
    std::memset(buffer.get(), 0, sizeof(DeviceCommand));
    buffer->Command = static_cast<std::uint8_t>(command);
    buffer->Value = value;
    buffer->Index = index;
    // Data beyond DeviceCommandDataSize is cut off; Length records only the bytes kept.
    const std::size_t length = std::min(data.size(), DeviceCommandDataSize);
    if (length > 0) std::memcpy(buffer->Data, data.data(), length);
    buffer->Length = static_cast<std::uint32_t>(length);
    Control(IoControl::DeviceWrite, BytesOf(*buffer), 0);
}

void CUSBDriver::SendCommand(DeviceCommandNumber command, std::uint16_t value, std::uint16_t index,
                             std::span<const std::uint8_t> data)
{
    SendCommandThenPause(command, value, index, data, CommandPause);
}

void CUSBDriver::SendCommandThenPause(DeviceCommandNumber command, std::uint16_t value, std::uint16_t index,
                                      std::span<const std::uint8_t> data, std::chrono::milliseconds pause)
{
    // A closed channel skips the command but keeps its pause, so that the
    // timing of a sequence does not depend on the keyboard being there.
    SendCommandWithoutPause(command, value, index, data);
    clock_.Sleep(pause);
}

CUSBDriver::Reply CUSBDriver::ReadCommand(DeviceCommandNumber command, std::uint32_t length)
{
    auto buffer = std::make_unique<DeviceCommand>();
    std::memset(buffer.get(), 0, sizeof(DeviceCommand));
    buffer->Command = static_cast<std::uint8_t>(command);
    buffer->Length = length;
    auto reply = Control(IoControl::DeviceRead, BytesOf(*buffer), DeviceCommandSize);
    // A failed or short read becomes DeviceCommandSize zeros, so callers can index fixed reply
    // bytes without checking; a ready byte of 0 just keeps WaitReady polling.
    if (!reply || reply->size() != DeviceCommandSize) return Reply(DeviceCommandSize, 0);
    return std::move(*reply);
}

CUSBDriver::Reply CUSBDriver::ReadBrightness(std::uint32_t length)
{
    Reply reply = ReadCommand(DeviceCommandNumber::ReadBrightness, length);
    clock_.Sleep(length == BrightnessAndScaleReplyLength ? 40ms : 50ms);
    return reply;
}

void CUSBDriver::SendKeyTable()
{
    Control(IoControl::SetKeyTable, keyTable_, 0);
}

bool CUSBDriver::IsPresent()
{
    auto reply = Control(IoControl::QueryPresence, {}, 4);
    return reply && ReadWord(*reply) == 1;
}

void CUSBDriver::SetDeviceState(DeviceState state)
{
    // Only the two playback states are remembered, so a reopen restores the playback mode and
    // never, for example, a recording state.
    if (state == DeviceState::HardwarePlayback || state == DeviceState::HostPlayback) lastDeviceState_ = state;
    // Ending a recording gets 200 ms; every other state gets the usual 50 ms.
    const auto pause = state == DeviceState::RecordingEnds ? RecordingEndPause : CommandPause;
    SendCommandThenPause(DeviceCommandNumber::SetDeviceState, static_cast<std::uint16_t>(state), 0, {}, pause);
}

void CUSBDriver::Reopen()
{
    // The result of Open is not checked; if it failed, the calls below reach a closed channel and
    // send nothing, and the presence check stops a false arrival.
    Open(DriverDevicePath);
    Control(IoControl::SetSessionBlock, sessionBlock_, 0);
    SendKeyTable();
    SendCommandWithoutPause(DeviceCommandNumber::SetDeviceState, static_cast<std::uint16_t>(lastDeviceState_), 0, {});
    if (IsOpen() && IsPresent()) PostToNotifyWindow(DevicePresentEvent);
}

void CUSBDriver::OnDeviceChange()
{
    // An open channel is left alone; only a closed one is reopened.
    if (!IsOpen()) Reopen();
}

void CUSBDriver::OnSessionChange(platform::WParam event)
{
    switch (event) {
    case SessionConsoleConnect:
    case SessionUnlock: Reopen(); break;
    case SessionConsoleDisconnect:
    case SessionLock:
        // Unlike Reopen, this does not restore the session block, key table or device state.
        Close();
        Open(DriverDevicePath);
        break;
    default: break;
    }
}

void CUSBDriver::WaitReady(std::chrono::milliseconds first, const std::atomic<bool>& deviceAttached)
{
    clock_.Sleep(first);
    std::chrono::milliseconds waited{0};
    while (deviceAttached) {
        // Polling ends early once deviceAttached turns false.
        if (ReadCommand(DeviceCommandNumber::ReadStatus, StatusReplyLength)[ReadyReplyByte] == 1) return;
        clock_.Sleep(ReadyPoll);
        waited += ReadyPoll;
        // The limit is checked after adding, so the 50th sleep reaches exactly 5000 ms and polling
        // goes on; the 51st makes 5100 ms and returns.
        if (waited > ReadyLimit) return;
    }
}

std::uint8_t CUSBDriver::QueryBrightness()
{
    return ReadBrightness(BrightnessReplyLength)[BrightnessReplyByte];
}

std::uint8_t CUSBDriver::QueryStatus()
{
    const std::uint8_t status = ReadCommand(DeviceCommandNumber::ReadStatus, StatusReplyLength)[StatusReplyByte];
    // A status of 0x10 is reported as 0; every other value is passed on unchanged.
    return status == 0x10 ? 0 : status;
}

}  // namespace q72
