#pragma once
// The popup menu of the event list and the edits its commands make to the
// selected key's macro, in the record and in the list's rows together.
//
// How the page uses it: on EventRowMenuMessage (row, kind) for a macro key while
// not recording it keeps the row and opens OpenEventMenu at the mouse; on the
// menu's MenuChosenMessage, after committing its edits (which closes the menu),
// it calls PerformEventCommand for an IsEventCommand code and, on Changed,
// ApplyChange. Edit delay only opens the list's delay editor: the page stores
// its value when DelayEditedMessage comes.

#include "platform/KeyboardLayout.h"
#include "platform/WindowHandle.h"
#include "platform/ui/Geometry.h"
#include "settings/assign/CListBoxEx.h"
#include "settings/assign/MacroList.h"
#include "settings/controls/CBmpMenu.h"
#include "settings/frame/DataFiles.h"

#include <cstdint>
#include <memory>

namespace q72 {

// The menu's commands as its rows report them.
enum class EventCommand : std::int32_t {
    InsertDelay = 80,
    EditDelay = 81,  // on a delay row
    ChangeKey = 82,  // on any other row
    Delete = 83,
    InsertKeyPress = 84,
    InsertKeyRelease = 85,
};

bool IsEventCommand(std::int32_t code);

// The delay an inserted delay row starts with.
inline constexpr std::uint16_t InsertedDelay = 50;
inline constexpr int EventMenuRowHeight = 29;

// Opens the menu with its top-left corner at a point of the screen, for a row
// of that kind; the choice goes to `owner`. Null when it could not open.
std::unique_ptr<CBmpMenu> OpenEventMenu(DataFiles& files, platform::WindowHandle owner, ui::Point screen,
                                        ItemKind rowKind);

// What a command works on: the selected key's record, the list that shows it,
// and what naming its events and showing the dialogs takes.
struct EventEditing {
    KeyRecord& Record;
    CListBoxEx& List;
    EventNames& Names;
    DataFiles& Files;
    const platform::KeyboardLayout& Layout;
    platform::WindowHandle Owner;  // owns the single-key dialog and the warning
};

enum class EventEditResult {
    Unchanged,  // nothing to save
    Changed,    // the page saves (ApplyChange)
};

// Carries out a menu command on `row`, the row the menu was opened on. The
// inserts put their event after it and refuse with "warn_1" when the list is
// full; the key commands ask for the key with the single-key dialog.
EventEditResult PerformEventCommand(const EventEditing& editing, EventCommand command, int row);

// "warn_1": the key's list holds as many events as it can.
void ShowEventLimitWarning(DataFiles& files, platform::WindowHandle owner);

}  // namespace q72
