#pragma once

#include "platform/RegistryStore.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace q72 {

// How q72reg writes and reads value data as text.

// "REG_SZ", "REG_BINARY", "REG_DWORD".
std::string_view TypeName(platform::RegistryType type);

// One line for a listing: DWORDs in decimal and hex, strings as text, binaries as
// hex with long ones cut short.
std::string DescribeData(const platform::RegistryValue& value);

// A REG_SZ value's text, when the bytes are exactly UTF-16LE text with one
// terminator at the end and nothing that would not convert back the same.
std::optional<std::u16string> PlainString(std::span<const std::uint8_t> data);

// "42", "0x2A": the whole text must be a number that fits 32 bits.
std::optional<std::uint32_t> ParseDword(std::string_view text);
// Hex digit pairs, optionally separated by spaces, commas or colons.
std::optional<std::vector<std::uint8_t>> ParseHex(std::string_view text);

}  // namespace q72
