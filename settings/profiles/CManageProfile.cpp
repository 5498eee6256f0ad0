/*
 * The Manage-profile page's behaviour: CreatePage builds the controls from the skin pictures and
 * fills the list from the shared settings directory, and later button clicks, list messages,
 * profile-menu choices and device-presence messages each change that directory in place. Most
 * changes then run the same three steps in order: Save (host save plus the undo flag),
 * RefreshControls (optionally rebuilding the list and reselecting the current profile) and
 * TellDeviceHost. A left click on a row and an in-place name edit write the registry directly, so
 * they leave the undo copy as it was. The open profile menu and its row (menu_, menuRow_) are
 * shared state, and most handlers close the menu first so that a later menu choice cannot act on a
 * stale row.
 */
#include "settings/profiles/CManageProfile.h"

#include "common/MessageCatalogue.h"
#include "common/PlugInEntryPoints.h"
#include "common/RecordBytes.h"
#include "common/RegistryNames.h"
#include "common/SettingsStore.h"
#include "platform/Messaging.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "platform/ui/TopLevelWindow.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/MessageBox.h"
#include "settings/controls/CMyFileDialog.h"
#include "settings/controls/ControlMessages.h"
#include "settings/controls/CwarnDlg2.h"
#include "settings/controls/CwarnDlg3.h"
#include "settings/controls/CwarnDlg4.h"
#include "settings/controls/CwarnDlg5.h"
#include "settings/device/PageCommands.h"
#include "settings/frame/FileDialogFolder.h"
#include "settings/profiles/CProfilePreview.h"
#include "settings/profiles/CRenameProfile.h"
#include "settings/profiles/ProfileOperations.h"

#include <memory>
#include <string>

