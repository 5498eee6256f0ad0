#pragma once

#include "platform/ui/Timer.h"
#include "settings/controls/CBmpMenu.h"
#include "settings/device/CSwitchDevice.h"
#include "settings/frame/SettingsPage.h"
#include "settings/profiles/ManageProfileControls.h"

#include <chrono>
#include <cstdint>
#include <memory>

namespace q72 {

// The Manage-profile page: every profile in a list (lock box, name, linked program)
// with the current one selected and the one last stored in the keyboard marked. Its
// buttons make, delete, import and export profiles, store the selected one in the
// keyboard and switch hardware playback, the on-screen display and the tray icon; a
// right click on a row opens the profile menu (rename, preview, copy, link or clear a
// program, lock, reset), a double click on a name renames it in place. Every change is
// saved at once through the page host (with its one-step undo) and the device host is
// told to reload: sent, so that it has the new settings before the page goes on.
//
// Besides the page host's calls it takes the messages of SettingsPage.h 1282 and
// 2055, its list's messages (CXListCtrl.h) and its profile menu's choice (1281).
class CManageProfile final : public SettingsPage {
public:
    // The profile menu's commands, in the menu's order, and the preview's modes.
    enum MenuCommand : std::uint16_t {
        RenameCommand = 113,
        PreviewCommand = 114,
        CopyCommand = 115,
        LinkProgramCommand = 116,
        ClearProgramCommand = 117,
        LockCommand = 118,
        ResetCommand = 119,
    };
    static constexpr std::uint16_t FirstPreviewMode = 128;
    // The progress text is cleared this long after a store reached 100 %.
    static constexpr std::chrono::milliseconds ProgressShownFor{5000};

    explicit CManageProfile(PageHost& host);
    ~CManageProfile() override;

    bool CreatePage(ui::Widget& parent, const ui::Rect& place) override;
    void Refresh() override;
    void Leave() override { CloseProfileMenu(); }
    void CommitEdits() override { CloseProfileMenu(); }
    void OnHardwarePlaybackChanged() override;
    void OnStoreProgress(int percent) override;

    ManageProfileControls& Controls() { return controls_; }
    // The open profile menu and the row it was opened for; null when none is open.
    CBmpMenu* ProfileMenu() const { return menu_.get(); }
    int ProfileMenuRow() const { return menuRow_; }
    int LastSavedRow() const { return lastSavedRow_; }
    bool IsProgressTimerRunning() const { return progressTimer_.IsActive(); }

protected:
    void OnEraseBackground(ui::Canvas&) override {}
    void OnPaint(ui::Canvas& canvas) override;
    void OnMouseDown(const ui::MouseEvent& event) override;
    void OnNotify(const ui::Notification& notification) override;
    ui::LResult OnMessage(ui::MessageId id, ui::WParam w, ui::LParam l) override;
    void OnDestroy() override { CloseProfileMenu(); }

private:
    enum class RebuildList { No, Yes };

    void RefreshControls(RebuildList rebuild);
    void FillList();
    void SelectRow(std::uint32_t row);
    void ShowHardwarePlayback();
    bool SaveToDeviceFits();

    std::uint32_t ProfileCount();
    void Save();
    void TellDeviceHost(ui::WParam profileChanged);
    platform::WindowHandle Owner();
    void ShowNotice(std::u16string_view textKey);
    bool RoomForAnotherProfile();
    void MakeCurrent(std::uint32_t index);

    void OnButton(int id);
    void CloseWithOk();
    void UndoLastChange();
    void NewProfile();
    void DeleteProfile();
    void ImportProfile();
    void ExportProfile();
    void SwitchOsd();
    void SwitchTray();
    void SwitchHardwarePlayback();
    void SaveToDevice();

    void SelectByClick(ui::WParam row);
    void SelectByRightClick(ui::WParam row);
    void SelectByIndex(ui::WParam index, ui::LParam notify);
    void DevicePresenceChanged(ui::WParam present, ui::LParam tag);
    void ShowLastSavedRow(std::int32_t row);

    void OpenProfileMenu(std::uint32_t row);
    void CloseProfileMenu();
    void OnMenuCommand(std::uint16_t command, std::uint16_t subItem);
    void RenameProfile(std::uint32_t row);
    void PreviewProfile(std::uint32_t row, std::uint16_t subItem);
    void CopyProfile(std::uint32_t row);
    void LinkProgram(std::uint32_t row);
    void ClearProgram(std::uint32_t row);
    void SetLock(std::uint32_t row, bool locked);
    void ResetProfile(std::uint32_t row);
    // A change of the current profile's entry is done: save, show, tell the device host.
    void FinishProfileChange();

    void NameEditBegins(ui::WParam row);
    void NameEdited(ui::WParam row);

    void ComposeFace();

    ui::Bitmap picture_;  // the page's normal picture
    ui::Bitmap face_;     // the same with the device switcher drawn in
    ManageProfileControls controls_;
    CSwitchDevice switcher_;
    std::unique_ptr<CBmpMenu> menu_;
    int menuRow_ = -1;
    std::int32_t lastSavedRow_ = -1;
    ui::Timer progressTimer_;
};

}  // namespace q72
