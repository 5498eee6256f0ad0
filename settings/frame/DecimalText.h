#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace q72 {

// One "%d" as the C library reads it, from `at`: white space, a sign, at least
// one digit, up to the first character that is not one. A number out of range
// is held at the nearest 32-bit limit. Advances `at` past the number; false,
// with `value` and `at` untouched, when there is none.
bool ReadDecimal(std::u16string_view text, std::size_t& at, int32_t& value);

// The decimal integer at the start of a text as ReadDecimal reads it; 0 when there is none.
int32_t ReadLeadingInteger(std::u16string_view text);

// "%d".
std::u16string DecimalText(int64_t value);

}  // namespace q72
