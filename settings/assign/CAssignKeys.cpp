/*
 * The Assign-keys page builds its controls and three option panes, and keeps the current mode and
 * key in the shared PlugInState. RefreshPage redraws everything from the selected KeyRecord. Each
 * edit goes through ApplyChange: save with undo, refresh, then tell the device host to reload.
 * Mode keys and brightness are relayed through the host application, and the page takes the result
 * when the code comes back as a key event. OnMessage routes the messages of the panes, menus, name
 * edit, warning and device host to their handlers.
 */
#include "settings/assign/CAssignKeys.h"

#include "common/FirmwareVersion.h"
#include "common/MessageCatalogue.h"
#include "common/PlugInEntryPoints.h"
#include "platform/Messaging.h"
#include "platform/ui/TopLevelWindow.h"
#include "platform/ui/controls/Controls.h"
#include "settings/assign/NumericField.h"
#include "settings/controls/ControlMessages.h"
#include "settings/device/PageCommands.h"

#include <algorithm>
#include <string>
#include <utility>

namespace q72 {
namespace {

namespace id = assign_control;

constexpr int PageTemplateId = 5000;
// LightPercents has one entry for each level 0..3, so clamping to this keeps its index in range.
constexpr int HighestLightLevel = 3;
constexpr int NameEditInset = 4;
// The host application's codes of the mode keys and brightness levels (message 2052).
constexpr std::uint32_t FirstModeCode = 241;
constexpr std::uint32_t FirstLightCode = 250;
constexpr std::u16string_view LightPercents[] = {u"0%", u"33%", u"66%", u"100%"};

bool InRange(int value, int lowest, int highest)
{
    return value >= lowest && value <= highest;
}

std::u16string KeyCaption(int key)
{
    // Keys are counted from 0 but shown from 1: key 0 gives "G1", key 17 gives "G18". The ASCII
    // characters are widened one by one.
    const std::string text = "G" + std::to_string(key + 1);
    return std::u16string(text.begin(), text.end());
}

}  // namespace

CAssignKeys::CAssignKeys(PageHost& host)
    : SettingsPage(host), playback_(*this), delay_(*this), advanced_(*this), layout_(platform::CreateKeyboardLayout()),
      deviceMissingTimer_(*this, [this] { ShowDeviceMissing(); }), playingWatch_(*this, [this] { WatchPlaying(); }),
      recorder_(SystemRandom()), recordBlink_(*this, [this] { BlinkRecordButton(); })
{}

CAssignKeys::~CAssignKeys()
{
    // The menus and the modeless warning are released before the windows are destroyed.
    CloseMenus();
    deviceMissing_.reset();
    // The controls and panes are members: destroy the window tree while they are whole.
    Destroy();
}

bool CAssignKeys::CreatePage(ui::Widget& parent, const ui::Rect& place)
{
    DataFiles& files = Host().Files();
    // These words are loaded before any refresh, as AssignmentRows uses them for delay and launch
    // rows.
    delayWord_ = files.LoadText(u"AssignKeys", u"delay_Str");
    launchWord_ = files.LoadText(u"AssignKeys", u"launch_Str");
    // If the window cannot be created, the page returns before building anything.
    if (!CreateChild(parent, place, PageTemplateId, false, "CAssignKeys")) return false;
    pictures_ = LoadSkinStatePictures(
        files, u"Assign Keys",
        {SkinState::Normal, SkinState::Over, SkinState::Down, SkinState::Disable, SkinState::Setted});
    controls_.Build(*this, files, pictures_);
    playingMarker_ = PlayingMarker::Load(files);
    playback_.Create(*this);
    advanced_.Create(*this);
    delay_.Create(*this);
    CreateEventList();

    PlugInState& state = State();
    // The page opens on G1 with the playback pane. These calls come after the panes are created,
    // because ShowOptionPane does nothing before then.
    SelectKey(0);
    ShowOptionPane(OptionPaneKind::Playback);
    SelectMode(state.Settings.CurrentMode);

    switcher_.FindDevice(CSwitchDevice::ThisDeviceWord);
    const int index = switcher_.CurrentIndex();
    const int count = static_cast<int>(switcher_.Devices().size());
    // For example, with 3 devices and index 2, Next is disabled and Previous enabled.
    controls_.NextDevice.Enable(index < count - 1);
    // Without this keyboard's own entry (index −1) there is no previous device either.
    controls_.PreviousDevice.Enable(index > 0);
    ComposeFace();

    // The keyboard counts as connected exactly when its firmware version can be read.
    state.DeviceConnected = ReadFirmwareVersion().has_value();
    lightLevel_ = ReadLightLevel();
    SetLightLevel(lightLevel_, LightNotice::None);
    RefreshPage();
    // If the device host is already recording, the page takes that recording over rather than
    // starting its own.
    if (DeviceHostIsRecording()) AdoptHostRecording();
    return true;
}

KeyRecord* CAssignKeys::Record(std::uint32_t mode, int key)
{
    // A null result stands for "no key". CurrentKeyIndex −1 gives null, which RefreshPage and
    // BeginNameEdit rely on.
    if (mode >= ModeCount || key < 0 || key >= static_cast<int>(KeyCount)) return nullptr;
    return &State().Settings.Image.Records[mode][key];
}

void CAssignKeys::SelectKey(int key)
{
    // Every key is released first, so an out-of-range key leaves none pressed.
    for (CBitmapBtn& button : controls_.GKeys) button.SetPressed(false);
    PlugInState& state = State();
    if (!InRange(key, 0, static_cast<int>(KeyCount) - 1)) {
        state.CurrentKeyIndex = -1;
        controls_.CurrentKey.SetCaption(u"");
        return;
    }
    controls_.GKeys[static_cast<std::size_t>(key)].SetPressed(true);
    state.CurrentKeyIndex = key;
    controls_.CurrentKey.SetCaption(KeyCaption(key));
    // The device host is told of each valid selection as the target of a recording.
    PostToDeviceHost(message::ChooseRecordTarget, static_cast<platform::WParam>(key), 0);
    if (state.RecordingActive) PrepareRecordingTarget(*Record(state.Settings.CurrentMode, key));
}

void CAssignKeys::SelectMode(std::uint32_t mode)
{
    if (mode >= ModeCount) return;
    State().Settings.CurrentMode = mode;
    for (std::size_t m = 0; m < controls_.Modes.size(); ++m) controls_.Modes[m].SetPressed(m == mode);
}

void CAssignKeys::ShowOptionPane(OptionPaneKind pane)
{
    if (!playback_.IsCreated() || !delay_.IsCreated() || !advanced_.IsCreated()) return;
    // OnButton turns tab FirstPaneTab+n into pane value n, so a tab's index equals its pane's
    // value.
    const auto shown = static_cast<std::size_t>(pane);
    for (std::size_t p = 0; p < controls_.PaneTabs.size(); ++p) controls_.PaneTabs[p].SetPressed(p == shown);
    playback_.Show(pane == OptionPaneKind::Playback);
    delay_.Show(pane == OptionPaneKind::Delay);
    advanced_.Show(pane == OptionPaneKind::Advanced);
}

void CAssignKeys::RefreshPage()
{
    // An entry the name edit left behind belongs to the record it was opened for.
    if (nameEdit_ && !controls_.MacroName.IsEditing()) TakeNameEntry(std::nullopt);
    PlugInState& state = State();
    ShowProfileName();
    controls_.HardwarePlayback.Enable(state.DeviceConnected);
    if (state.DeviceConnected) controls_.HardwarePlayback.SetPressed(state.Settings.Directory.HardwarePlayback != 0);
    // Each key's button shows whether its record in the current mode has any function.
    for (std::size_t k = 0; k < KeyCount; ++k)
        controls_.ShowAssigned(k, Record(state.Settings.CurrentMode, static_cast<int>(k))->ButtonFunction != 0);

    // The cursor stays 0 unless AssignmentRows finds a macro, where it becomes the number of rows
    // shown.
    eventCursor_ = 0;
    std::vector<EventRow> rows;
    // Without a selected key the list is emptied and the panes keep what they last showed.
    if (const KeyRecord* record = Record(state.Settings.CurrentMode, state.CurrentKeyIndex)) {
        // A caption being typed is not overwritten.
        if (!controls_.MacroName.IsEditing()) controls_.MacroName.SetCaption(ReadTextField(record->MacroName));
        rows = AssignmentRows(*record);
        delay_.ShowRecord(*record);
        playback_.ShowRecord(*record);
    }
    eventList_.ShowRows(rows);
    controls_.Undo.Enable(state.UndoAvailable);
}

std::vector<EventRow> CAssignKeys::AssignmentRows(const KeyRecord& record)
{
    std::vector<EventRow> rows;
    DataFiles& files = Host().Files();
    const auto summary = [&](std::u16string_view textKey, const std::u16string& name) {
        rows.push_back({files.LoadText(u"AssignKeys", textKey) + u" " + name, ItemKind::None});
    };
    switch (static_cast<ButtonFunction>(record.ButtonFunction)) {
    case ButtonFunction::Unassigned: break;
    case ButtonFunction::Macro: {
        EventNames names(files, *layout_, delayWord_);
        rows = MacroRows(record, names);
        // The cursor becomes the number of macro rows, the place where the recording and
        // assignment code go on.
        eventCursor_ = static_cast<int>(rows.size());
        break;
    }
    case ButtonFunction::LaunchProgram: {
        // Cut into rows the list can show; a text of a whole number of rows ends with an empty one.
        const std::u16string text = launchWord_ + u" " + ReadTextField(record.LaunchPath);
        // For example, a text of length 10 with a row length of 5 gives rows starting at 0, 5 and
        // 10, the last one empty.
        for (std::size_t at = 0; at <= text.size(); at += LaunchRowLength)
            rows.push_back({text.substr(at, LaunchRowLength), ItemKind::None});
        break;
    }
    case ButtonFunction::SingleKey: {
        EventNames names(files, *layout_, delayWord_);
        summary(u"Key_Str", names.KeyName(record.MacroInfo[0].Code));
        break;
    }
    // Any other function code is summed up as one row, the Button_Str label followed by the
    // function's name.
    default: {
        EventNames names(files, *layout_, delayWord_);
        summary(u"Button_Str", names.FunctionName(record.ButtonFunction));
        break;
    }
    }
    return rows;
}

void CAssignKeys::ShowProfileName()
{
    const SharedSettings& settings = State().Settings;
    // A profile index out of the directory's range leaves the caption as it was.
    if (settings.CurrentProfile >= ProfileEntryCapacity) return;
    controls_.Profile.SetCaption(ReadTextField(settings.Directory.Entries[settings.CurrentProfile].ProfileName));
}

void CAssignKeys::CommitPageEdits()
{
    // The name entry is taken first, then the panes' edits, then the menus are closed. Callers run
    // this before acting on a menu command, a profile switch, a mouse press or a new name edit.
    TakeNameEntry(TakeOpenEdit(controls_.MacroName));
    playback_.CommitEdits();
    delay_.CommitEdits();
    advanced_.CloseMenu();
    CloseMenus();
}

void CAssignKeys::CloseMenus()
{
    // Moved out first: closing may call back into the page.
    if (auto menu = std::move(popupMenu_)) menu->CloseMenu();
    if (auto menu = std::move(profileMenu_)) menu->Close();
}

void CAssignKeys::ApplyChange()
{
    // The save comes before the reload, so the device host reads the new settings.
    SaveWithUndo();
    RefreshPage();
    PostToDeviceHost(message::ReloadSettings, 0, 0);
}

void CAssignKeys::SaveWithUndo()
{
    Host().SaveSettings();
    State().UndoAvailable = true;
}

void CAssignKeys::SetLightLevel(int level, LightNotice notice)
{
    // An out-of-range level is clamped; for example, 5 becomes 3.
    level = std::clamp(level, 0, HighestLightLevel);
    controls_.LightPercent.SetCaption(LightPercents[level]);
    const bool connected = State().DeviceConnected;
    for (CBitmapBtn* button : {&controls_.LightPercent, &controls_.LightUp, &controls_.LightDown})
        button->Enable(connected);
    // Only a connected keyboard is told, and only when asked. Callers that have just read the
    // level pass None, so it is not sent back.
    if (connected && notice == LightNotice::DeviceAndHostApplication) {
        PostToDeviceHost(message::SetBrightness, static_cast<platform::WParam>(level), 0);
        // The host application gets 250 plus the level; for example, level 2 sends 252, the same
        // code OnDeviceKey reads back.
        RelayThroughHostApplication(FirstLightCode + static_cast<std::uint32_t>(level));
    }
    // A settings key that cannot be opened keeps the level shown but not stored.
    WriteLightLevel(level);
}

void CAssignKeys::StepLightLevel(int step)
{
    // At either end the level stays, and is still told.
    lightLevel_ = std::clamp(lightLevel_ + step, 0, HighestLightLevel);
    SetLightLevel(lightLevel_, LightNotice::DeviceAndHostApplication);
}

void CAssignKeys::OnHardwarePlaybackChanged()
{
    // The page host has saved it and told the device host; the page only shows it.
    controls_.HardwarePlayback.SetPressed(State().Settings.Directory.HardwarePlayback != 0);
    controls_.Undo.Enable(State().UndoAvailable);
}

void CAssignKeys::OnNotify(const ui::Notification& notification)
{
    const int control = notification.Id;
    // The G-key buttons take any notification code, the secondary click included; the other
    // controls act only on BN_CLICKED.
    if (InRange(control, id::FirstGKey, id::FirstGKey + static_cast<int>(KeyCount) - 1)) {
        OnKeyButton(control - id::FirstGKey, notification.Code);
        return;
    }
    if (notification.Code != ui::BN_CLICKED) return;
    OnButton(control);
}

void CAssignKeys::OnKeyButton(int key, int code)
{
    const PlugInState& state = State();
    if (code == ui::BN_CLICKED) {
        // Clicking a key during a recording into a key ends the recording before the selection
        // moves. RestoreKeyIndex remembers the key that was clicked.
        if (state.RecordingActive && state.CurrentKeyIndex != -1) StopRecording();
        SelectKey(key);
        State().RestoreKeyIndex = key;
        RefreshPage();
        GiveFocusBack();
    } else if (code == SecondaryClickCode) {
        // The recording is stopped first, because ShowKeyMenu does nothing while one is active.
        StopRecording();
        SelectKey(key);
        RefreshPage();
        ShowKeyMenu();
    }
}

void CAssignKeys::OnButton(int control)
{
    // There are three mode buttons and three pane tabs, with consecutive ids from their first.
    if (InRange(control, id::FirstMode, id::FirstMode + 2)) {
        ChooseMode(control - id::FirstMode);
    } else if (InRange(control, id::FirstPaneTab, id::FirstPaneTab + 2)) {
        ShowOptionPane(static_cast<OptionPaneKind>(control - id::FirstPaneTab));
    } else {
        switch (control) {
        case id::Ok: Confirm(); break;
        case id::Record:
            if (State().RecordingActive) {
                StopRecording();
            } else {
                StartRecording();
                controls_.MacroName.SetCaption(u"");
            }
            break;
        case id::Undo: UndoLastChange(); break;
        case id::HardwarePlayback: SwitchHardwarePlayback(); break;
        case id::LightUp: StepLightLevel(1); break;
        case id::LightDown: StepLightLevel(-1); break;
        // These return rather than break, so focus stays with the menu or edit just opened.
        case id::Profile: OpenProfileMenu(); return;
        case id::MacroName: BeginNameEdit(); return;
        case id::PreviousDevice: AskHostApplicationForNeighbour(switcher_, DeviceStep::Previous); break;
        case id::NextDevice: AskHostApplicationForNeighbour(switcher_, DeviceStep::Next); break;
        default: return;
        }
    }
    GiveFocusBack();
}

void CAssignKeys::GiveFocusBack()
{
    if (Parent()) Parent()->SetFocus();
}

void CAssignKeys::ChooseMode(int mode)
{
    // The page shows the new mode only when the code comes back from the host
    // application (2052), as every page learns of a mode key.
    RelayThroughHostApplication(FirstModeCode + static_cast<std::uint32_t>(mode));
    // The device host counts modes from 1: mode 0 is sent as 1.
    PostToDeviceHost(message::SetModeOrRecording, static_cast<platform::WParam>(mode + 1), 0);
}

void CAssignKeys::Confirm()
{
    Host().SaveSettings();
    PostToDeviceHost(message::ReloadSettings, 0, 0);
    if (Parent()) platform::PostMessage(Parent()->Handle(), platform::WM_COMMAND, host_message::CloseCommand, 0);
}

void CAssignKeys::UndoLastChange()
{
    // Undo goes back one level: the previous save is restored and saved again, and the button is
    // disabled until the next change.
    Host().UndoLastSave();
    State().UndoAvailable = false;
    Host().SaveSettings();
    RefreshPage();
    PostToDeviceHost(message::ReloadSettings, 0, 0);
}

void CAssignKeys::SwitchHardwarePlayback()
{
    std::uint32_t& hardwarePlayback = State().Settings.Directory.HardwarePlayback;
    // The click has already toggled the button, so its pressed state is the wish. Any answer other
    // than On puts it back to off and stores 0.
    if (controls_.HardwarePlayback.IsPressed()) {
        ui::TopLevelWindow* owner = TopLevel();
        const HardwarePlaybackAnswer answer =
            ConfirmHardwarePlayback(Host().Files(), u"AssignKeys", owner ? owner->Handle() : platform::WindowHandle{});
        if (answer != HardwarePlaybackAnswer::On) {
            controls_.HardwarePlayback.SetPressed(false);
            hardwarePlayback = 0;
            if (answer == HardwarePlaybackAnswer::FirmwareTooOld) RefreshPage();
            return;
        }
        hardwarePlayback = 1;
    } else {
        hardwarePlayback = 0;
    }
    ApplyChange();
}

void CAssignKeys::BeginNameEdit()
{
    const PlugInState& state = State();
    // Without a selected key (a recording before its key is chosen) there is no name.
    if (!Record(state.Settings.CurrentMode, state.CurrentKeyIndex)) return;
    CommitPageEdits();
    // The edit remembers its mode, key and starting caption, so the entry goes to that record even
    // if the selection changes meanwhile.
    nameEdit_ = NameEdit{state.Settings.CurrentMode, state.CurrentKeyIndex, controls_.MacroName.Caption()};
    controls_.MacroName.BeginEdit(NameEditInset);
    // Saved before the edit, so that Undo brings back the name from before it.
    SaveWithUndo();
    controls_.Undo.Enable(true);
}

void CAssignKeys::TakeNameEntry(std::optional<std::u16string> text)
{
    if (!nameEdit_) return;
    // nameEdit_ is cleared before anything else, so the RefreshPage below, which calls back here,
    // returns at once.
    const NameEdit edit = *std::exchange(nameEdit_, std::nullopt);
    // An edit that ended with the caption as it was (Escape) stores nothing.
    if (!text) {
        if (controls_.MacroName.Caption() == edit.OpenedOver) return;
        text = controls_.MacroName.Caption();
    }
    controls_.MacroName.SetCaption(*text);
    KeyRecord* record = Record(edit.Mode, edit.Key);
    // The record is null if the key remembered at the edit's start was out of range. In that case
    // the caption changes but nothing is stored.
    if (!record) return;
    WriteTextField(record->MacroName, *text);
    SaveWithUndo();
    RefreshPage();
}

void CAssignKeys::OpenProfileMenu()
{
    // Only one profile menu is kept: an earlier one is closed first.
    if (auto menu = std::move(profileMenu_)) menu->Close();
    auto menu = std::make_unique<CProfileMenu>(Host().Files(), Handle());
    const ui::Rect place = controls_.Profile.WindowRect();
    // The menu is kept only when Open succeeds.
    if (menu->Open(State().Settings.Directory, ClientToScreen({place.left, place.bottom})))
        profileMenu_ = std::move(menu);
}

void CAssignKeys::OnMouseDown(const ui::MouseEvent& event)
{
    if (event.Button != ui::MouseButton::Left) return;
    CommitPageEdits();
    // A left press inside the device switcher asks the host application to move to the device
    // under the pointer.
    if (const auto device = SwitcherPressTarget(switcher_, event.Position)) AskHostApplicationForDevice(*device);
}

void CAssignKeys::OnPaint(ui::Canvas& canvas)
{
    canvas.Blit(face_, {0, 0});
}

void CAssignKeys::ComposeFace()
{
    // The face is a copy of the Normal picture with the switcher drawn over it. OnPaint blits the
    // face as it stands.
    face_ = pictures_[SkinState::Normal];
    if (face_.IsEmpty()) return;
    ui::Canvas canvas(face_);
    switcher_.DrawSwitcher(canvas, CSwitchDevice::SwitcherArea);
}

ui::LResult CAssignKeys::OnMessage(ui::MessageId message, ui::WParam w, ui::LParam l)
{
    switch (message) {
    case AssignmentRequestMessage: OnAssignmentRequest(w); break;
    case MenuChosenMessage:
        CommitPageEdits();
        // As in the advanced pane, the chosen code is in bits 16..31 of l. Edits are committed
        // first, so the command acts on stored values.
        OnMenuCommand(static_cast<std::int32_t>((static_cast<std::uint64_t>(l) >> 16) & 0xFFFF));
        break;
    case ProfileChangedMessage: SwitchProfile(w, l); break;
    case EditCommittedMessage:
        // Only a commit from the macro-name edit is taken; other edits' commits are ignored here.
        if (controls_.MacroName.IsCreated() && platform::WindowHandle(w) == controls_.MacroName.Handle())
            TakeNameEntry(controls_.MacroName.Caption());
        break;
    case WarningConfirmedMessage: DeviceMissingAnswered(w); break;
    case message::KeyEvent: OnDeviceKey(w); break;
    // Only a hook key event returns its own result; every other message returns 0.
    case message::HookKeyEvent: return RecordKeyMessage(w, l);
    case AddDelayMessage: AppendRecordedDelay(w); break;
    case RemoveDelaysMessage: RemoveDelayEvents(w); break;
    case EventRowMenuMessage: ShowEventMenu(w, l); break;
    case DelayEditedMessage: OnDelayEdited(w, l); break;
    case EventRowDoubleClickMessage: OnEventRowDoubleClick(); break;
    case message::KeyPlaying: ShowPlaying(w, l != 0); break;
    case message::StopMacro: StopAllPlaying(); break;
    case message::DevicePresence: DevicePresenceChanged(w, l); break;
    default: break;
    }
    return 0;
}

}  // namespace q72
