#pragma once
// The device host's hidden top-level window "VelmoraGamingDeviceQ72Hid": it
// owns the host's state, the driver channel, the action engine with its
// playback thread and the desktop integration, and every handler of the host
// runs from its message dispatch on the window thread.

#include "common/xml/CXmlDocument.h"
#include "host/ActionEngine.h"
#include "host/CUSBDriver.h"
#include "host/Desktop.h"
#include "host/HostIntegration.h"
#include "host/HostPeers.h"
#include "host/HostState.h"
#include "host/KeyOutput.h"
#include "host/PlaybackThread.h"
#include "host/SettingsStore.h"
#include "platform/Clock.h"
#include "platform/DriverDevice.h"
#include "platform/KeyInjector.h"
#include "platform/KeyboardLayout.h"
#include "platform/RegistryStore.h"
#include "platform/Window.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>

namespace q72 {

inline constexpr std::string_view DeviceHostWindowClassName = "CDravoHidDlg";

// What the device host runs on; the program passes the real services, tests
// their recording and simulated counterparts.
struct HostServices {
    platform::Clock& Clock;
    platform::KeyInjector& Injector;
    const platform::KeyboardLayout& Layout;
    platform::DriverDeviceOpener OpenDriver;
    HostPeers& Peers;
    q72::Desktop& Desktop;
    platform::RegistryStore& Registry;
    // Holds String.xml, the display and tray programs and the hook library.
    std::filesystem::path ProgramFolder;
};

class DeviceHostWindow final : public platform::Window {
public:
    explicit DeviceHostWindow(HostServices services);
    ~DeviceHostWindow() override;

    // Creates the hidden window; false when the creation sequence failed.
    bool Create();

    const HostState& State() const { return *state_; }
    bool DeviceAttached() const { return deviceAttached_; }
    CUSBDriver& Driver() { return driver_; }

protected:
    std::optional<platform::LResult> PreviewMessage(platform::MessageId id, platform::WParam w,
                                                    platform::LParam l) override;
    platform::LResult WindowProc(platform::MessageId id, platform::WParam w, platform::LParam l) override;

private:
    platform::LResult OnCreate();
    void OnDestroy();
    void OnTimer(platform::TimerId id);

    // Driver events (message 2027).
    void HandleKeyEvent(std::uint32_t code);
    void OnGKeyPressed(std::size_t key);
    void OnModeKey(int mode);
    void OnKeyboardArrival();
    void OnKeyboardRemoval();

    // Commands from the settings plug-in and other programs.
    void OnReloadSettings(platform::WParam showNotice);
    void OnSetModeOrRecording(platform::WParam w, platform::LParam l);
    void OnReopenChannel();
    void SendDeviceStateOfPlayback();

    void ReloadSettings();
    std::u16string Text(std::u16string_view section, std::u16string_view key);
    void PostToSelf(platform::MessageId id, platform::WParam w, platform::LParam l);

    HostServices services_;
    std::unique_ptr<HostState> state_;
    SettingsStore settings_;
    KeyOutput keys_;
    ActionEngine engine_;
    CUSBDriver driver_;
    std::unique_ptr<PlaybackThread> playback_;
    std::unique_ptr<HostIntegration> integration_;
    CXmlDocument stringTable_;
    std::atomic<bool> deviceAttached_{false};
    platform::MessageId uninstallMessage_ = 0;
};

}  // namespace q72
