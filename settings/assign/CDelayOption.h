#pragma once

#include "settings/assign/OptionPane.h"

#include <cstdint>

namespace q72 {

// The delay pane of the Assign-keys page: which delays a recording puts between
// events (none ticked: the recorded ones; no delays; the fixed DefaultDelayTime;
// random ones up to RandomDelayTime) and the add-delay button that inserts a delay
// of InsertDelayTime into the recording under way (AddDelayMessage to the page).
//
// Every change is written into the selected record at once and ends with the
// owner's ApplyChange, except while a recording is under way.
class CDelayOption : public OptionPane {
public:
    explicit CDelayOption(OptionPaneOwner& owner);

    // Shows the record's DelayType, DefaultDelayTime, RandomDelayTime and
    // InsertDelayTime. A DelayType above 3 leaves the toggles as they are.
    void ShowRecord(const KeyRecord& record);
    // Takes in an open in-place edit of the pane's fields and closes it.
    void CommitEdits();
    bool IsEditing() const;
    // The add-delay button works only while a recording has a target key.
    void EnableAddDelay(bool enabled);

    // The delay the add-delay button inserts.
    std::uint16_t InsertDelay() const { return insertDelay_; }

protected:
    void CreateControls() override;
    void OnNotify(const ui::Notification& notification) override;
    void OnFieldEntered(std::u16string_view element, std::u16string_view text) override;
    void OnSurfacePressed() override { CommitEdits(); }

private:
    void ShowDelayType(std::uint8_t type);
    void ToggleDelayType(std::u16string_view element, bool pressed);
    void ShowInsertDelay(std::uint16_t milliseconds);

    std::uint16_t insertDelay_ = 0;
};

}  // namespace q72
