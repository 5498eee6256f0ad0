#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace q72 {

// The code of a named character reference, matched without regard to case.
std::optional<char16_t> LookUpHtmlEntity(std::u16string_view name);

}  // namespace q72