namespace q72 {
namespace {

namespace id = manage_profile_control;

constexpr int PageTemplateId = 5001;
// Section of the host's text files that every notice and the default new-profile name are loaded
// from.
constexpr std::u16string_view TextSection = u"ManageProfile";
// The default for a missing LastSaveTo value; cast to std::int32_t in CreatePage it becomes −1,
// which marks no row as saved.
constexpr std::uint32_t NoRow = 0xFFFFFFFF;
// Items get the ids RenameCommand + 0 … 6, that is 113 to 119, which match the MenuCommand values
// in order.
constexpr int MenuItems = 7;
// The preview item's sub-items get the ids FirstPreviewMode + 0 … 2, that is 128 to 130.
constexpr int PreviewModes = 3;
// The menu pictures hold one row every 29 pixels.
constexpr int MenuRowHeight = 29;

// For example, 42 gives u"42%"; widening each char one by one works because digits and '%' are
// ASCII.
std::u16string Percent(int percent)
{
    const std::string text = std::to_string(percent) + "%";
    return std::u16string(text.begin(), text.end());
}

// Gives `missing` both when the settings key cannot be opened and when the value is absent; for
// example, a missing WarnDelPro reads as 1, so the delete warning is shown.
std::uint32_t ReadSettingsDword(std::string_view name, std::uint32_t missing)
{
    std::uint32_t value = missing;
    const auto key = platform::OpenKey(SettingsKey);
    if (!key || !key->ReadDword(name, value)) return missing;
    return value;
}

std::vector<ui::FileFilter> ProfileFileFilter()
{
    return {{u"Config File(*.xml)", {u"*.xml"}}};
}

// Both the open and the save dialog start in the folder that FileDialogFolder derives from the
// ProfilePath value, and both show only *.xml files.
ui::FileDialog::Options ProfileFileOptions(ui::FileDialog::Mode mode)
{
    ui::FileDialog::Options options;
    options.DialogMode = mode;
    options.Folder = FileDialogFolder(RegistryValues::ProfilePath, u"Profile");
    options.FileName = u"*.xml";
    options.DefaultExtension = u"xml";
    options.Filters = ProfileFileFilter();
    return options;
}

// This platform's programs: "*.exe" where programs carry that extension, every file
// where they carry none.
ui::FileDialog::Options ProgramOptions()
{
    // Worked trace: if the pattern is "*.exe", the extension is ".exe" and the default is "exe";
    // if the pattern is "*", the extension is empty and so is the default.
    const std::string pattern = platform::ExecutableFileName("*");
    const std::string extension = std::filesystem::path(pattern).extension().string();
    ui::FileDialog::Options options;
    options.FileName = Utf8ToUtf16(pattern);
    options.DefaultExtension = Utf8ToUtf16(extension.empty() ? extension : extension.substr(1));
    options.Filters = {{u"Application(" + Utf8ToUtf16(pattern) + u")", {Utf8ToUtf16(pattern)}}};
    return options;
}

}  // namespace

CManageProfile::CManageProfile(PageHost& host)
    : SettingsPage(host), progressTimer_(*this, [this] {
          progressTimer_.Stop();
          controls_.Progress.SetCaption(u"");
      })
{}

CManageProfile::~CManageProfile()
{
    // Closing the menu first lets its callbacks reach a page whose controls still exist.
    CloseProfileMenu();
    // The controls are members: destroy the window tree while they are whole.
    Destroy();
}

bool CManageProfile::CreatePage(ui::Widget& parent, const ui::Rect& place)
{
    // If the child window cannot be made, nothing is built and the host gets false.
    if (!CreateChild(parent, place, PageTemplateId, false, "CManageProfile")) return false;
    const SkinStatePictures pictures = LoadSkinStatePictures(
        Host().Files(), u"Profile Manager", {SkinState::Normal, SkinState::Over, SkinState::Down, SkinState::Disable});
    // Only the Normal picture is kept; ComposeFace copies it and draws the switcher on the copy.
    picture_ = pictures[SkinState::Normal];
    controls_.Build(*this, Host().Files(), pictures);

    switcher_.FindDevice(CSwitchDevice::ThisDeviceWord);
    const int index = switcher_.CurrentIndex();
    // Next is enabled while another device follows: with 3 devices, index 2 disables it and index
    // −1 enables it; with no devices the bound is −1, so it stays disabled.
    controls_.NextDevice.Enable(index < static_cast<int>(switcher_.Devices().size()) - 1);
    // Without this keyboard's own entry (index −1) there is no previous device either.
    controls_.PreviousDevice.Enable(index > 0);
    // The face is composed after FindDevice so that the switcher is drawn with the current device.
    ComposeFace();

    // The list is filled before a row can be selected; RefreshControls is then told not to rebuild
    // it a second time.
    FillList();
    SelectRow(Host().State().Settings.CurrentProfile);
    ShowLastSavedRow(static_cast<std::int32_t>(ReadSettingsDword(RegistryValues::LastSaveTo, NoRow)));
    RefreshControls(RebuildList::No);
    return true;
}

void CManageProfile::Refresh()
{
    RefreshControls(RebuildList::Yes);
}

// ---------------------------------------------------------------- showing

void CManageProfile::RefreshControls(RebuildList rebuild)
{
    const PlugInState& state = Host().State();
    if (rebuild == RebuildList::Yes) {
        FillList();
        SelectRow(state.Settings.CurrentProfile);
    }
    // Storing to the keyboard is offered only while a device is connected and the current
    // profile's image fits on board.
    controls_.SaveToDevice.Enable(state.DeviceConnected && SaveToDeviceFits());
    controls_.Osd.SetPressed(state.Settings.Directory.OsdEnabled != 0);
    ShowHardwarePlayback();
    std::uint32_t trayDisabled = 0;
    // An unreadable family key or a missing DisableTray value counts as 0, so the tray button
    // shows pressed (tray on).
    if (const auto key = platform::OpenKey(FamilyKey);
        !key || !key->ReadDword(RegistryValues::DisableTray, trayDisabled))
        trayDisabled = 0;
    controls_.Tray.SetPressed(trayDisabled == 0);
    controls_.Undo.Enable(state.UndoAvailable);
}

void CManageProfile::FillList()
{
    CXListCtrl& list = controls_.List;
    // The scroll position is read before the rows are deleted, because deleting them would reset
    // it.
    const int top = list.TopIndex();
    list.DeleteAllRows();
    const ProfileDirectory& directory = Host().State().Settings.Directory;
    // Only the ProfilesInUse entries become rows, in directory order.
    const int count = static_cast<int>(ProfileCount());
    for (int row = 0; row < count; ++row) {
        const ProfileEntry& entry = directory.Entries[row];
        list.InsertRow(row, ui::colours::HighlightText);
        list.SetCheck(row, entry.Locked != 0);
        // Column 0 holds the lock check box, column 1 the name and column 2 the linked program.
        list.SetCellTextColour(row, 1, ReadTextField(entry.ProfileName), ui::colours::HighlightText);
        list.SetCellTextColour(row, 2, ReadTextField(entry.ProgramPath), ui::colours::HighlightText);
    }
    if (count == 0) return;
    // The rows stay where the user scrolled them unless the current one would be out of sight.
    list.SetTopIndex(top);
    const auto current = static_cast<int>(Host().State().Settings.CurrentProfile);
    // For example, with top 5 a current row of 12 is scrolled into view, while a current row of 2
    // leaves the view at row 5.
    if (current >= top) list.EnsureVisible(current);
}

void CManageProfile::SelectRow(std::uint32_t row)
{
    // An index past the last profile clears the selection; for example, CurrentProfile 4 with 3
    // profiles selects nothing.
    controls_.List.SetSelectedRow(row < ProfileCount() ? static_cast<int>(row) : -1);
    controls_.List.Invalidate();
}

void CManageProfile::ShowHardwarePlayback()
{
    const PlugInState& state = Host().State();
    controls_.HardwarePlayback.Enable(state.DeviceConnected);
    // While disconnected, the button is disabled but keeps whatever pressed state it had.
    if (state.DeviceConnected) controls_.HardwarePlayback.SetPressed(state.Settings.Directory.HardwarePlayback != 0);
    controls_.HardwarePlayback.Invalidate();
}

bool CManageProfile::SaveToDeviceFits()
{
    const SharedSettings& settings = Host().State().Settings;
    const auto key = platform::OpenKey(SettingsKey);
    // Without the settings key there is nothing stored to measure.
    if (!key || settings.CurrentProfile >= ProfileCount()) return true;
    auto image = std::make_unique<ProfileImage>();
    ReadImage(*key, settings.CurrentEntry(), *image);
    // The comparison is strict, so an image exactly OnboardCapacity in size disables the store
    // button.
    return OnboardSize(*image) < OnboardCapacity;
}

void CManageProfile::ShowLastSavedRow(std::int32_t row)
{
    // DeleteProfile reads this copy to decide whether a saved-row mark must be moved.
    lastSavedRow_ = row;
    controls_.List.SetSavedRow(row);
}

void CManageProfile::OnHardwarePlaybackChanged()
{
    ShowHardwarePlayback();
}

void CManageProfile::OnStoreProgress(int percent)
{
    controls_.Progress.SetCaption(Percent(percent));
    // Only exactly 100 starts the timer; after ProgressShownFor (5000 ms) the callback clears the
    // text.
    if (percent == 100) progressTimer_.Start(ProgressShownFor);
}

void CManageProfile::OnPaint(ui::Canvas& canvas)
{
    canvas.Blit(face_, {0, 0});
}

void CManageProfile::ComposeFace()
{
    // The face is rebuilt from picture_ every time, so the previous switcher drawing is replaced;
    // an empty picture leaves the face empty and undrawn.
    face_ = picture_;
    if (face_.IsEmpty()) return;
    ui::Canvas canvas(face_);
    switcher_.DrawSwitcher(canvas, CSwitchDevice::SwitcherArea);
}

// ---------------------------------------------------------------- shared steps

std::uint32_t CManageProfile::ProfileCount()
{
    return static_cast<std::uint32_t>(ProfilesInUse(Host().State().Settings.Directory));
}

void CManageProfile::Save()
{
    // Setting UndoAvailable after the save enables the Undo button at the next RefreshControls.
    Host().SaveSettings();
    Host().State().UndoAvailable = true;
}

void CManageProfile::TellDeviceHost(ui::WParam profileChanged)
{
    // Callers pass 1 when the current profile or its name changed (MakeCurrent, selections,
    // renames) and 0 for other changes.
    SendToDeviceHost(message::ReloadSettings, profileChanged, 0);
}

platform::WindowHandle CManageProfile::Owner()
{
    // Without a top-level window, dialogs get an empty owner handle.
    ui::TopLevelWindow* top = TopLevel();
    return top ? top->Handle() : platform::WindowHandle{};
}

void CManageProfile::ShowNotice(std::u16string_view textKey)
{
    CwarnDlg3 notice(Host().Files());
    notice.SetMessageText(Host().Files().LoadText(TextSection, textKey));
    notice.DoModal(Owner());
}

bool CManageProfile::RoomForAnotherProfile()
{
    // At MaximumProfiles profiles, new, import and copy are all refused with warn_1.
    if (ProfileCount() < MaximumProfiles) return true;
    ShowNotice(u"warn_1");
    return false;
}

void CManageProfile::MakeCurrent(std::uint32_t index)
{
    // The order matters: the image is loaded for the new index before the save, and the rebuild
    // then selects that row.
    Host().State().Settings.CurrentProfile = index;
    Host().LoadProfileImage();
    Save();
    RefreshControls(RebuildList::Yes);
    TellDeviceHost(1);
}

// ---------------------------------------------------------------- buttons

void CManageProfile::OnNotify(const ui::Notification& notification)
{
    // Only button clicks are acted on; every other notification is ignored.
    if (notification.Code == ui::BN_CLICKED) OnButton(notification.Id);
}

void CManageProfile::OnButton(int control)
{
    switch (control) {
    case id::Ok: CloseWithOk(); break;
    case id::Undo: UndoLastChange(); break;
    case id::New: NewProfile(); break;
    case id::Delete: DeleteProfile(); break;
    case id::Import: ImportProfile(); break;
    case id::Export: ExportProfile(); break;
    case id::Osd: SwitchOsd(); break;
    case id::Tray: SwitchTray(); break;
    case id::HardwarePlayback: SwitchHardwarePlayback(); break;
    case id::SaveToDevice: SaveToDevice(); break;
    // The page only asks the host application for the neighbouring device; the switch itself is
    // not made here.
    case id::PreviousDevice: AskHostApplicationForNeighbour(switcher_, DeviceStep::Previous); break;
    case id::NextDevice: AskHostApplicationForNeighbour(switcher_, DeviceStep::Next); break;
    default: break;
    }
}

void CManageProfile::CloseWithOk()
{
    // Everything is saved already; the save keeps the undo as it was.
    Host().SaveSettings();
    TellDeviceHost(0);
    // The close command is posted, so the parent handles it after this handler has returned.
    if (Parent()) platform::PostMessage(Parent()->Handle(), platform::WM_COMMAND, host_message::CloseCommand, 0);
}

void CManageProfile::UndoLastChange()
{
    // Any name edit in progress is dropped so that it cannot write over the restored settings.
    controls_.List.EndCellEdit(CXListCtrl::KeepText::No);
    const std::uint32_t changes = Host().UndoLastSave();
    // The undo covers one step only: after one undo, the button stays disabled until the next
    // Save.
    Host().State().UndoAvailable = false;
    Host().SaveSettings();
    RefreshControls(RebuildList::Yes);
    // The device host is told the profile changed only when the undone change included a rename.
    TellDeviceHost((changes & UndoRenamedProfile) != 0 ? 1 : 0);
}

void CManageProfile::NewProfile()
{
    if (!RoomForAnotherProfile()) return;
    ProfileDirectory& directory = Host().State().Settings.Directory;
    MakeCurrent(CreateProfile(directory, Host().Files().LoadText(TextSection, u"Profile")));
}

void CManageProfile::DeleteProfile()
{
    const std::uint32_t count = ProfileCount();
    // The last profile is never deleted.
    if (count <= 1) return;
    if (ReadSettingsDword(RegistryValues::WarnDelPro, 1) != 0) {
        CwarnDlg2 question(Host().Files());
        question.SetMessageText(Host().Files().LoadText(TextSection, u"warn_2"));
        question.SetValueName(RegistryValues::WarnDelPro);
        if (question.DoModal(Owner()) == WarnDialog::ResultCancel) return;
    }
    const int selected = controls_.List.SelectedRow();
    if (selected < 0 || static_cast<std::uint32_t>(selected) >= count) return;
    const auto row = static_cast<std::uint32_t>(selected);
    // The deleted row's index stays current unless it was the last row. For example, with 4
    // profiles deleting row 3 makes 2 current, and deleting row 1 keeps 1.
    const std::uint32_t nextCurrent = row < count - 1 ? row : row - 1;

    SharedSettings& settings = Host().State().Settings;
    const std::int32_t savedBefore = lastSavedRow_;
    std::int32_t saved = lastSavedRow_;
    // RemoveProfileEntry may move the saved-row index through `saved`; the new value is stored and
    // shown only when a row was marked before.
    RemoveProfileEntry(settings.Directory, row, saved);
    if (savedBefore != -1) {
        if (auto key = platform::OpenKey(SettingsKey))
            key->SetDword(RegistryValues::LastSaveTo, static_cast<std::uint32_t>(saved));
        ShowLastSavedRow(saved);
    }
    // When the current profile itself is deleted, index 0 is made current and stored first, and
    // MakeCurrent then moves to nextCurrent.
    if (row == settings.CurrentProfile) {
        settings.CurrentProfile = 0;
        Host().LoadProfileImage();
        if (auto key = platform::OpenKey(SettingsKey)) key->SetDword(RegistryValues::CurrentProfile, 0);
    }
    MakeCurrent(nextCurrent);
}

void CManageProfile::ImportProfile()
{
    if (!RoomForAnotherProfile()) return;
    ui::FileDialog dialog;
    const auto file = dialog.Run(Owner(), ProfileFileOptions(ui::FileDialog::Mode::Open));
    if (!file) return;
    const auto index = q72::ImportProfile(Host().State().Settings, *file);
    // An empty result means the file could not be imported; warn_7 is shown and nothing changes.
    if (!index) {
        ui::ShowMessageBox(Owner(), Host().Files().LoadText(TextSection, u"warn_7"), u"");
        return;
    }
    MakeCurrent(*index);
}

void CManageProfile::ExportProfile()
{
    const int row = controls_.List.SelectedRow();
    // Only a valid selected row can be exported.
    if (row < 0 || static_cast<std::uint32_t>(row) >= ProfileCount()) return;
    CMyFileDialog dialog(Host().Files());
    const auto file = dialog.RunSave(Owner(), ProfileFileOptions(ui::FileDialog::Mode::Save));
    // A file that cannot be written is not reported: the dialog checked it could be.
    if (file) q72::ExportProfile(Host().State().Settings.Directory, static_cast<std::uint32_t>(row), *file);
}

void CManageProfile::SwitchOsd()
{
    // The button has already toggled when the click arrives, so its new pressed state is stored.
    Host().State().Settings.Directory.OsdEnabled = controls_.Osd.IsPressed() ? 1 : 0;
    Save();
    RefreshControls(RebuildList::No);
    TellDeviceHost(0);
}

void CManageProfile::SwitchTray()
{
    // The tray setting lives in the family key, not in the profile directory, so it skips Save and
    // the undo copy. On: DisableTray is set to 0 and VelmTra is started from the executable
    // folder. Off: DisableTray is set to 1 and the tray window found by name is closed.
    const bool on = controls_.Tray.IsPressed();
    // A family key that cannot be written leaves the tray as the switch says for now.
    if (auto key = platform::CreateKey(FamilyKey)) key->SetDword(RegistryValues::DisableTray, on ? 0 : 1);
    if (on) {
        if (const auto folder = platform::ExecutableFolder())
            platform::ShellExecute("open", (*folder / platform::ExecutableFileName("VelmTra")).string());
    } else if (const platform::WindowHandle tray = platform::FindWindowByName(TrayWindowName)) {
        platform::PostMessage(tray, platform::WM_CLOSE, 0, 0);
    }
}

void CManageProfile::SwitchHardwarePlayback()
{
    std::uint32_t& hardwarePlayback = Host().State().Settings.Directory.HardwarePlayback;
    if (controls_.HardwarePlayback.IsPressed()) {
        // Any answer other than On unchecks the button and returns before Save, so the 0 stays in
        // memory only until the next save.
        const HardwarePlaybackAnswer answer = ConfirmHardwarePlayback(Host().Files(), TextSection, Owner());
        if (answer != HardwarePlaybackAnswer::On) {
            controls_.HardwarePlayback.SetPressed(false);
            hardwarePlayback = 0;
            if (answer == HardwarePlaybackAnswer::FirmwareTooOld) RefreshControls(RebuildList::No);
            return;
        }
        hardwarePlayback = 1;
    } else {
        hardwarePlayback = 0;
    }
    Save();
    RefreshControls(RebuildList::No);
    TellDeviceHost(0);
}

void CManageProfile::SaveToDevice()
{
    if (!Host().State().DeviceConnected) return;
    const int row = controls_.List.SelectedRow();
    // The row is stored as LastSaveTo and marked before the store is posted; progress arrives
    // later through OnStoreProgress.
    if (row < 0) return;
    if (auto key = platform::OpenKey(SettingsKey))
        key->SetDword(RegistryValues::LastSaveTo, static_cast<std::uint32_t>(row));
    ShowLastSavedRow(row);
    PostToDeviceHost(message::StoreProfile, static_cast<platform::WParam>(row), 0);
}

// ---------------------------------------------------------------- messages

ui::LResult CManageProfile::OnMessage(ui::MessageId message, ui::WParam w, ui::LParam l)
{
    switch (message) {
    case MenuChosenMessage:
        // l carries the command in its high 16 bits and the sub-item in its low 16. For example,
        // 0x00720080 gives command 114 (PreviewCommand) and sub-item 128, the first preview mode.
        OnMenuCommand(static_cast<std::uint16_t>((static_cast<std::uint64_t>(l) >> 16) & 0xFFFF),
                      static_cast<std::uint16_t>(static_cast<std::uint64_t>(l) & 0xFFFF));
        break;
    case ProfileChangedMessage: SelectByIndex(w, l); break;
    case CXListCtrl::CellEditedMessage: NameEdited(w); break;
    case CXListCtrl::CheckToggledMessage:
        // A check-box row past the last profile is ignored; a nonzero l means the box was checked.
        if (w < ProfileCount()) SetLock(static_cast<std::uint32_t>(w), l != 0);
        break;
    case CXListCtrl::LeftPressMessage: SelectByClick(w); break;
    case CXListCtrl::RightPressMessage: SelectByRightClick(w); break;
    case CXListCtrl::EditBeginsMessage: NameEditBegins(w); break;
    case message::DevicePresence: DevicePresenceChanged(w, l); break;
    default: break;
    }
    return 0;
}

void CManageProfile::OnMouseDown(const ui::MouseEvent& event)
{
    // Any press closes the menu; only a left press can choose a device in the switcher.
    CloseProfileMenu();
    if (event.Button != ui::MouseButton::Left) return;
    if (const auto target = SwitcherPressTarget(switcher_, event.Position)) AskHostApplicationForDevice(*target);
}

void CManageProfile::SelectByClick(ui::WParam row)
{
    CloseProfileMenu();
    SharedSettings& settings = Host().State().Settings;
    // −1 (outside every row) arrives as the largest unsigned number.
    if (row == settings.CurrentProfile || row >= ProfileCount()) return;
    settings.CurrentProfile = static_cast<std::uint32_t>(row);
    Host().LoadProfileImage();
    // A choice of profile is no change to undo: stored directly, without the undo copy.
    if (auto key = platform::OpenKey(SettingsKey)) {
        // Only the directory and the current index are written; UndoAvailable and the undo copy
        // stay as they were.
        key->SetBinary(RegistryValues::Config, BytesOf(settings.Directory));
        key->SetDword(RegistryValues::CurrentProfile, settings.CurrentProfile);
    }
    TellDeviceHost(1);
    RefreshControls(RebuildList::No);
}

void CManageProfile::SelectByRightClick(ui::WParam row)
{
    CloseProfileMenu();
    // The list reports only rows; anything else is not the list's.
    if (row >= ProfileCount()) return;
    const auto index = static_cast<std::uint32_t>(row);
    // The menu is opened for the clicked row before that row is made current. Unlike a left click,
    // this change goes through Save and can be undone.
    OpenProfileMenu(index);
    SharedSettings& settings = Host().State().Settings;
    if (index == settings.CurrentProfile) return;
    settings.CurrentProfile = index;
    Host().LoadProfileImage();
    Save();
    RefreshControls(RebuildList::No);
    TellDeviceHost(1);
}

void CManageProfile::SelectByIndex(ui::WParam index, ui::LParam notify)
{
    CloseProfileMenu();
    // If TakeCurrentProfile declines the index, nothing is refreshed. A notify of −1 refreshes the
    // page without telling the device host.
    if (!TakeCurrentProfile(Host(), index)) return;
    RefreshControls(RebuildList::Yes);
    if (notify != -1) TellDeviceHost(1);
}

void CManageProfile::DevicePresenceChanged(ui::WParam present, ui::LParam tag)
{
    // Only a message carrying PresenceTag changes the connected state; every presence message
    // refreshes the switcher, the face and the controls.
    if (tag == PresenceTag) {
        Host().State().DeviceConnected = present != 0;
        controls_.SaveToDevice.Enable(present != 0);
    }
    switcher_.RefreshDevices();
    ComposeFace();
    Invalidate();
    RefreshControls(RebuildList::Yes);
}

// ---------------------------------------------------------------- profile menu

void CManageProfile::OpenProfileMenu(std::uint32_t row)
{
    // A new menu is made for each opening; it is kept only if Open succeeds and is otherwise
    // destroyed on return.
    auto menu = std::make_unique<CBmpMenu>(Host().Files(), Handle());
    menu->SetPosition(ui::Display::Current().CursorPosition());
    menu->SetRowHeight(MenuRowHeight);
    menu->SetMenuPictures(u"Menu_Key_normal.jpg", u"Menu_Key_over.jpg", u"Menu_Key_down.jpg", u"Menu_Key_normal.jpg");
    menu->SetSubMenuPictures(u"Menu_M Key_normal.jpg", u"Menu_M Key_over.jpg", u"Menu_M Key_down.jpg",
                             u"Menu_M Key_normal.jpg");
    for (int item = 0; item < MenuItems; ++item) {
        menu->AddItem(u"", RenameCommand + item);
        // Only the preview item (114) gets sub-items.
        if (RenameCommand + item != PreviewCommand) continue;
        for (int mode = 0; mode < PreviewModes; ++mode) menu->AddSubItem(u"", FirstPreviewMode + mode);
    }
    if (!menu->Open()) return;
    menu_ = std::move(menu);
    menuRow_ = static_cast<int>(row);
}

void CManageProfile::CloseProfileMenu()
{
    if (!menu_) return;
    // Moved out first: closing may call back into the page.
    std::unique_ptr<CBmpMenu> closing = std::move(menu_);
    closing->CloseMenu();
}

void CManageProfile::OnMenuCommand(std::uint16_t command, std::uint16_t subItem)
{
    // menuRow_ is read before closing; with no menu open, row is −1, so a stray choice is ignored.
    const int row = menu_ ? menuRow_ : -1;
    CloseProfileMenu();
    // Only the menu's own choice counts, for a row that is still there.
    if (row < 0 || static_cast<std::uint32_t>(row) >= ProfileCount()) return;
    const auto r = static_cast<std::uint32_t>(row);
    switch (command) {
    case RenameCommand: RenameProfile(r); break;
    case PreviewCommand: PreviewProfile(r, subItem); break;
    case CopyCommand: CopyProfile(r); break;
    case LinkProgramCommand: LinkProgram(r); break;
    case ClearProgramCommand: ClearProgram(r); break;
    // Lock toggles: an unlocked entry is locked and a locked one is unlocked.
    case LockCommand: SetLock(r, Host().State().Settings.Directory.Entries[r].Locked == 0); break;
    case ResetCommand: ResetProfile(r); break;
    default: break;
    }
}

void CManageProfile::RenameProfile(std::uint32_t row)
{
    ProfileDirectory& directory = Host().State().Settings.Directory;
    CRenameProfile dialog(Host().Files(), ReadTextField(directory.Entries[row].ProfileName));
    if (dialog.DoModal(Owner()) != CRenameProfile::ResultOk) return;
    // The list may have changed while the dialog was open.
    if (row >= ProfileCount()) return;
    // A taken name is refused with warn_6, but the save, refresh and notification below still run.
    if (ProfileNameTaken(directory, row, dialog.Name()))
        ShowNotice(u"warn_6");
    else
        WriteTextField(directory.Entries[row].ProfileName, dialog.Name());
    Save();
    RefreshControls(RebuildList::Yes);
    TellDeviceHost(1);
}

void CManageProfile::PreviewProfile(std::uint32_t row, std::uint16_t subItem)
{
    // The main item itself chooses no mode.
    if (subItem < FirstPreviewMode || subItem >= FirstPreviewMode + PreviewModes) return;
    // For example, sub-item 129 opens the preview in mode 1.
    CProfilePreview(Host().Files(), Host().State().Settings, row, subItem - FirstPreviewMode).DoModal(Owner());
}

void CManageProfile::CopyProfile(std::uint32_t row)
{
    if (!RoomForAnotherProfile()) return;
    // The copy's index comes back from q72::CopyProfile and becomes the current profile.
    MakeCurrent(q72::CopyProfile(Host().State().Settings.Directory, row));
}

void CManageProfile::LinkProgram(std::uint32_t row)
{
    ui::FileDialog dialog;
    if (const auto file = dialog.Run(Owner(), ProgramOptions())) {
        ProfileDirectory& directory = Host().State().Settings.Directory;
        // Only the file name is kept, without its folder: /a/b/game.exe links "game.exe". A
        // program already linked elsewhere brings up CwarnDlg5 unless the Display value is 0.
        const std::u16string program = Utf8ToUtf16(file->filename().string());
        if (!ProgramLinked(directory, program))
            WriteTextField(directory.Entries[row].ProgramPath, program);
        else if (ReadSettingsDword(RegistryValues::Display, 1) != 0)
            CwarnDlg5(Host().Files()).DoModal(Owner());
    }
    // This runs even when the dialog was cancelled, so the settings are saved anyway.
    FinishProfileChange();
}

void CManageProfile::ClearProgram(std::uint32_t row)
{
    auto& program = Host().State().Settings.Directory.Entries[row].ProgramPath;
    // The whole field is zeroed, not just its first character.
    std::fill(std::begin(program), std::end(program), u'\0');
    FinishProfileChange();
}

void CManageProfile::SetLock(std::uint32_t row, bool locked)
{
    // A lock request that SetProfileLock refuses saves nothing.
    if (!SetProfileLock(Host().State().Settings.Directory, row, locked)) return;
    FinishProfileChange();
}

void CManageProfile::ResetProfile(std::uint32_t row)
{
    CwarnDlg4 question(Host().Files());
    question.SetMessageText(Host().Files().LoadText(TextSection, u"warn_5"));
    if (question.DoModal(Owner()) == WarnDialog::ResultCancel) return;
    q72::ResetProfile(Host().State().Settings, row);
    FinishProfileChange();
}

void CManageProfile::FinishProfileChange()
{
    // The row acted on is the current profile's (a right click made it current before
    // the menu opened), so the refresh selects it again.
    Save();
    RefreshControls(RebuildList::Yes);
    TellDeviceHost(0);
}

// ---------------------------------------------------------------- renaming in place

void CManageProfile::NameEditBegins(ui::WParam row)
{
    // Rows past the last profile start no save.
    if (row >= ProfileCount()) return;
    // The edit itself stores the directory without the undo copy: this save keeps the
    // name it had, so that the rename can be undone.
    Save();
    controls_.Undo.Enable(true);
}

void CManageProfile::NameEdited(ui::WParam row)
{
    if (row >= ProfileCount()) return;
    const auto index = static_cast<std::uint32_t>(row);
    SharedSettings& settings = Host().State().Settings;
    ProfileEntry& entry = settings.Directory.Entries[index];
    // The edited text is read back from column 1 of the list.
    const std::u16string name = controls_.List.ItemText(static_cast<int>(index), 1);
    if (ProfileNameTaken(settings.Directory, index, name)) {
        // A taken name restores the old text in the cell, so the list does not show the rejected
        // one.
        controls_.List.SetCellText(static_cast<int>(index), 1, ReadTextField(entry.ProfileName));
        ShowNotice(u"warn_6");
    } else {
        WriteTextField(entry.ProfileName, name);
        if (auto key = platform::OpenKey(SettingsKey))
            key->SetBinary(RegistryValues::Config, BytesOf(settings.Directory));
        // The device host is told only when the renamed profile is the current one.
        if (index == settings.CurrentProfile) TellDeviceHost(1);
    }
    RefreshControls(RebuildList::Yes);
}

}  // namespace q72
