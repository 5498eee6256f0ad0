#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "common/KeyHookLibrary.h"
#include "host/ActionEngine.h"
#include "host/Backlight.h"
#include "host/CUSBDriver.h"
#include "host/DisplayNoticeSender.h"
#include "host/ForegroundWatch.h"
#include "host/HostPeers.h"
#include "host/HostState.h"
#include "host/OnTheFlyRecorder.h"
#include "host/ProfileStore.h"
#include "host/SettingsStore.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/RegistryStore.h"

namespace q72 {

inline constexpr platform::TimerId WatchTimerId = 1;
inline constexpr platform::TimerId EffectTimerId = 65537;

// The parts of the device host that the backlight, the profile store and the
// desktop integration work with.
struct HostIntegrationParts {
    HostState& State;
    SettingsStore& Settings;
    CUSBDriver& Driver;
    HostPeers& Peers;
    ActionEngine& Engine;
    const std::atomic<bool>& DeviceAttached;
    platform::Clock& Clock;
    platform::RegistryStore& Registry;
    // Reloads the settings store (LoadSettings with the first profile's text).
    std::function<void()> ReloadSettings;
    // Holds the display and tray programs and the hook library; empty: the
    // folder of this process's executable.
    std::filesystem::path ProgramFolder = {};
};

// Backlight control, profile store into keyboard memory, on-screen display,
// tray program, automatic profile switch and on-the-fly recording, wired to
// the device host's state, driver channel and window. Everything runs on the
// window thread.
class HostIntegration {
public:
    HostIntegration(HostIntegrationParts parts, platform::WindowHandle window);
    ~HostIntegration();
    HostIntegration(const HostIntegration&) = delete;
    HostIntegration& operator=(const HostIntegration&) = delete;

    // Message 2056: reloads, then applies the current lighting; answers 1 without
    // doing anything in hardware playback, else 0.
    platform::LResult ApplyBacklight(platform::WParam full);
    // WM_TIMER of EffectTimerId.
    void EffectTick();
    // The host stops driving the keyboard's effects (hardware playback, the
    // keyboard's removal, shutdown): the timer stops, and the effect the
    // keyboard ran is forgotten so that the next apply starts it again.
    void StopEffects();
    // Reply byte 8 of command 4 at the keyboard's arrival.
    void SetColourScaleOff(std::uint8_t value);

    // Message 1793.
    void StoreProfile(platform::WParam profile);

    // After a mode change, message 1792 with W 1, and an automatic switch.
    void ShowDisplayNotice();
    // At window creation and on the registered "VELMORA_UNINSTALL_MESSAGE".
    void StartTray();
    // WM_TIMER of WatchTimerId.
    void WatchForeground();

    // At window creation (after the tray) and at destruction (before the channel closes).
    void LoadHookLibrary();
    void UnloadHookLibrary();

    OnTheFlyRecorder& Recorder() { return recorder_; }
    Backlight& Lighting() { return backlight_; }

private:
    class RecorderAdapter;
    class ProfileStoreAdapter;

    std::filesystem::path BesideProgram(const std::string& fileName) const;

    HostIntegrationParts parts_;
    platform::WindowHandle window_;
    Backlight backlight_;
    DisplayNoticeSender display_;
    ForegroundWatch foreground_;
    std::unique_ptr<RecorderAdapter> recorderHost_;
    OnTheFlyRecorder recorder_;
    std::unique_ptr<KeyHookLibrary> hookLibrary_;
};

}  // namespace q72
