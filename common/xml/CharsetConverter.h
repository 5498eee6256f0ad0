#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace q72 {

// Converts between UTF-16 and a named charset through iconv. Malformed input
// never stops a conversion: it becomes U+FFFD on the way in and "?" on the way
// out, the way the system's own conversions treat it.
class CharsetConverter {
public:
    static bool Knows(const std::string& charset);

    // Nothing when iconv has no converter of that name.
    static std::optional<std::u16string> ToUtf16(std::span<const uint8_t> bytes, const std::string& charset);

    struct Encoded {
        std::string bytes;
        bool lossy = false;  // some character had no equivalent
    };
    static std::optional<Encoded> FromUtf16(std::u16string_view text, const std::string& charset);
};

}  // namespace q72
