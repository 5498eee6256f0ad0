#pragma once

#include "common/SharedSettings.h"

namespace q72 {

// The settings every page of the plug-in reads and writes, kept once per loaded
// plug-in: the in-memory copies of the shared settings (the profile directory,
// the active profile and mode and the active profile's image) and the pages'
// common flags. Only the user-interface thread touches it.
struct PlugInState {
    SharedSettings Settings;
    bool DeviceConnected = false;  // the keyboard is present, as the device host last said
    bool RecordingActive = false;  // the Assign-keys page records a macro
    bool UndoAvailable = false;    // a saved change can be taken back with UndoLastSave
    // The Assign-keys page's selected G-key (0..17, −1 for none while a recording
    // has no target yet) and the key a recording's end selects again.
    int CurrentKeyIndex = 0;
    int RestoreKeyIndex = 0;
};

}  // namespace q72
