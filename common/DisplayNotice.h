#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace q72 {

inline constexpr std::size_t DisplayNoticeTextUnits = 256;

// The data of the copy-data message that asks the on-screen display program to show
// a notice. The numeric fields are fixed; what they mean is the display program's
// business.
struct DisplayNotice {
    char16_t Text[DisplayNoticeTextUnits];
    std::uint32_t Flags;
    std::uint32_t ShowTime;
    std::uint32_t Position;
    std::uint32_t TextColour;
    std::uint32_t FontSize;
    char16_t FontFace[DisplayNoticeTextUnits];
};
static_assert(sizeof(DisplayNotice) == 1044);
static_assert(offsetof(DisplayNotice, Text) == 0);
static_assert(offsetof(DisplayNotice, Flags) == 512);
static_assert(offsetof(DisplayNotice, ShowTime) == 516);
static_assert(offsetof(DisplayNotice, Position) == 520);
static_assert(offsetof(DisplayNotice, TextColour) == 524);
static_assert(offsetof(DisplayNotice, FontSize) == 528);
static_assert(offsetof(DisplayNotice, FontFace) == 532);

inline constexpr std::uint32_t DisplayNoticeCopyDataId = 0;

// A notice with the given text (cut to 255 units) and the fixed display settings.
DisplayNotice MakeDisplayNotice(std::u16string_view text);

}  // namespace q72
