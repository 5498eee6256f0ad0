#pragma once

#include "common/KeyRecord.h"
#include "settings/controls/CBitmapBtn.h"
#include "settings/frame/DataFiles.h"
#include "settings/frame/SkinPictures.h"

#include <array>
#include <cstddef>

namespace q72 {

// Control ids of the Assign-keys page.
namespace assign_control {
inline constexpr int FirstGKey = 2001;     // GKEY_1..GKEY_18
inline constexpr int FirstMode = 2021;     // M1..M3
inline constexpr int FirstPaneTab = 2031;  // PLAYBACK, DELAY, ADVANCED
inline constexpr int Record = 2041;
inline constexpr int Ok = 2042;
inline constexpr int Undo = 2043;
inline constexpr int HardwarePlayback = 2044;
inline constexpr int Profile = 2045;
inline constexpr int MacroName = 2046;
inline constexpr int CurrentKey = 2047;
inline constexpr int PreviousDevice = 2048;
inline constexpr int NextDevice = 2049;
inline constexpr int LightUp = 2050;
inline constexpr int LightDown = 2051;
inline constexpr int LightPercent = 2052;
}  // namespace assign_control

// The option panes in the order of their tabs.
enum class OptionPaneKind { Playback = 0, Delay = 1, Advanced = 2 };

// Every control of the Assign-keys page, placed by the skin's section ASSIGNKEYS
// and cut from the page's pictures ("Assign Keys": normal, over, down, disable and
// setted, the look of an assigned G-key).
struct AssignKeysControls {
    std::array<CBitmapBtn, KeyCount> GKeys;
    std::array<CBitmapBtn, 3> Modes;
    CBitmapBtn Record;
    std::array<CBitmapBtn, 3> PaneTabs;
    CBitmapBtn Ok;
    CBitmapBtn Undo;
    CBitmapBtn HardwarePlayback;
    CBitmapBtn Profile;
    CBitmapBtn MacroName;
    CBitmapBtn CurrentKey;
    CBitmapBtn PreviousDevice;
    CBitmapBtn NextDevice;
    CBitmapBtn LightUp;
    CBitmapBtn LightDown;
    CBitmapBtn LightPercent;

    // The longest name the name field takes.
    static constexpr std::size_t MacroNameLimit = 40;

    // Creates them all on the page in the order they stack, every G-key with its
    // unassigned look.
    void Build(ui::Widget& page, DataFiles& files, const SkinStatePictures& pictures);

    // An assigned G-key shows the setted picture while it is neither pressed nor
    // disabled, so that assigned keys stand out; redraws only when that changes.
    void ShowAssigned(std::size_t key, bool assigned);

private:
    const SkinStatePictures* pictures_ = nullptr;
    std::array<SkinEntry, KeyCount> keyAreas_{};
    std::array<bool, KeyCount> assigned_{};
};

}  // namespace q72
