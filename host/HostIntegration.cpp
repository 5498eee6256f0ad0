/*
 * Wires the backlight, display notice, foreground watch, on-the-fly recorder, profile store and
 * hook library to the shared HostIntegrationParts and the host window. Two adapters turn recorder
 * and profile-store callbacks into calls on HostState, the driver, the settings and the peers.
 * Several paths post ApplyBacklight back to the window instead of sending the lighting themselves,
 * so every lighting change goes through ApplyBacklight. Members are built in declaration order, so
 * parts_ and window_ exist before the adapters and objects that refer to them, and recorderHost_
 * exists before recorder_ takes it.
 */
#include "host/HostIntegration.h"

#include <algorithm>

#include "common/MessageCatalogue.h"
#include "common/RegistryNames.h"
#include "common/SettingsStore.h"
#include "common/Utf16.h"
#include "platform/Desktop.h"
#include "platform/KeyboardLayout.h"
#include "platform/Messaging.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Random.h"
#include "platform/Registry.h"
#include "platform/Shell.h"

namespace q72 {

namespace {

// The effect timer fires every 100 ms, ten ticks per second.
constexpr std::chrono::milliseconds EffectPeriod{100};

// Answers nothing when there is no foreground process or its executable name cannot be read;
// otherwise the UTF-8 name is converted to UTF-16.
std::optional<std::u16string> ForegroundExecutable()
{
    const std::optional<platform::ProcessId> process = platform::ForegroundProcess();
    if (!process) return std::nullopt;
    const std::optional<std::string> name = platform::ProcessExecutableName(*process);
    if (!name) return std::nullopt;
    return Utf8ToUtf16(*name);
}

}  // namespace

// Holds a reference to parts_, so it must not outlive the HostIntegration that owns it.
class HostIntegration::RecorderAdapter final : public RecorderHost {
public:
    RecorderAdapter(HostIntegrationParts& parts, platform::WindowHandle window) : parts_(parts), window_(window) {}

    std::int32_t CurrentMode() const override { return parts_.State.CurrentMode.load(); }
    KeyRecord Record(std::int32_t mode, std::int32_t key) const override
    {
        // The copy is taken under the image lock, so the recorder never sees a record the window
        // thread is halfway through writing.
        return parts_.State.CopyRecord(mode, static_cast<std::size_t>(key));
    }
    void SetDeviceState(DeviceState state) override { parts_.Driver.SetDeviceState(state); }
    void StoreRecording(RecordedEvents events, std::int32_t key, std::int32_t mode, std::int32_t count) override
    {
        parts_.Settings.StoreRecording(events, static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(mode),
                                       static_cast<std::uint32_t>(count));
    }
    // The inner block releases the image lock before the settings are written and the host
    // application is told.
    void SaveRecordedMacro(std::int32_t mode, std::int32_t key, RecordedEvents events) override
    {
        {
            auto lock = parts_.State.LockImage();
            KeyRecord& record = parts_.State.Image.Records[mode][key];
            record.ButtonFunction = static_cast<std::uint8_t>(ButtonFunction::Macro);
            std::copy(events.begin(), events.end(), record.MacroInfo);
        }
        parts_.Settings.StoreImage();
        parts_.Peers.TellHostApp(message::RecordingSaved, 0, 0);
    }
    void RestoreMode(std::int32_t mode) override
    {
        parts_.State.CurrentMode = mode;
        // The keyboard numbers modes from 1, so internal mode 0 is sent as 1.
        parts_.Driver.SendCommand(DeviceCommandNumber::SetMode, static_cast<std::uint16_t>(mode + 1), 0);
        parts_.Settings.StoreMode();
        // The mode the keyboard returns to shows its own lighting, not that of
        // the mode the recording passed through.
        if (!parts_.State.HardwarePlayback()) platform::PostMessage(window_, message::ApplyBacklight, 0, 1);
    }
    bool HostApplicationOpen() const override
    {
        return static_cast<bool>(platform::FindWindowByClass(HostApplicationClassName));
    }
    void StopAllPlayback() override { parts_.Engine.StopAll(); }

private:
    HostIntegrationParts& parts_;
    platform::WindowHandle window_;
};

// Created anew for each StoreProfile call and dropped when that call returns.
class HostIntegration::ProfileStoreAdapter final : public ProfileStoreHost {
public:
    explicit ProfileStoreAdapter(HostIntegrationParts& parts) : parts_(parts) {}

