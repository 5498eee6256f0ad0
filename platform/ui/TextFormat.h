#pragma once

#include <cstdint>

namespace q72::ui {

// Layout flags of a text drawing call, with the values of the system's DT_ flags so
// that code written against them reads the same.
enum class TextFormat : std::uint32_t {
    Left = 0x0,
    Top = 0x0,
    Centre = 0x1,
    Right = 0x2,
    VerticalCentre = 0x4,
    Bottom = 0x8,
    WordBreak = 0x10,
    SingleLine = 0x20,
    NoClip = 0x100,
    NoPrefix = 0x800,
    EndEllipsis = 0x8000,
};

constexpr TextFormat operator|(TextFormat a, TextFormat b)
{
    return static_cast<TextFormat>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool Has(TextFormat set, TextFormat flag)
{
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flag)) != 0;
}

}  // namespace q72::ui
