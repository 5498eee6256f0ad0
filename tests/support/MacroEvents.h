#pragma once
// Macro events as tests write them.

#include "common/MacroEvent.h"

#include <cstdint>

namespace q72::test {

inline MacroEvent Down(std::uint8_t vk)
{
    return {vk, 0, 1};
}
inline MacroEvent Up(std::uint8_t vk)
{
    return {vk, 0, 0};
}
inline MacroEvent Delay(std::uint16_t ms)
{
    return {0xFF, 0, ms};
}
inline MacroEvent Basic(std::uint8_t code)
{
    return {code, 0, 0};
}

}  // namespace q72::test
