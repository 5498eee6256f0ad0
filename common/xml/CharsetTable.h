#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace q72 {

// Charset names and aliases as XML and HTML files declare them, mapped to the
// Windows code page numbers that the system's files are written in.
class CharsetTable {
public:
    static constexpr uint32_t Utf8 = 65001;
    static constexpr uint32_t Utf16LE = 1200;
    static constexpr uint32_t Utf16BE = 1201;

    // Looked up without regard to ASCII case.
    static std::optional<uint32_t> CodePageFor(std::u16string_view name);
    // The converter name for iconv, or empty for a code page it has no name for.
    static std::string ConverterName(uint32_t codePage);
};

}  // namespace q72
