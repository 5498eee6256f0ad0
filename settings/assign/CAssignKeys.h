#pragma once

#include "platform/KeyboardLayout.h"
#include "platform/ui/Timer.h"
#include "settings/assign/AssignKeysControls.h"
#include "settings/assign/CAdvancedOption.h"
#include "settings/assign/CDelayOption.h"
#include "settings/assign/CListBoxEx.h"
#include "settings/assign/CPlaybackOption.h"
#include "settings/assign/MacroList.h"
#include "settings/assign/MacroRecorder.h"
#include "settings/assign/OptionPaneOwner.h"
#include "settings/controls/CBmpMenu.h"
#include "settings/controls/CProfileMenu.h"
#include "settings/controls/CwarnDlg4.h"
#include "settings/controls/PlayingMarker.h"
#include "settings/device/CSwitchDevice.h"
#include "settings/frame/SettingsPage.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace q72 {

// Asks the Assign-keys page to drop every delay of the selected key's macro, in
// memory only: wparam 1 (any other value does nothing), lparam 0.
inline constexpr platform::MessageId RemoveDelaysMessage = 1037;

// The Assign-keys page: for each of the eighteen G-keys in each mode of the current
// profile, what the key does (a macro, a single key, a basic function or a program)
// with its name, its playback and its delays, shown in the option panes and edited
// there, in the key menu and by the assignment requests of the advanced pane. It also
// switches the mode (through the host application, so every page hears of it), the
// keyboard's brightness, hardware playback, the current profile and the shown
// keyboard of the family. Every change is saved at once through the page host (with
// its one-step undo) and the device host is told to reload.
//
// Besides the page host's calls it takes the messages of SettingsPage.h and its own:
// 1035 (an assignment request of the advanced pane), 1281 (a key menu command),
// 1282 (a profile chosen here, or switched by the page host with −1), 1283 (the name
// edit ended with Enter or lost the focus), 1284 (the device-missing warning's OK),
// 2052 (G-, M-, MR- and light keys of the keyboard), 2053 (a key plays), 2054 (stop
// the highlights) and 2055 (the keyboard came or went); for the event list and
// recording 1034 (a key of the hook library), 1036 (a delay to record), 1037 (drop
// the delays) and the list's 13312..13314.
class CAssignKeys final : public SettingsPage, public OptionPaneOwner {
public:
    // How long the keyboard may be absent before the page says so.
    static constexpr std::chrono::milliseconds DeviceMissingDelay{5000};
    // How often the page looks whether the keys shown playing can still be told to stop.
    static constexpr std::chrono::milliseconds PlayingWatchPeriod{1000};
    // Each row of a program's summary holds this many characters.
    static constexpr std::size_t LaunchRowLength = 22;
    // The record button blinks at this pace while recording.
    static constexpr std::chrono::milliseconds RecordBlinkPeriod{500};

    explicit CAssignKeys(PageHost& host);
    ~CAssignKeys() override;

    bool CreatePage(ui::Widget& parent, const ui::Rect& place) override;
    void Refresh() override { RefreshPage(); }
    void Leave() override { CommitPageEdits(); }
    void CommitEdits() override { CommitPageEdits(); }
    void OnHardwarePlaybackChanged() override;
    void OnSettingsReloaded() override { RefreshPage(); }
    void StopRecording() override;
    void OnHookKey(ui::WParam virtualKey, ui::LParam flags) override { RecordKeyMessage(virtualKey, flags); }

    // OptionPaneOwner
    PlugInState& State() override { return Host().State(); }
    DataFiles& Files() override { return Host().Files(); }
    void ApplyChange() override;

    // Selects G-key `key` (0..17) with its pressed look and caption and tells the
    // device host; −1 selects none. Nothing else is redrawn.
    void SelectKey(int key);
    // Makes mode 0..2 current with its button's pressed look; callers refresh.
    void SelectMode(std::uint32_t mode);
    void ShowOptionPane(OptionPaneKind pane);
    // Brings every control in line with the plug-in state and the selected record.
    void RefreshPage();
    // Takes in an open name edit and the panes' open edits; closes the menus.
    void CommitPageEdits();
    enum class LightNotice { None, DeviceAndHostApplication };
    void SetLightLevel(int level, LightNotice notice);
    // Lets the user choose a program for key `key` of the current mode; true when one
    // was chosen and stored.
    bool ChooseLaunchProgram(int key);

    // Recording (AssignKeysRecording.cpp): starts one without a target key; the
    // next key selected is its target.
    void StartRecording();
    // A key message of the hook library; 1 when it was appended to the recording.
    ui::LResult RecordKeyMessage(ui::WParam virtualKey, ui::LParam flags);
    // Goes on with the recording the device host began from the keyboard's record key.
    void AdoptHostRecording();

