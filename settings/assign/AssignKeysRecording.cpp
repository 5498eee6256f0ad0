// The Assign-keys page's event list and macro recording: the list filled from
// the selected key, its menu's edits and its delay editor, and the recording of
// the hook library's key messages into the key chosen as its target, with the
// delays the key's DelayType asks for, the functions and delays the panes add,
// and the take-over of a recording the device host began.
#include "settings/assign/CAssignKeys.h"

#include "common/MessageCatalogue.h"
#include "common/RegistryNames.h"
#include "common/SettingsStore.h"
#include "platform/Clock.h"
#include "platform/Messaging.h"
#include "platform/Random.h"
#include "platform/Registry.h"
#include "platform/ui/Display.h"
#include "settings/assign/EventMenu.h"
#include "settings/device/PageCommands.h"

#include <cstring>

namespace q72 {
namespace {

constexpr ui::Rect EventListPlace{230, 150, 455, 420};
constexpr int EventListId = 2060;
constexpr ui::Colour EventSelection = ui::Colour::Rgb(0, 81, 114);
// Message 1794's first parameter for a recording; the second is 0 at its start, 1 at its end.
constexpr platform::WParam RecordingCommand = 4;
constexpr platform::WParam RemoveDelaysRequest = 1;

std::uint32_t Now()
{
    return platform::Clock::Current().TickCount();
}

}  // namespace

CryptoRandom CAssignKeys::SystemRandom()
{
    return [] { return platform::CryptographicRandom32(); };
}

void CAssignKeys::CreateEventList()
{
    eventList_.Create(*this, EventListPlace, EventListId, Handle(), delayWord_);
    eventList_.SetFont(ui::Font(u"", Host().Files().SkinFontSize()));
    eventList_.SetColours(ui::colours::White, ui::colours::Black, ui::colours::White, EventSelection);
}

std::vector<EventRow> CAssignKeys::EventRows() const
{
    std::vector<EventRow> rows;
    for (int row = 0; row < eventList_.Count(); ++row)
        rows.push_back({eventList_.GetItemText(row), eventList_.KindOf(row)});
    return rows;
}

void CAssignKeys::StartRecording()
{
    recorder_.Start();
    controls_.Record.SetPressed(true);
    eventCursor_ = 0;
    eventList_.ClearRows();
    Host().SetHookStatus(true);
    SetFocus();
    State().RecordingActive = true;
    SelectKey(-1);
    recordBlink_.Start(RecordBlinkPeriod);
    PostToDeviceHost(message::SetModeOrRecording, RecordingCommand, 0);
}

void CAssignKeys::StopRecording()
{
    PlugInState& state = State();
    if (!state.RecordingActive) return;
    PostToDeviceHost(message::SetModeOrRecording, RecordingCommand, 1);
    recordBlink_.Stop();
    controls_.Record.SetPressed(false);
    state.RecordingActive = false;
    Host().SetHookStatus(false);
    if (eventCursor_ > 0) {
        Host().SaveSettings();
        state.UndoAvailable = true;
    } else {
        // An empty recording takes nothing: the target's macro comes back as stored.
        Host().LoadSettings();
        state.UndoAvailable = false;
    }
    SelectKey(state.RestoreKeyIndex);
    SelectMode(state.Settings.CurrentMode);
    delay_.EnableAddDelay(false);
    advanced_.RefreshAddButtons();
    RefreshPage();
    PostToDeviceHost(message::ReloadSettings, 0, 0);
}

void CAssignKeys::PrepareRecordingTarget(KeyRecord& record)
{
    delay_.EnableAddDelay(true);
    advanced_.RefreshAddButtons();
    record.ButtonFunction = static_cast<std::uint8_t>(ButtonFunction::Macro);
    std::memset(record.MacroInfo, 0, sizeof record.MacroInfo);
    eventCursor_ = 0;
}

ui::LResult CAssignKeys::RecordKeyMessage(ui::WParam virtualKey, ui::LParam flags)
{
    PlugInState& state = State();
    // Typing into a field is not part of the macro.
    if (!state.RecordingActive || CBitmapBtn::EditOwner()) return 0;
    KeyRecord* record = SelectedRecord();
    if (!record) {
        StopRecording();
        return 0;
    }
    EventNames names(Host().Files(), *layout_, delayWord_);
    const RecordStep step = recorder_.RecordKey(*record, virtualKey, static_cast<std::uint64_t>(flags), Now(), names);
    if (step.Outcome == RecordOutcome::LimitReached) {
        StopRecording();
        ShowEventLimitWarning(Host().Files(), DialogOwner());
        return 0;
    }
    ShowRecordedStep(*record, step, names);
    return step.Outcome == RecordOutcome::Appended ? 1 : 0;
}

void CAssignKeys::AppendRecordedFunction(std::uint8_t code)
{
    KeyRecord* record = SelectedRecord();
    if (!record) return;
    EventNames names(Host().Files(), *layout_, delayWord_);
    ShowRecordedStep(*record, recorder_.AppendFunction(*record, code, Now()), names);
}

void CAssignKeys::AppendRecordedDelay(ui::WParam milliseconds)
{
    KeyRecord* record = SelectedRecord();
    // Only a recording into a key takes delays; a late press of the button does nothing.
    if (!State().RecordingActive || !record) return;
    const RecordStep step = MacroRecorder::AppendDelay(*record, milliseconds);
    if (step.Outcome == RecordOutcome::LimitReached) return;
    EventNames names(Host().Files(), *layout_, delayWord_);
    ShowRecordedStep(*record, step, names);
    eventList_.SelectLastRow();
}

void CAssignKeys::ShowRecordedStep(const KeyRecord& record, const RecordStep& step, EventNames& names)
{
    if (step.Outcome != RecordOutcome::Appended) return;
    for (const std::optional<MacroEvent>& event : {step.Delay, step.Event})
        if (event) eventList_.AddRow(names.RowFor(*event));
    eventList_.SelectLastRow();
    eventCursor_ = static_cast<int>(EventCount(record));
}

void CAssignKeys::BlinkRecordButton()
{
    controls_.Record.SetPressed(!controls_.Record.IsPressed());
}

bool CAssignKeys::DeviceHostIsRecording()
{
    const platform::WindowHandle deviceHost = platform::FindWindowByName(DeviceHostWindowName);
    return deviceHost && platform::SendMessage(deviceHost, message::QueryRecordingArmed) != 0;
}

void CAssignKeys::AdoptHostRecording()
{
    StartRecording();
    auto settingsKey = platform::OpenKey(SettingsKey);
    if (!settingsKey) return;
    PlugInState& state = State();
    // Values that name no key or mode are not taken: the recording then waits for a key.
    std::uint32_t value = 0;
    int key = state.CurrentKeyIndex;
    if (settingsKey->ReadDword(RegistryValues::TmpMacroButtonId, value) && value < KeyCount)
        key = static_cast<int>(value);
    std::uint32_t mode = state.Settings.CurrentMode;
    if (settingsKey->ReadDword(RegistryValues::TmpMacroModeId, value) && value < ModeCount) mode = value;
    MacroEvent adopted[MacroEventCapacity]{};
    const std::size_t read = settingsKey->ReadInto(RegistryValues::TmpMacroEvent, platform::RegistryType::Binary,
                                                   std::span(reinterpret_cast<std::uint8_t*>(adopted), sizeof adopted));
    SelectMode(mode);
    KeyRecord* record = Record(mode, key);
    if (!record) return;
    // Selecting the target empties its list, as every target of a recording: the
    // adopted events go in after it, so that the recording goes on from them.
    SelectKey(key);
    if (read > 0) std::memcpy(record->MacroInfo, adopted, sizeof adopted);
    if (state.Settings.CurrentProfile < ProfileEntryCapacity)
        WriteImage(*settingsKey, state.Settings.Directory.Entries[state.Settings.CurrentProfile], state.Settings.Image);
    EventNames names(Host().Files(), *layout_, delayWord_);
    eventList_.ShowRows(MacroRows(*record, names));
    eventList_.SelectLastRow();
    eventCursor_ = static_cast<int>(EventCount(*record));
    recorder_.ContinueFrom(Now());
}

void CAssignKeys::RemoveDelayEvents(ui::WParam request)
{
    KeyRecord* record = SelectedRecord();
    if (request != RemoveDelaysRequest || !record) return;
    RemoveDelays(*record);
    RefreshPage();
}

void CAssignKeys::ShowEventMenu(ui::WParam row, ui::LParam kind)
{
    const KeyRecord* record = SelectedRecord();
    if (State().RecordingActive || !record ||
        record->ButtonFunction != static_cast<std::uint8_t>(ButtonFunction::Macro))
        return;
    CloseMenus();
    eventMenuRow_ = static_cast<int>(row);
    popupMenu_ =
        OpenEventMenu(Host().Files(), Handle(), ui::Display::Current().CursorPosition(), static_cast<ItemKind>(kind));
}

void CAssignKeys::OnEventCommand(std::int32_t command)
{
    KeyRecord* record = SelectedRecord();
    if (State().RecordingActive || !record) return;
    EventNames names(Host().Files(), *layout_, delayWord_);
    const EventEditing editing{*record, eventList_, names, Host().Files(), *layout_, DialogOwner()};
    if (PerformEventCommand(editing, static_cast<EventCommand>(command), eventMenuRow_) == EventEditResult::Changed)
        ApplyChange();
}

void CAssignKeys::OnDelayEdited(ui::WParam row, ui::LParam milliseconds)
{
    KeyRecord* record = SelectedRecord();
    if (!record || !StoreEditedDelay(*record, row, static_cast<std::uint64_t>(milliseconds))) return;
    ApplyChange();
}

void CAssignKeys::OnEventRowDoubleClick()
{
    const KeyRecord* record = SelectedRecord();
    if (!record || record->ButtonFunction != static_cast<std::uint8_t>(ButtonFunction::LaunchProgram)) return;
    ChooseLaunchProgram(State().CurrentKeyIndex);
    // Saved whether or not a program was chosen; the device host reloads at once,
    // or its key would go on launching the program it had before.
    ApplyChange();
}

}  // namespace q72
