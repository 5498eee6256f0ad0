#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace q72 {

// The one reading of a number on the command lines of the tools: decimal, or
// hex after "0x"; the whole text must be the number, and it must not exceed
// `maximum`.
std::optional<std::uint64_t> ParseUnsignedNumber(std::string_view text,
                                                 std::uint64_t maximum = std::numeric_limits<std::uint64_t>::max());

// The same with an optional leading minus sign.
std::optional<std::int64_t> ParseSignedNumber(std::string_view text);

}  // namespace q72
