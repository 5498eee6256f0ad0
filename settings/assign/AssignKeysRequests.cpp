// The Assign-keys page's key menu, the assignment requests of its advanced pane,
// the choice of a program to launch, and what it does with the notifications of
// the page host: a profile switch, the keyboard's keys, playing keys and the
// keyboard's presence.
#include "settings/assign/CAssignKeys.h"

#include "common/MessageCatalogue.h"
#include "common/PlugInEntryPoints.h"
#include "common/RegistryNames.h"
#include "platform/Messaging.h"
#include "platform/ui/Display.h"
#include "platform/ui/TopLevelWindow.h"
#include "platform/ui/controls/FileDialog.h"
#include "settings/assign/CSingleKey.h"
#include "settings/assign/EventMenu.h"
#include "settings/assign/KeyMenu.h"
#include "settings/device/PageCommands.h"
#include "settings/frame/DataPath.h"
#include "settings/frame/FileDialogFolder.h"
#include "settings/frame/KeyNames.h"

#include <algorithm>
#include <cstring>

namespace q72 {
namespace {

// The keyboard's codes (message 2052) the page reads.
constexpr std::uint32_t FirstGKeyCode = 208;  // G1..G16: 208..223
constexpr std::uint32_t LastLowGKeyCode = 223;
constexpr std::uint32_t G17Code = 232;
constexpr std::uint32_t G18Code = 233;
constexpr std::uint32_t FirstModeCode = 241;  // M1..M3: 241..243
constexpr std::uint32_t StartRecordingCode = 246;
constexpr std::uint32_t StopRecordingCode = 247;
constexpr std::uint32_t FirstLightCode = 250;  // level 0..3: 250..253
constexpr std::uint32_t LastLightCode = 253;

bool IsBasicFunction(ui::WParam code)
{
    return code <= 0xFF && !BasicFunctionTextKey(static_cast<std::uint32_t>(code)).empty();
}

}  // namespace

void CAssignKeys::ShowKeyMenu()
{
    if (State().RecordingActive) return;
    CloseMenus();
    popupMenu_ = OpenKeyMenu(Host().Files(), Handle(), ui::Display::Current().CursorPosition());
}

platform::WindowHandle CAssignKeys::DialogOwner()
{
    ui::TopLevelWindow* owner = TopLevel();
    return owner ? owner->Handle() : platform::WindowHandle{};
}

void CAssignKeys::OnMenuCommand(std::int32_t command)
{
    PlugInState& state = State();
    const int key = state.CurrentKeyIndex;
    KeyRecord* record = SelectedRecord();
    // Without a selected key there is no record to act on.
    if (!record) return;
    if (IsEventCommand(command)) {
        OnEventCommand(command);
        return;
    }
    const auto keyId = static_cast<std::uint8_t>(key);
    switch (command) {
    case key_menu::Copy: keyClipboard_ = *record; break;
    case key_menu::Paste:
        *record = keyClipboard_;
        record->ButtonID = keyId;
        ApplyChange();
        break;
    case key_menu::Clear:
        if (!ConfirmUnlessSilenced(Host().Files(), u"AssignKeys", u"warn_5", RegistryValues::WarnDelBtn, DialogOwner()))
            return;
        *record = DefaultKeyRecord(keyId);
        ApplyChange();
        break;
    case key_menu::Import:
        // Saved whether or not a file was read, as the key's own id is put back.
        ImportKeyRecord(Host().Files(), DialogOwner(), *record);
        record->ButtonID = keyId;
        ApplyChange();
        break;
    case key_menu::Export: ExportKeyRecord(Host().Files(), DialogOwner(), *record); break;
    default: break;
    }
}

void CAssignKeys::OnAssignmentRequest(ui::WParam code)
{
    // The request names no key: without a selected one it is ignored.
    if (!SelectedRecord()) return;
    if (code == LaunchProgramRequest) {
        StopRecording();
        if (ChooseLaunchProgram(State().CurrentKeyIndex)) ApplyChange();
    } else if (code == SingleKeyRequest) {
        StopRecording();
        AssignSingleKey();
    } else if (IsBasicFunction(code) && State().RecordingActive) {
        AppendRecordedFunction(static_cast<std::uint8_t>(code));
    } else if (IsBasicFunction(code)) {
        AssignBasicFunction(static_cast<std::uint8_t>(code));
    }
}

void CAssignKeys::AssignSingleKey()
{
    CSingleKey dialog(Host().Files(), *layout_);
    if (dialog.DoModal(DialogOwner()) != CSingleKey::ResultOk) return;
    KeyRecord* record = SelectedRecord();
    if (!record) return;
    record->ButtonFunction = static_cast<std::uint8_t>(ButtonFunction::SingleKey);
    record->MacroInfo[0].Code = static_cast<std::uint8_t>(dialog.CapturedKey());
    ApplyChange();
}

void CAssignKeys::AssignBasicFunction(std::uint8_t code)
{
    if (eventCursor_ >= static_cast<int>(MacroEventCapacity)) return;
    KeyRecord* record = SelectedRecord();
    record->ButtonFunction = static_cast<std::uint8_t>(ButtonFunction::Macro);
    // Outside a recording the function replaces the whole list.
    std::memset(record->MacroInfo, 0, sizeof record->MacroInfo);
    record->MacroInfo[0] = MacroEvent{code, 0, 0};
    eventCursor_ = 1;
    ApplyChange();
}

bool CAssignKeys::ChooseLaunchProgram(int key)
{
    const std::uint32_t mode = State().Settings.CurrentMode;
    const KeyRecord* shown = Record(mode, key);
    if (!shown) return false;
    ui::FileDialog::Options options;
    options.DialogMode = ui::FileDialog::Mode::Open;
    options.Filters = {{u"File(*.*)", {u"*.*"}}};
    // A program key opens where its program lies.
    options.Folder = shown->ButtonFunction == static_cast<std::uint8_t>(ButtonFunction::LaunchProgram)
                         ? PathFromText(ReadTextField(shown->LaunchPath)).parent_path()
                         : ProgramFilesFolder();
    ui::FileDialog dialog;
    const auto chosen = dialog.Run(DialogOwner(), std::move(options));
    // The dialog's loop may have handled a profile switch: the record is looked up again.
    KeyRecord* record = Record(State().Settings.CurrentMode, key);
    if (!chosen || !record) return false;
    record->ButtonFunction = static_cast<std::uint8_t>(ButtonFunction::LaunchProgram);
    std::fill(std::begin(record->LaunchPath), std::end(record->LaunchPath), u'\0');
    WriteTextField(record->LaunchPath, Utf8ToUtf16(chosen->string()));
    WriteTextField(record->MacroName, Utf8ToUtf16(chosen->filename().string()));
    return true;
}

void CAssignKeys::SwitchProfile(ui::WParam index, ui::LParam tag)
{
    CommitPageEdits();
    // The index may come from anywhere: one that names no profile changes nothing.
    if (!TakeCurrentProfile(Host(), index)) return;
    RefreshPage();
    if (tag != -1) PostToDeviceHost(message::ReloadSettings, 1, 0);
}

void CAssignKeys::OnDeviceKey(ui::WParam code)
{
    const PlugInState& state = State();
    // A recording into a key takes the keyboard's G- and M-keys as its own.
    if (state.RecordingActive && state.CurrentKeyIndex != -1 && code <= FirstModeCode) return;
    if (code >= FirstGKeyCode && code <= LastLowGKeyCode) {
        SelectKey(static_cast<int>(code - FirstGKeyCode));
        RefreshPage();
    } else if (code == G17Code || code == G18Code) {
        SelectKey(code == G17Code ? 16 : 17);
        RefreshPage();
    } else if (code >= FirstModeCode && code < FirstModeCode + ModeCount) {
        if (state.RecordingActive && eventCursor_ > 0) return;
        SelectMode(static_cast<std::uint32_t>(code - FirstModeCode));
        RefreshPage();
    } else if (code == StartRecordingCode) {
        if (!state.RecordingActive) StartRecording();
    } else if (code == StopRecordingCode) {
        StopRecording();
    } else if (code >= FirstLightCode && code <= LastLightCode) {
        lightLevel_ = static_cast<int>(code - FirstLightCode);
        SetLightLevel(lightLevel_, LightNotice::None);
    }
}

void CAssignKeys::ShowPlaying(ui::WParam key, bool playing)
{
    if (key >= KeyCount) return;
    CBitmapBtn& button = controls_.GKeys[key];
    if (playing) {
        button.StartPlaying(playingMarker_);
        if (!playingWatch_.IsActive()) playingWatch_.Start(PlayingWatchPeriod);
        return;
    }
    button.StopPlaying();
    if (std::none_of(controls_.GKeys.begin(), controls_.GKeys.end(), [](const CBitmapBtn& b) { return b.IsPlaying(); }))
        playingWatch_.Stop();
}

void CAssignKeys::WatchPlaying()
{
    // Only the device host ends a highlight; once it is gone no end will come.
    if (platform::FindWindowByName(DeviceHostWindowName)) return;
    for (CBitmapBtn& button : controls_.GKeys) button.StopPlaying();
    playingWatch_.Stop();
}

void CAssignKeys::StopAllPlaying()
{
    for (CBitmapBtn& button : controls_.GKeys) button.StopPlaying();
    playingWatch_.Stop();
    PostToDeviceHost(message::StopMacro, 0, 0);
}

void CAssignKeys::DevicePresenceChanged(ui::WParam present, ui::LParam tag)
{
    if (tag == PresenceTag) {
        State().DeviceConnected = present != 0;
        if (present != 0) {
            deviceMissing_.reset();
            deviceMissingTimer_.Stop();
        } else {
            deviceMissingTimer_.StartOnce(DeviceMissingDelay);
        }
    }
    RefreshPage();
    switcher_.RefreshDevices();
    ComposeFace();
    lightLevel_ = ReadLightLevel();
    SetLightLevel(lightLevel_, LightNotice::None);
    Invalidate();
}

void CAssignKeys::ShowDeviceMissing()
{
    deviceMissingTimer_.Stop();
    deviceMissing_.reset();
    auto warning = std::make_unique<CwarnDlg4>(Host().Files());
    warning->SetMessageText(Host().Files().LoadText(u"AssignKeys", u"warn_2"));
    if (warning->ShowModeless(Handle())) deviceMissing_ = std::move(warning);
}

void CAssignKeys::DeviceMissingAnswered(ui::WParam answer)
{
    deviceMissing_.reset();
    if (answer != 1) return;
    Host().SaveSettings();
    if (Parent()) platform::PostMessage(Parent()->Handle(), platform::WM_COMMAND, host_message::CloseCommand, 0);
}

}  // namespace q72
