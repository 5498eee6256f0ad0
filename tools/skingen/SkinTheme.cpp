/*
 * Maps a colour word from a description to a Colour: the fixed names are tried first, then six hex
 * digits, and anything else gives the caller's fallback.
 */
#include "tools/skingen/SkinTheme.h"

#include <map>

namespace q72::skingen::theme {

Colour Named(const std::string& name, Colour fallback)
{
    static const std::map<std::string, Colour> named = {
        {"text", Text},
        {"dim", TextDim},
        {"faint", TextFaint},
        {"accent", Accent},
        {"red", Colour::Rgb(236, 96, 90)},
        {"green", Colour::Rgb(96, 214, 120)},
        {"blue", Colour::Rgb(90, 140, 250)},
    };
    if (auto found = named.find(name); found != named.end()) return found->second;
    // Exactly six hex digits in either case: "4CBCED" gives 0x4CBCED, split into 76, 188 and 237;
    // "#4CBCED" has seven characters and returns the fallback.
    if (name.size() != 6) return fallback;
    unsigned value = 0;
    for (char c : name) {
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0) return fallback;
        value = value * 16 + digit;
    }
    return Colour::Rgb(std::uint8_t(value >> 16), std::uint8_t(value >> 8), std::uint8_t(value));
}

}  // namespace q72::skingen::theme
