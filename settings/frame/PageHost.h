#pragma once

#include "settings/frame/DataFiles.h"
#include "settings/frame/PlugInState.h"

#include <cstdint>

namespace q72 {

// The pages of the plug-in, numbered as the host application asks for them.
enum class PageKind : std::int32_t { AssignKeys = 0, ManageProfile = 1, Backlight = 2 };
inline constexpr int PageKindCount = 3;

// What a page asks of the page host that created it.
class PageHost {
public:
    virtual PlugInState& State() = 0;
    virtual DataFiles& Files() = 0;

    // Hides every page and shows the one of that kind, creating it on first use.
    virtual void ShowPage(std::int32_t kind) = 0;
    // Reloads the shared settings from the registry (the first run creates them).
    virtual void LoadSettings() = 0;
    // Keeps the stored state as the one-step undo, then writes the in-memory
    // settings. A recording under way is stopped first. False when the
    // settings key does not open or a write failed.
    virtual bool SaveSettings() = 0;
    // Takes the in-memory settings back to the undo values (without saving
    // them); answers the UndoChange bits.
    virtual std::uint32_t UndoLastSave() = 0;
    // Replaces the image with the stored image of the current profile, or a
    // zero image when it cannot be read.
    virtual void LoadProfileImage() = 0;
    // Switches the key-hook library's reports (message 1034 to the page host) on or off.
    virtual void SetHookStatus(bool on) = 0;

protected:
    ~PageHost() = default;
};

}  // namespace q72
