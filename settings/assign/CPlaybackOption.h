#pragma once

#include "settings/assign/OptionPane.h"

#include <cstdint>

namespace q72 {

// The playback pane of the Assign-keys page: how the macro repeats (once, a
// number of times, while the key is held, until the key is pressed again), the
// number of runs and the pause after each run.
//
// Every change is written into the selected record at once and ends with the
// owner's ApplyChange, except while a recording is under way.
class CPlaybackOption : public OptionPane {
public:
    explicit CPlaybackOption(OptionPaneOwner& owner);

    // Shows the record's LoopType, LoopNumber and FixMacroDelay. A LoopType above
    // 3 leaves the loop buttons as they are.
    void ShowRecord(const KeyRecord& record);
    // Takes in an open in-place edit of the pane's fields and closes it.
    void CommitEdits();
    bool IsEditing() const;

protected:
    void CreateControls() override;
    void OnNotify(const ui::Notification& notification) override;
    void OnFieldEntered(std::u16string_view element, std::u16string_view text) override;
    void OnSurfacePressed() override { CommitEdits(); }

private:
    void ShowLoopType(std::uint8_t type);
};

}  // namespace q72
