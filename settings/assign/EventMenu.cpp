#include "settings/assign/EventMenu.h"

#include "common/RecordingRules.h"
#include "settings/assign/CSingleKey.h"
#include "settings/controls/CwarnDlg3.h"

#include <algorithm>
#include <optional>

namespace q72 {

namespace {

// The key the single-key dialog captured, when it can be stored as a key event.
std::optional<std::uint8_t> AskForKey(const EventEditing& editing, std::int32_t initialKey)
{
    CSingleKey dialog(editing.Files, editing.Layout, initialKey);
    if (dialog.DoModal(editing.Owner) != CSingleKey::ResultOk) return std::nullopt;
    const std::int32_t key = dialog.CapturedKey();
    if (key < 0 || !IsRecordableKey(static_cast<std::uint64_t>(key))) return std::nullopt;
    return static_cast<std::uint8_t>(key);
}

// Inserts the event after `row`, in the record and the list, and selects it.
EventEditResult InsertAfter(const EventEditing& editing, int row, MacroEvent event)
{
    const int count = static_cast<int>(EventCount(editing.Record));
    const int at = std::clamp(row + 1, 0, count);
    if (!InsertEvent(editing.Record, static_cast<std::size_t>(at), event)) return EventEditResult::Unchanged;
    editing.List.InsertRow(at, editing.Names.RowFor(editing.Record.MacroInfo[at]));
    editing.List.SetCurSel(at);
    return EventEditResult::Changed;
}

EventEditResult InsertKey(const EventEditing& editing, int row, bool pressed)
{
    if (ListIsFull(editing.Record)) {
        ShowEventLimitWarning(editing.Files, editing.Owner);
        return EventEditResult::Unchanged;
    }
    const std::optional<std::uint8_t> key = AskForKey(editing, 0);
    if (!key) return EventEditResult::Unchanged;
    return InsertAfter(editing, row, MacroEvent{*key, 0, static_cast<std::uint16_t>(pressed ? 1 : 0)});
}

EventEditResult InsertDelay(const EventEditing& editing, int row)
{
    if (ListIsFull(editing.Record)) {
        ShowEventLimitWarning(editing.Files, editing.Owner);
        return EventEditResult::Unchanged;
    }
    return InsertAfter(editing, row, MacroEvent{DelayEventCode, 0, InsertedDelay});
}

EventEditResult ChangeKey(const EventEditing& editing, int row)
{
    MacroEvent& event = editing.Record.MacroInfo[row];
    if (const std::optional<std::uint8_t> key = AskForKey(editing, event.Code)) {
        event.Code = *key;
        editing.List.SetRowText(row, editing.Names.KeyName(*key));
        editing.List.SetCurSel(row);
    }
    // Saved even when the dialog was cancelled, as the page saves every
    // completed menu command.
    return EventEditResult::Changed;
}

}  // namespace

bool IsEventCommand(std::int32_t code)
{
    return code >= static_cast<std::int32_t>(EventCommand::InsertDelay) &&
           code <= static_cast<std::int32_t>(EventCommand::InsertKeyRelease);
}

std::unique_ptr<CBmpMenu> OpenEventMenu(DataFiles& files, platform::WindowHandle owner, ui::Point screen,
                                        ItemKind rowKind)
{
    auto menu = std::make_unique<CBmpMenu>(files, owner);
    menu->SetPosition(screen);
    menu->SetRowHeight(EventMenuRowHeight);
    menu->SetMenuPictures(u"Select Menu_macro_normal.jpg", u"Select Menu_macro_over.jpg", u"Select Menu_macro_down.jpg",
                          u"Select Menu_macro_normal.jpg");
    const EventCommand fourth = rowKind == ItemKind::DelayItem ? EventCommand::EditDelay : EventCommand::ChangeKey;
    for (const EventCommand command : {EventCommand::InsertKeyPress, EventCommand::InsertKeyRelease,
                                       EventCommand::InsertDelay, fourth, EventCommand::Delete})
        menu->AddItem(u"", static_cast<std::int32_t>(command));
    if (!menu->Open()) return nullptr;
    return menu;
}

EventEditResult PerformEventCommand(const EventEditing& editing, EventCommand command, int row)
{
    // The row comes back from a menu opened earlier: the inserts take any row
    // (after the last one at most), the others only a row that holds an event.
    const bool holdsEvent = row >= 0 && static_cast<std::size_t>(row) < EventCount(editing.Record);
    switch (command) {
    case EventCommand::InsertKeyPress: return InsertKey(editing, row, true);
    case EventCommand::InsertKeyRelease: return InsertKey(editing, row, false);
    case EventCommand::InsertDelay: return InsertDelay(editing, row);
    case EventCommand::EditDelay:
        if (holdsEvent && editing.Record.MacroInfo[row].Code == DelayEventCode) editing.List.OpenDelayEditor(row);
        return EventEditResult::Unchanged;
    case EventCommand::ChangeKey:
        // A delay's value would be taken for a key's press or release.
        if (!holdsEvent || editing.Record.MacroInfo[row].Code == DelayEventCode) return EventEditResult::Unchanged;
        return ChangeKey(editing, row);
    case EventCommand::Delete:
        if (!holdsEvent || !DeleteEvent(editing.Record, static_cast<std::size_t>(row)))
            return EventEditResult::Unchanged;
        editing.List.DeleteRow(row);
        return EventEditResult::Changed;
    }
    return EventEditResult::Unchanged;
}

void ShowEventLimitWarning(DataFiles& files, platform::WindowHandle owner)
{
    CwarnDlg3 warning(files);
    warning.SetMessageText(files.LoadText(u"AssignKeys", u"warn_1"));
    warning.DoModal(owner);
}

}  // namespace q72
