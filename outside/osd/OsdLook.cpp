/*
 * Decides how the on-screen display frames a notice. A dark or a light plate is picked by
 * luminance contrast against the text colour, the face "System" or none becomes the skin's face,
 * and padding spaces are trimmed from the text.
 */
#include "outside/osd/OsdLook.h"

#include <algorithm>
#include <cmath>

namespace q72 {

namespace {

constexpr OsdLook DarkLook{ui::Colour::Rgb(16, 19, 23), ui::Colour::Rgb(61, 70, 82)};
constexpr OsdLook LightLook{ui::Colour::Rgb(247, 248, 250), ui::Colour::Rgb(190, 196, 204)};
constexpr std::u16string_view SkinFace = u"Arial";

double Linear(std::uint8_t channel)
{
    const double c = channel / 255.0;
    // The sRGB linearisation: channel 128 gives c ≈ 0.502 and a linear value of about 0.216.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(ui::Colour c)
{
    return 0.2126 * Linear(c.red) + 0.7152 * Linear(c.green) + 0.0722 * Linear(c.blue);
}

}  // namespace

double ContrastRatio(ui::Colour a, ui::Colour b)
{
    const double first = Luminance(a);
    const double second = Luminance(b);
    // Each luminance gets 0.05 added and the larger is divided by the smaller, so argument order
    // does not matter; white against black gives 1.05 / 0.05 = 21.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

OsdLook LookFor(ui::Colour text)
{
    // On equal contrast the dark plate wins.
    return ContrastRatio(text, DarkLook.plate) >= ContrastRatio(text, LightLook.plate) ? DarkLook : LightLook;
}

std::u16string FaceFor(std::u16string_view noticeFace)
{
    if (noticeFace.empty() || noticeFace == u"System") return std::u16string(SkinFace);
    return std::u16string(noticeFace);
}

std::u16string_view TrimmedText(std::u16string_view text)
{
    const auto first = text.find_first_not_of(u' ');
    // Only the space character is trimmed, not tabs. An empty or all-space text gives an empty
    // view.
    if (first == std::u16string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

}  // namespace q72
