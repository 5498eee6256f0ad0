#pragma once

#include <cstddef>
#include <cstdint>

namespace q72 {

inline constexpr std::size_t DeviceCommandDataSize = 8194;

// The buffer of every read and write request to the keyboard's driver. All bytes
// not set by a command are zero.
struct DeviceCommand {
    std::uint8_t Command;
    std::uint8_t Reserved;
    std::uint16_t Value;
    std::uint16_t Index;
    std::uint8_t Data[DeviceCommandDataSize];
    std::uint32_t Length;  // data bytes sent (write) or reply bytes wanted (read)
};
static_assert(sizeof(DeviceCommand) == 8204);
static_assert(offsetof(DeviceCommand, Command) == 0);
static_assert(offsetof(DeviceCommand, Reserved) == 1);
static_assert(offsetof(DeviceCommand, Value) == 2);
static_assert(offsetof(DeviceCommand, Index) == 4);
static_assert(offsetof(DeviceCommand, Data) == 6);
static_assert(offsetof(DeviceCommand, Length) == 8200);

}  // namespace q72
