#pragma once

#include "settings/controls/CBitmapBtn.h"
#include "settings/controls/CColorBtn.h"
#include "settings/controls/CPngHSliderBar.h"
#include "settings/frame/DataFiles.h"
#include "settings/frame/SkinPictures.h"

#include <array>

namespace q72 {

// Control ids of the Backlight page. The sliders keep the numbers they tell the
// page with (NotifyValue's second parameter).
namespace backlight_control {
inline constexpr int RedSlider = 1001;
inline constexpr int GreenSlider = 1002;
inline constexpr int BlueSlider = 1003;
inline constexpr int BrightSlider = 1004;
inline constexpr int CycleSlider = 1005;
inline constexpr int FirstMode = 1101;               // M1..M3
inline constexpr int FirstSwatch = 1111;             // COLOR_1..COLOR_8
inline constexpr int FirstBrightnessSegment = 1121;  // BR_1..BR_3
inline constexpr int FirstSpeedSegment = 1131;       // CY_1..CY_10
inline constexpr int Ok = 1141;
inline constexpr int Undo = 1142;
inline constexpr int TrueColour = 1143;
inline constexpr int Brightest = 1144;
inline constexpr int LightFx = 1145;
inline constexpr int Idle = 1146;
inline constexpr int Pulse = 1147;
inline constexpr int Cycle = 1148;
inline constexpr int HardwarePlayback = 1149;
inline constexpr int PreviousDevice = 1150;
inline constexpr int NextDevice = 1151;
inline constexpr int Preview = 1152;
inline constexpr int Label = 1160;  // the labels tell nothing
}  // namespace backlight_control

// Every control of the Backlight page, placed by the skin's section BACKLIGHT
// (the device buttons by ASSIGNKEYS) and cut from the page's pictures.
struct BacklightControls {
    std::array<CBitmapBtn, 3> Modes;
    std::array<CBitmapBtn, 8> Swatches;
    CBitmapBtn Ok;
    CBitmapBtn Undo;
    CBitmapBtn TrueColour;
    CBitmapBtn Brightest;
    CBitmapBtn LightFx;
    CBitmapBtn LightFxText;
    CBitmapBtn Idle;
    CBitmapBtn IdleText;
    CBitmapBtn Pulse;
    CBitmapBtn PulseText;
    CBitmapBtn Cycle;
    CBitmapBtn CycleText;
    CPngHSliderBar Bright;
    CPngHSliderBar Speed;
    CPngHSliderBar Red;
    CPngHSliderBar Green;
    CPngHSliderBar Blue;
    CBitmapBtn RedValue;
    CBitmapBtn GreenValue;
    CBitmapBtn BlueValue;
    std::array<CBitmapBtn, 3> BrightnessSegments;
    std::array<CBitmapBtn, 10> SpeedSegments;
    CBitmapBtn HardwarePlayback;
    CBitmapBtn PreviousDevice;
    CBitmapBtn NextDevice;
    CColorBtn Preview;

    // Creates them all on the page in the order they stack. `pictures` are the
    // page's normal, over, down and disable pictures.
    void Build(ui::Widget& page, DataFiles& files, const SkinStatePictures& pictures);

    // The three colour sliders in red, green, blue order, with their number fields.
    std::array<CPngHSliderBar*, 3> ColourSliders() { return {&Red, &Green, &Blue}; }
    std::array<CBitmapBtn*, 3> ColourValues() { return {&RedValue, &GreenValue, &BlueValue}; }
    // The labels beside the effect switches, which follow their switch's enabling.
    std::array<CBitmapBtn*, 3> EffectChoices() { return {&Idle, &Pulse, &Cycle}; }
    std::array<CBitmapBtn*, 3> EffectChoiceLabels() { return {&IdleText, &PulseText, &CycleText}; }
};

}  // namespace q72
