#pragma once
// The Assign-keys page's menu of one G-key's assignment (copy, paste, clear,
// import, export) and the file dialogs of its import and export.

#include "common/KeyRecord.h"
#include "platform/Registry.h"
#include "settings/controls/CBmpMenu.h"
#include "settings/frame/DataFiles.h"

#include <cstdint>
#include <memory>

namespace q72 {

// The menu's commands, which reach the owner as MenuChosenMessage with the
// command in the high word of the second parameter.
namespace key_menu {
inline constexpr std::int32_t Copy = 97;
inline constexpr std::int32_t Paste = 98;
inline constexpr std::int32_t Clear = 99;
inline constexpr std::int32_t Import = 100;
inline constexpr std::int32_t Export = 101;
}  // namespace key_menu

// Opens the key menu with its top-left corner at a screen point; its rows' labels
// are drawn in its pictures. Null when it cannot be opened.
std::unique_ptr<CBmpMenu> OpenKeyMenu(DataFiles& files, platform::WindowHandle owner, ui::Point screen);

// Asks for a macro file and fills the record from it. The folder of a chosen file
// is kept for the next dialog before the file is read; a file that is not a macro
// file is refused with AssignKeys/warn_7 and leaves the record as it was. False
// when nothing was read.
bool ImportKeyRecord(DataFiles& files, platform::WindowHandle owner, KeyRecord& record,
                     platform::RegistryStore& store = platform::Registry());

// Asks for a file to write the record to as a macro file (the dialog makes sure it
// can be written) and writes it. False when cancelled or the file was not written.
bool ExportKeyRecord(DataFiles& files, platform::WindowHandle owner, const KeyRecord& record,
                     platform::RegistryStore& store = platform::Registry());

}  // namespace q72
