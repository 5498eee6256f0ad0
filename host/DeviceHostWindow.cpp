/*
 * Builds the host's parts in the constructor and creates the integration and playback thread only
 * in WM_CREATE, once the window has a handle. Messages from other programs pass through
 * PreviewMessage first; those that answer with a value end there, and the rest continue to
 * WindowProc. Driver events arrive as DriverEvent messages, and HandleKeyEvent splits them into
 * G-key presses and releases, mode keys, recording, brightness, and keyboard arrival or removal.
 * Mode and playback changes do not apply the backlight inline; they post ApplyBacklight to this
 * window so the work runs later from the queue. OnDestroy hands the keyboard back to its own
 * playback before closing the channel.
 */
#include "host/DeviceHostWindow.h"

#include "common/MessageCatalogue.h"
#include "common/xml/XmlLookup.h"
#include "platform/MessageLoop.h"
#include "platform/Messaging.h"

namespace q72 {
namespace {

using namespace std::chrono_literals;

constexpr auto WatchPeriod = 2000ms;
// The keyboard needs this long after it reports itself before it takes commands.
constexpr auto ArrivalSettleTime = 2000ms;
constexpr platform::WParam RecordingCommand = 4;

}  // namespace

// Members initialise in declaration order, so state_ exists before settings_ and engine_ take it,
// and keys_ before engine_; reordering the members in the header would hand them unconstructed
// objects.
DeviceHostWindow::DeviceHostWindow(HostServices services)
    : services_(std::move(services)), state_(std::make_unique<HostState>()), settings_(*state_, services_.Registry),
      keys_(services_.Injector, services_.Layout),
      engine_(*state_, {keys_, services_.Clock, services_.Peers, services_.Desktop}),
      driver_(services_.OpenDriver, services_.Clock)
{}

DeviceHostWindow::~DeviceHostWindow()
{
    if (IsCreated()) Destroy();
}

bool DeviceHostWindow::Create()
{
    return platform::Window::Create(
        {std::string(DeviceHostWindowClassName), std::string(DeviceHostWindowName), {}, nullptr});
}

std::u16string DeviceHostWindow::Text(std::u16string_view section, std::u16string_view key)
{
    return LookUpSectionKey(stringTable_, section, key);
}

void DeviceHostWindow::ReloadSettings()
{
    settings_.LoadSettings(Text(u"ManageProfile", u"Profile"));
}

void DeviceHostWindow::PostToSelf(platform::MessageId id, platform::WParam w, platform::LParam l)
{
    platform::PostMessage(Handle(), id, w, l);
}

std::optional<platform::LResult> DeviceHostWindow::PreviewMessage(platform::MessageId id, platform::WParam w,
                                                                  platform::LParam l)
{
    // These messages come from other programs; the answering ones end here,
    // the others go on through the ordinary dispatch afterwards.
    switch (id) {
    case message::ReloadSettings: OnReloadSettings(w); break;
    case message::StoreProfile: integration_->StoreProfile(w); break;
    case message::SetModeOrRecording: OnSetModeOrRecording(w, l); break;
    // The caller gets 1 when recording is armed and 0 otherwise.
    case message::QueryRecordingArmed: return integration_->Recorder().RecordingArmed() ? 1 : 0;
    case message::ForwardValue:
        driver_.SendCommand(DeviceCommandNumber::ForwardValue, static_cast<std::uint16_t>(w), 0);
        break;
    case message::QueryBrightness: return driver_.QueryBrightness();
    case message::QueryStatus: return driver_.QueryStatus();
    case message::SetBrightness:
        // The low byte of w goes into the high byte of the value: w = 0x1234 gives 0x34 << 8 =
        // 0x3400.
        driver_.SendCommand(DeviceCommandNumber::SetBrightness, static_cast<std::uint16_t>((w & 0xFF) << 8), 0);
        break;
    case message::ChooseRecordTarget: integration_->Recorder().TakeTargetKey(static_cast<std::int64_t>(w)); break;
    case message::StopMacro: engine_.StopLoops(); break;
    case message::ApplyBacklight:
        // A nonzero result answers 1 and ends here; zero falls through to the ordinary dispatch.
        if (integration_->ApplyBacklight(w) != 0) return 1;
        break;
    case message::ReopenChannel: OnReopenChannel(); break;
    default:
        // uninstallMessage_ stays 0 until OnCreate registers it, so nothing matches this case
        // before then.
        if (uninstallMessage_ != 0 && id == uninstallMessage_) integration_->StartTray();
        break;
    }
    return std::nullopt;
}

platform::LResult DeviceHostWindow::WindowProc(platform::MessageId id, platform::WParam w, platform::LParam l)
{
    switch (id) {
    case platform::WM_CREATE: return OnCreate();
    case platform::WM_DESTROY: OnDestroy(); break;
    case platform::WM_TIMER: OnTimer(w); break;
    // Answered here without default processing.
    case message::DriverEvent: HandleKeyEvent(static_cast<std::uint32_t>(w)); return 0;
    case message::HookKeyEvent:
        return integration_->Recorder().RecordHookEvent(w, static_cast<std::uint64_t>(l)) ? 1 : 0;
    default: break;
    }
    return DefaultWindowProc(id, w, l);
}

platform::LResult DeviceHostWindow::OnCreate()
{
    // The flags are cleared before the playback thread starts, because that thread works on the
    // same state.
    for (auto& flag : state_->ToggleFlags) flag = 0;
    for (auto& flag : state_->HeldFlags) flag = 0;
    playback_ = std::make_unique<PlaybackThread>(*state_, engine_);
    // The string table must be loaded before ReloadSettings, which takes the profile name from it.
    stringTable_.LoadFile(services_.ProgramFolder / "String.xml");
    ReloadSettings();
    integration_ = std::make_unique<HostIntegration>(
        HostIntegrationParts{*state_, settings_, driver_, services_.Peers, engine_, deviceAttached_, services_.Clock,
                             services_.Registry, [this] { ReloadSettings(); }, services_.ProgramFolder},
        Handle());
    // Notifications start before Open so that Open registers the real semaphore handle rather than
    // 0.
    driver_.StartNotifications(Handle());
    const bool opened = driver_.Open();
    // Sent even when the open failed; a closed channel simply drops it.
    driver_.SendKeyTable();
    if (opened) {
        // When the open fails the watch timer is not started here; a later arrival starts it.
        SetTimer(WatchTimerId, WatchPeriod);
        settings_.StoreDevicePlug(driver_.IsPresent() ? 1 : 0);
    }
    integration_->StartTray();
    integration_->LoadHookLibrary();
    uninstallMessage_ = platform::RegisterWindowMessage(UninstallMessageName);
    return 0;
}

void DeviceHostWindow::OnDestroy()
{
    // If OnCreate never ran there is nothing to tear down, and no quit message is posted.
    if (!integration_) return;
    integration_->UnloadHookLibrary();
    // The effect is switched off and the keyboard is handed to its own playback while the channel
    // is still open.
    driver_.SendCommand(DeviceCommandNumber::SetEffectMode, 0, 0);
    driver_.SetDeviceState(DeviceState::HardwarePlayback);
    KillTimer(WatchTimerId);
    integration_->StopEffects();
    services_.Peers.CloseDisplay();
    // Notifications stop before Close so the event thread cannot fetch from a closing channel.
    driver_.StopNotifications();
    driver_.Close();
    // The playback thread is not needed past the window; ending it here keeps
    // it from playing into a process that is shutting down.
    playback_.reset();
    platform::PostQuitMessage(0);
}

void DeviceHostWindow::OnTimer(platform::TimerId id)
{
    if (id == WatchTimerId) integration_->WatchForeground();
    if (id == EffectTimerId) integration_->EffectTick();
}

void DeviceHostWindow::HandleKeyEvent(std::uint32_t code)
{
    services_.Peers.TellHostApp(message::KeyEvent, code, 0);
    if (const auto key = GKeyIndexOfEvent(code)) {
        // A release code releases the key; a press counts only when it equals that key's exact
        // event code, and any other code for the key is ignored.
        if ((code & KeyReleasedBit) != 0) {
            engine_.Release(*key);
        } else if (code == GKeyEventCodes[*key]) {
            OnGKeyPressed(*key);
        }
        return;
    }
    switch (code) {
    case ModeKeyEventBase + 1:
    case ModeKeyEventBase + 2:
    // Codes ModeKeyEventBase + 1 to + 3 become modes 0 to 2; for example, + 2 selects mode 1.
    case ModeKeyEventBase + 3: OnModeKey(static_cast<int>(code - ModeKeyEventBase - 1)); break;
    case RecordStartEvent: integration_->Recorder().StartRecording(); break;
    case RecordEndEvent: integration_->Recorder().StopRecording(); break;
    case BrightnessKeyEventBase + 0:
    case BrightnessKeyEventBase + 1:
    case BrightnessKeyEventBase + 2:
    // The offset from BrightnessKeyEventBase, 0 to 3, is stored as the light level.
    case BrightnessKeyEventBase + 3: settings_.StoreLight(code - BrightnessKeyEventBase); break;
    case DevicePresentEvent: OnKeyboardArrival(); break;
    case DeviceRemovedEvent: OnKeyboardRemoval(); break;
    default: break;
    }
}

void DeviceHostWindow::OnGKeyPressed(std::size_t key)
{
    // When the recorder takes the press as its target key, the key is neither marked held nor
    // dispatched.
    if (integration_->Recorder().TakeTargetKey(static_cast<std::int64_t>(key))) return;
    state_->HeldFlags[key] = 1;
    engine_.Dispatch(key);
}

void DeviceHostWindow::OnModeKey(int mode)
{
    // The keyboard has switched its mode itself; nothing is sent back to it.
    if (state_->CurrentMode != mode) {
        state_->CurrentMode = mode;
        settings_.StoreMode();
        integration_->ShowDisplayNotice();
    }
    integration_->Recorder().FollowMode();
    // In hardware playback the keyboard handles its own lighting, so the backlight is only
    // reapplied under host playback.
    if (!state_->HardwarePlayback()) PostToSelf(message::ApplyBacklight, 0, 1);
}

void DeviceHostWindow::OnKeyboardArrival()
{
    // A repeated arrival is ignored; the flag is set only at the end, after the 2 s settle sleep
    // has blocked the window thread.
    if (deviceAttached_) return;
    services_.Clock.Sleep(ArrivalSettleTime);
    SetTimer(WatchTimerId, WatchPeriod);
    // Reading brightness and colour scale together is followed by a 40 ms pause.
    const auto reply = driver_.ReadBrightness(BrightnessAndScaleReplyLength);
    settings_.StoreLight(reply[BrightnessReplyByte]);
    integration_->SetColourScaleOff(reply[ColourScaleReplyByte]);
    if (state_->HardwarePlayback()) {
        driver_.SendCommand(DeviceCommandNumber::SetEffectMode, 0, 0);
        driver_.SetDeviceState(DeviceState::HardwarePlayback);
    } else {
        driver_.SetDeviceState(DeviceState::HostPlayback);
        PostToSelf(message::ApplyBacklight, 1, 0);
    }
    // The attached flag and the announcements come only after the keyboard has received its state.
    deviceAttached_ = true;
    settings_.StoreDevicePlug(1);
    services_.Peers.PostToTray(message::DevicePresence, 1, 0);
    services_.Peers.TellHostApp(message::DevicePresence, 1, PresenceTag);
}

void DeviceHostWindow::OnKeyboardRemoval()
{
    // A removal without a prior arrival is ignored.
    if (!deviceAttached_) return;
    KillTimer(WatchTimerId);
    deviceAttached_ = false;
    settings_.StoreDevicePlug(0);
    services_.Peers.PostToTray(message::DevicePresence, 0, 0);
    services_.Peers.TellHostApp(message::DevicePresence, 0, PresenceTag);
    integration_->StopEffects();
}

void DeviceHostWindow::OnReloadSettings(platform::WParam showNotice)
{
    // The playback mode is captured before the reload, so leaving hardware playback posts
    // ApplyBacklight with w = 1 and staying in host playback posts it with w = 0.
    const bool wasHardwarePlayback = state_->HardwarePlayback();
    ReloadSettings();
    if (state_->HardwarePlayback()) {
        driver_.SetDeviceState(DeviceState::HardwarePlayback);
        driver_.SendCommand(DeviceCommandNumber::SetEffectMode, 0, 0);
        engine_.StopPlayback();
        integration_->StopEffects();
    } else {
        driver_.SetDeviceState(DeviceState::HostPlayback);
        PostToSelf(message::ApplyBacklight, wasHardwarePlayback ? 1 : 0, 0);
    }
    // The display notice is shown only when w is exactly 1.
    if (showNotice == 1) integration_->ShowDisplayNotice();
}

void DeviceHostWindow::OnSetModeOrRecording(platform::WParam w, platform::LParam l)
{
    // w = 2 sets CurrentMode 1 and sends SetMode with value 2. A w of RecordingCommand starts
    // recording when l is 0 and stops it otherwise; any other w is ignored.
    if (w >= 1 && w <= ModeCount) {
        state_->CurrentMode = static_cast<std::int32_t>(w - 1);
        driver_.SendCommand(DeviceCommandNumber::SetMode, static_cast<std::uint16_t>(w), 0);
        settings_.StoreMode();
        if (!state_->HardwarePlayback()) PostToSelf(message::ApplyBacklight, 0, 1);
    } else if (w == RecordingCommand) {
        if (l == 0) {
            integration_->Recorder().StartRecording();
        } else {
            integration_->Recorder().StopRecording();
        }
    }
}

void DeviceHostWindow::SendDeviceStateOfPlayback()
{
    if (state_->HardwarePlayback()) {
        driver_.SetDeviceState(DeviceState::HardwarePlayback);
    } else {
        driver_.SetDeviceState(DeviceState::HostPlayback);
        PostToSelf(message::ApplyBacklight, 1, 0);
    }
}

void DeviceHostWindow::OnReopenChannel()
{
    // Close and Open again, then resend the key table and the playback state, since a fresh handle
    // starts without them.
    driver_.Close();
    driver_.Open();
    driver_.SendKeyTable();
    SendDeviceStateOfPlayback();
}

}  // namespace q72
