#pragma once

#include <cstdint>

namespace q72::ui {

// One 32-bit pixel: blue, green, red, alpha in memory order (0xAARRGGBB as a
// little-endian word), the layout of the system's 32-bit device-independent bitmaps.
using Pixel = std::uint32_t;

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;

    static constexpr Colour Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {r, g, b, 255}; }
    // The system's COLORREF keeps red in the low byte: 0x00BBGGRR.
    static constexpr Colour FromColourRef(std::uint32_t ref)
    {
        return {std::uint8_t(ref & 0xFF), std::uint8_t((ref >> 8) & 0xFF), std::uint8_t((ref >> 16) & 0xFF), 255};
    }
    static constexpr Colour FromPixel(Pixel p)
    {
        return {std::uint8_t((p >> 16) & 0xFF), std::uint8_t((p >> 8) & 0xFF), std::uint8_t(p & 0xFF),
                std::uint8_t(p >> 24)};
    }
    constexpr Pixel ToPixel() const
    {
        return (Pixel(alpha) << 24) | (Pixel(red) << 16) | (Pixel(green) << 8) | Pixel(blue);
    }
    constexpr std::uint32_t ToColourRef() const { return red | (green << 8) | (blue << 16); }

    friend constexpr bool operator==(const Colour&, const Colour&) = default;
};

namespace colours {
inline constexpr Colour Black = Colour::Rgb(0, 0, 0);
inline constexpr Colour White = Colour::Rgb(255, 255, 255);
inline constexpr Colour Transparent = {0, 0, 0, 0};
// Stand-ins for the system colours that the controls use.
inline constexpr Colour WindowText = Colour::Rgb(0, 0, 0);
inline constexpr Colour HighlightText = Colour::Rgb(255, 255, 255);
inline constexpr Colour Highlight = Colour::Rgb(0, 120, 215);
inline constexpr Colour ButtonFace = Colour::Rgb(240, 240, 240);
inline constexpr Colour ButtonShadow = Colour::Rgb(160, 160, 160);
inline constexpr Colour Window = Colour::Rgb(255, 255, 255);
inline constexpr Colour GrayText = Colour::Rgb(109, 109, 109);
}  // namespace colours

}  // namespace q72::ui