    AssignKeysControls& Controls() { return controls_; }
    CPlaybackOption& PlaybackPane() { return playback_; }
    CDelayOption& DelayPane() { return delay_; }
    CAdvancedOption& AdvancedPane() { return advanced_; }
    int LightLevel() const { return lightLevel_; }
    // What the event list shows of the selected key: one row per macro event, or a
    // summary of another assignment.
    std::vector<EventRow> EventRows() const;
    CListBoxEx& EventList() { return eventList_; }
    int EventCursor() const { return eventCursor_; }
    // The device-missing warning is on the screen (its Cancel closes it without a word).
    bool IsDeviceMissingShown() const
    {
        return deviceMissing_ && deviceMissing_->IsCreated() && deviceMissing_->IsVisible();
    }
    CwarnDlg4* DeviceMissingWarning() const { return deviceMissing_.get(); }
    CBmpMenu* PopupMenu() const { return popupMenu_.get(); }
    CProfileMenu* ProfileMenu() const { return profileMenu_.get(); }

protected:
    void OnEraseBackground(ui::Canvas&) override {}
    void OnPaint(ui::Canvas& canvas) override;
    void OnMouseDown(const ui::MouseEvent& event) override;
    void OnNotify(const ui::Notification& notification) override;
    ui::LResult OnMessage(ui::MessageId id, ui::WParam w, ui::LParam l) override;

private:
    // The name edit's record and the caption it opened over, until its entry is taken in.
    struct NameEdit {
        std::uint32_t Mode;
        int Key;
        std::u16string OpenedOver;
    };

    KeyRecord* Record(std::uint32_t mode, int key);
    // The event list's rows for the record: its events, or a summary of another assignment.
    std::vector<EventRow> AssignmentRows(const KeyRecord& record);
    void ShowProfileName();
    void ComposeFace();
    void SaveWithUndo();
    void GiveFocusBack();
    platform::WindowHandle DialogOwner();

    // Controls (CAssignKeys.cpp).
    void OnButton(int control);
    void OnKeyButton(int key, int code);
    void ChooseMode(int mode);
    void StepLightLevel(int step);
    void SwitchHardwarePlayback();
    void UndoLastChange();
    void Confirm();
    void BeginNameEdit();
    void TakeNameEntry(std::optional<std::u16string> text);
    void OpenProfileMenu();
    void CloseMenus();

    // Key menu, requests and notifications (AssignKeysRequests.cpp).
    void ShowKeyMenu();
    void OnMenuCommand(std::int32_t command);
    void OnAssignmentRequest(ui::WParam code);
    void AssignSingleKey();
    void AssignBasicFunction(std::uint8_t code);
    void SwitchProfile(ui::WParam index, ui::LParam tag);
    void OnDeviceKey(ui::WParam code);
    void ShowPlaying(ui::WParam key, bool playing);
    void StopAllPlaying();
    void WatchPlaying();
    void DevicePresenceChanged(ui::WParam present, ui::LParam tag);
    void ShowDeviceMissing();
    void DeviceMissingAnswered(ui::WParam answer);

    // Event list and recording (AssignKeysRecording.cpp).
    static CryptoRandom SystemRandom();
    void CreateEventList();
    bool DeviceHostIsRecording();
    void PrepareRecordingTarget(KeyRecord& record);
    void AppendRecordedFunction(std::uint8_t code);
    void AppendRecordedDelay(ui::WParam milliseconds);
    void ShowRecordedStep(const KeyRecord& record, const RecordStep& step, EventNames& names);
    void BlinkRecordButton();
    void RemoveDelayEvents(ui::WParam request);
    void ShowEventMenu(ui::WParam row, ui::LParam kind);
    void OnEventCommand(std::int32_t command);
    void OnDelayEdited(ui::WParam row, ui::LParam milliseconds);
    void OnEventRowDoubleClick();

    SkinStatePictures pictures_;
    ui::Bitmap face_;  // the normal picture with the device switcher drawn in
    AssignKeysControls controls_;
    CPlaybackOption playback_;
    CDelayOption delay_;
    CAdvancedOption advanced_;
    std::unique_ptr<platform::KeyboardLayout> layout_;
    CSwitchDevice switcher_;
    PlayingMarker playingMarker_;
    std::u16string delayWord_;
    std::u16string launchWord_;
    int lightLevel_ = 0;
    int eventCursor_ = 0;
    CListBoxEx eventList_;
    KeyRecord keyClipboard_{};
    std::optional<NameEdit> nameEdit_;
    std::unique_ptr<CBmpMenu> popupMenu_;
    std::unique_ptr<CProfileMenu> profileMenu_;
    std::unique_ptr<CwarnDlg4> deviceMissing_;
    ui::Timer deviceMissingTimer_;
    ui::Timer playingWatch_;
    MacroRecorder recorder_;
    ui::Timer recordBlink_;
    int eventMenuRow_ = -1;  // the row the event menu was opened on
};

}  // namespace q72
