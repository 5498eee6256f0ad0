#pragma once

#include "common/KeyRecord.h"
#include "platform/Messages.h"
#include "platform/ui/Geometry.h"
#include "settings/frame/DataFiles.h"
#include "settings/frame/PlugInState.h"

#include <cstdint>

namespace q72 {

// Posted by the advanced pane to its page (the pane's parent window): wparam the
// assignment code, lparam 0. The code is a basic-function code (0xC1..0xC8,
// 0xD0..0xD4), SingleKeyRequest or LaunchProgramRequest.
inline constexpr platform::MessageId AssignmentRequestMessage = 1035;
inline constexpr std::int32_t LaunchProgramRequest = 49;
inline constexpr std::int32_t SingleKeyRequest = 50;

// Posted by the delay pane's add-delay button to its page: wparam the delay in
// milliseconds (1..65535), lparam 0.
inline constexpr platform::MessageId AddDelayMessage = 1036;

// Where the option panes lie in the Assign-keys page; each is as large as its
// normal picture.
inline constexpr ui::Point OptionPanePosition{485, 216};

// What the option panes need from the Assign-keys page that owns them. The page
// is also the panes' parent window, which receives their messages.
class OptionPaneOwner {
public:
    virtual PlugInState& State() = 0;
    virtual DataFiles& Files() = 0;
    // Saves the settings, makes the change undoable, refreshes the page (which
    // shows the record in the panes again) and tells the device host to reload.
    // The panes do not call it while a recording is under way: the recording
    // saves their changes with its events.
    virtual void ApplyChange() = 0;

    // The record of the selected key in the current mode; null while no key is
    // selected (a recording without a target yet) or the mode is out of range.
    KeyRecord* SelectedRecord();

protected:
    ~OptionPaneOwner() = default;
};

}  // namespace q72