    void SetDeviceState(DeviceState state) override { parts_.Driver.SetDeviceState(state); }
    // Passes the keyboard's attached flag along with the first wait.
    void WaitReady(std::chrono::milliseconds first) override { parts_.Driver.WaitReady(first, parts_.DeviceAttached); }
    void ReportProgress(std::int32_t percent, std::int32_t profile) override
    {
        parts_.Peers.TellHostApp(message::StoreProgress, static_cast<platform::WParam>(percent), profile);
    }
    bool ReadProfileImage(std::int32_t profile, ProfileImage& image) override
    {
        // The settings key is opened on every read; if it cannot be opened, the answer is false
        // and the image is left unchanged.
        const auto key = platform::OpenKey(SettingsKey, parts_.Registry);
        if (!key) return false;
        ReadImage(*key, parts_.State.Directory.Entries[profile], image);
        return true;
    }
    const ProfileDirectory& Directory() const override { return parts_.State.Directory; }

private:
    HostIntegrationParts& parts_;
};

// The backlight gets callbacks to start and stop the effect timer on this window, a screen-saver
// check and a random source. The display sender gets lookup, start, sleep and send callbacks.
HostIntegration::HostIntegration(HostIntegrationParts parts, platform::WindowHandle window)
    : parts_(std::move(parts)), window_(window),
      backlight_(parts_.Driver, BacklightServices{
                                    [this] { platform::SetTimer(window_, EffectTimerId, EffectPeriod); },
                                    [this] { platform::KillTimer(window_, EffectTimerId); },
                                    [] { return platform::ScreenSaverRunning(); },
                                    [] { return platform::CryptographicRandom32(); },
                                }),
      display_(DisplayServices{
          [] { return static_cast<bool>(platform::FindWindowByName(DisplayWindowName)); },
          [this] { platform::ShellExecute("open", BesideProgram(platform::ExecutableFileName("OSD")).string()); },
          [this](std::chrono::milliseconds wait) { parts_.Clock.Sleep(wait); },
          [this](std::span<const std::byte> bytes) {
              // The notice names no sender: the display program has nothing to answer.
              platform::SendCopyData(platform::FindWindowByName(DisplayWindowName), {}, DisplayNoticeCopyDataId, bytes);
          },
      }),
      foreground_(ForegroundExecutable, {Utf8ToUtf16(platform::ExecutableFileName("Q72Hid")),
                                         Utf8ToUtf16(platform::ExecutableFileName("OSD"))}),
      recorderHost_(std::make_unique<RecorderAdapter>(parts_, window_)),
      recorder_(*recorderHost_, parts_.Clock, [] { return platform::CryptographicRandom32(); })
{}

HostIntegration::~HostIntegration() = default;

std::filesystem::path HostIntegration::BesideProgram(const std::string& fileName) const
{
    // An empty ProgramFolder falls back to this executable's folder. If that folder is unknown
    // too, the result is the bare file name.
    const std::filesystem::path folder = parts_.ProgramFolder.empty()
                                             ? platform::ExecutableFolder().value_or(std::filesystem::path())
                                             : parts_.ProgramFolder;
    return folder / fileName;
}

platform::LResult HostIntegration::ApplyBacklight(platform::WParam full)
{
    // Settings are reloaded first, so the apply uses the lighting as stored now.
    if (parts_.ReloadSettings) parts_.ReloadSettings();
    // In hardware playback nothing is sent and the answer is 1.
    if (parts_.State.HardwarePlayback()) return 1;
    // A nonzero W sends the whole lighting, while 0 sends only what differs. RestoreMode posts 1,
    // and WatchForeground posts 0.
    backlight_.Apply(full != 0 ? ApplyScope::Full : ApplyScope::Differences, parts_.State.CurrentLighting());
    return 0;
}

void HostIntegration::EffectTick()
{
    backlight_.EffectTick(parts_.State.CurrentLighting());
}

void HostIntegration::StopEffects()
{
    // The timer is killed here directly, and the backlight then forgets its effect so the next
    // apply restarts it.
    platform::KillTimer(window_, EffectTimerId);
    backlight_.ForgetKeyboardEffect();
}

void HostIntegration::SetColourScaleOff(std::uint8_t value)
{
    backlight_.SetColourScaleOff(value);
}

void HostIntegration::StoreProfile(platform::WParam profile)
{
    // The adapter, the keyboard layout and the store are all local, so each lives only for this
    // one store.
    ProfileStoreAdapter host(parts_);
    const std::unique_ptr<platform::KeyboardLayout> layout = platform::CreateKeyboardLayout();
    ProfileStore store(parts_.Driver, host, backlight_, *layout);
    // An index that does not fit is no profile; the store refuses it.
    const auto index = profile > static_cast<platform::WParam>(INT32_MAX) ? -1 : static_cast<std::int32_t>(profile);
    store.StoreProfile(index);
}

void HostIntegration::ShowDisplayNotice()
{
    display_.ShowDisplayNotice(parts_.State.Directory, parts_.State.CurrentProfile, parts_.State.CurrentMode.load());
}

void HostIntegration::StartTray()
{
    if (parts_.Settings.TrayDisabled() != 0) return;
    platform::ShellExecute("open", BesideProgram(platform::ExecutableFileName("VelmTra")).string());
}

// When a switch is due, the profile is loaded, the host application is told, the notice is shown
// and the lighting is re-applied, in that order.
void HostIntegration::WatchForeground()
{
    const std::optional<std::int32_t> profile =
        foreground_.ProfileToActivate(parts_.State.Directory, parts_.State.CurrentProfile);
    if (!profile) return;
    parts_.Settings.LoadProfile(*profile);
    parts_.Peers.TellHostApp(message::ProfileSwitched, static_cast<platform::WParam>(*profile), 0);
    ShowDisplayNotice();
    // The new profile's lighting differs from what the keyboard shows, so the
    // differential apply sends it.
    platform::PostMessage(window_, message::ApplyBacklight, 0, 0);
}

void HostIntegration::LoadHookLibrary()
{
    // The library is loaded only once, and later calls keep it until UnloadHookLibrary is called.
    if (!hookLibrary_) {
        hookLibrary_ = std::make_unique<KeyHookLibrary>(BesideProgram(platform::SharedLibraryFileName("Quillet")),
                                                        window_, KeyHookLibrary::Status::On);
    }
}

void HostIntegration::UnloadHookLibrary()
{
    // Destroying the library object switches the hook off and removes it before the library is
    // released.
    hookLibrary_.reset();
}

}  // namespace q72
