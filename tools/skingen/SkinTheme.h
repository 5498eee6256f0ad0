#pragma once

#include "platform/ui/Colour.h"

#include <string>

namespace q72::skingen {

// The palette of the whole skin: near-black blue-grey surfaces, light grey text and
// one calm blue accent (the event list's selection colour and its hover text).
namespace theme {
using ui::Colour;
inline constexpr Colour PageTop = Colour::Rgb(26, 30, 36);
inline constexpr Colour PageBottom = Colour::Rgb(16, 19, 23);
inline constexpr Colour Header = Colour::Rgb(21, 25, 30);
inline constexpr Colour Hairline = Colour::Rgb(42, 49, 58);
inline constexpr Colour PanelTop = Colour::Rgb(31, 36, 43);
inline constexpr Colour PanelBottom = Colour::Rgb(25, 29, 35);
inline constexpr Colour PanelBorder = Colour::Rgb(45, 52, 62);
inline constexpr Colour Well = Colour::Rgb(13, 15, 19);
inline constexpr Colour Text = Colour::Rgb(223, 228, 234);
inline constexpr Colour TextDim = Colour::Rgb(139, 149, 161);
inline constexpr Colour TextFaint = Colour::Rgb(83, 92, 103);
inline constexpr Colour TextDisabled = Colour::Rgb(79, 87, 97);
inline constexpr Colour Accent = Colour::Rgb(76, 188, 237);
inline constexpr Colour AccentMid = Colour::Rgb(12, 112, 152);
inline constexpr Colour AccentDeep = Colour::Rgb(0, 81, 114);
inline constexpr Colour ControlTop = Colour::Rgb(44, 51, 60);
inline constexpr Colour ControlBottom = Colour::Rgb(34, 40, 47);
inline constexpr Colour ControlBorder = Colour::Rgb(61, 70, 82);
inline constexpr Colour HoverTop = Colour::Rgb(52, 61, 72);
inline constexpr Colour HoverBottom = Colour::Rgb(41, 48, 57);
inline constexpr Colour DisabledFill = Colour::Rgb(28, 32, 38);
inline constexpr Colour DisabledBorder = Colour::Rgb(38, 43, 50);
inline constexpr Colour Record = Colour::Rgb(224, 82, 74);
inline constexpr Colour Warning = Colour::Rgb(240, 176, 64);

// Colours a description may name ("colour=dim"); anything else is read as RRGGBB hex.
Colour Named(const std::string& name, Colour fallback);

inline constexpr const char16_t* Face = u"Arial";
}  // namespace theme

}  // namespace q72::skingen
