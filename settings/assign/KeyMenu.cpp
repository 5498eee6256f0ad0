#include "settings/assign/KeyMenu.h"

#include "common/RegistryNames.h"
#include "platform/ui/controls/MessageBox.h"
#include "settings/assign/MacroFile.h"
#include "settings/controls/CMyFileDialog.h"
#include "settings/frame/FileDialogFolder.h"

namespace q72 {
namespace {

constexpr int RowHeight = 29;
constexpr std::u16string_view MacroSubfolder = u"Macro";

// What both dialogs show. The name field starts empty: a wildcard there would be
// taken as a file name on this file system, not as a filter.
ui::FileDialog::Options MacroFileOptions(platform::RegistryStore& store)
{
    ui::FileDialog::Options options;
    options.Folder = FileDialogFolder(RegistryValues::GKeyPath, MacroSubfolder, store);
    options.DefaultExtension = u"xml";
    options.Filters = {{u"xml File(*.xml)", {u"*.xml"}}};
    return options;
}

}  // namespace

std::unique_ptr<CBmpMenu> OpenKeyMenu(DataFiles& files, platform::WindowHandle owner, ui::Point screen)
{
    auto menu = std::make_unique<CBmpMenu>(files, owner);
    menu->SetPosition(screen);
    menu->SetRowHeight(RowHeight);
    menu->SetMenuPictures(u"Select Menu_key_normal.jpg", u"Select Menu_key_over.jpg", u"Select Menu_key_down.jpg",
                          u"Select Menu_key_normal.jpg");
    for (const std::int32_t command :
         {key_menu::Copy, key_menu::Paste, key_menu::Clear, key_menu::Import, key_menu::Export})
        menu->AddItem(u"", command);
    if (!menu->Open()) return nullptr;
    return menu;
}

bool ImportKeyRecord(DataFiles& files, platform::WindowHandle owner, KeyRecord& record, platform::RegistryStore& store)
{
    ui::FileDialog::Options options = MacroFileOptions(store);
    options.DialogMode = ui::FileDialog::Mode::Open;
    ui::FileDialog dialog;
    const auto chosen = dialog.Run(owner, std::move(options));
    if (!chosen) return false;
    RememberFileDialogFolder(RegistryValues::GKeyPath, *chosen, store);
    if (ImportMacroFile(*chosen, record)) return true;
    // Titled as the host application's window, the plain box of the system's own.
    ui::ShowMessageBox(owner, files.LoadText(u"AssignKeys", u"warn_7"), files.LoadSkinEntry(u"GLOBAL", u"TIP"));
    return false;
}

bool ExportKeyRecord(DataFiles& files, platform::WindowHandle owner, const KeyRecord& record,
                     platform::RegistryStore& store)
{
    CMyFileDialog dialog(files);
    const auto chosen = dialog.RunSave(owner, MacroFileOptions(store));
    if (!chosen) return false;
    RememberFileDialogFolder(RegistryValues::GKeyPath, *chosen, store);
    return ExportMacroFile(*chosen, record);
}

}  // namespace q72
