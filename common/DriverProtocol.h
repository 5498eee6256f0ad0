#pragma once
// What the device host and the keyboard's filter driver agree on: the device
// path, the I/O control codes with their buffer sizes, the device command
// numbers and states, the event codes, the key table and the blocks kept in
// the keyboard's memory. The simulator and the device host both build on this
// header, so a change here changes both sides at once.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace q72 {

inline constexpr char DriverDevicePath[] = "\\\\.\\VORTANKB";

// I/O control codes of the filter driver. All requests are synchronous.
enum class IoControl : uint32_t {
    RegisterEventSemaphore = 0x222400,
    ReleaseDevice = 0x222404,
    GetKeyEvent = 0x222408,
    SetSessionBlock = 0x22240C,
    DeviceWrite = 0x222414,
    DeviceRead = 0x222418,
    SetKeyTable = 0x222424,
    QueryPresence = 0x222428,
};

inline constexpr size_t DeviceCommandSize = 8204;
inline constexpr size_t KeyTableSize = 588;
inline constexpr size_t SessionBlockSize = 52;

struct IoControlSizes {
    size_t input;
    size_t output;
};

// The buffer sizes of each request; the driver refuses a request of another size.
constexpr std::optional<IoControlSizes> SizesOf(IoControl code)
{
    switch (code) {
    case IoControl::RegisterEventSemaphore: return IoControlSizes{4, 0};
    case IoControl::ReleaseDevice: return IoControlSizes{0, 0};
    case IoControl::GetKeyEvent: return IoControlSizes{4, 4};
    case IoControl::SetSessionBlock: return IoControlSizes{SessionBlockSize, 0};
    case IoControl::DeviceWrite: return IoControlSizes{DeviceCommandSize, 0};
    case IoControl::DeviceRead: return IoControlSizes{DeviceCommandSize, DeviceCommandSize};
    case IoControl::SetKeyTable: return IoControlSizes{KeyTableSize, 0};
    case IoControl::QueryPresence: return IoControlSizes{0, 4};
    }
    return std::nullopt;
}

// Device command numbers (byte 0 of a DeviceCommand).
enum class DeviceCommandNumber : uint8_t {
    SetDeviceState = 2,
    ReadBrightness = 4,
    ReadStatus = 5,
    ForwardValue = 10,
    StoreKeyDirectory = 16,
    StoreMacroData = 18,
    SetMode = 20,
    StoreLoopDirectory = 22,
    SetBrightness = 48,
    SetEffectMode = 49,
    SetEffectSpeed = 50,
    SetColour = 51,
    SetTransition = 52,
    StartEffect = 53,
    StopEffect = 54,
    SetPwm = 56,
};

// Operating states of command 2.
enum class DeviceState : uint8_t {
    HardwarePlayback = 0x01,
    RecordingStarts = 0x20,
    HostPlayback = 0x30,
    RecordingEnds = 0x40,
};

// Reply layout of the two read commands.
inline constexpr size_t BrightnessReplyLength = 8;
inline constexpr size_t BrightnessAndScaleReplyLength = 10;
inline constexpr size_t BrightnessReplyByte = 1;
inline constexpr size_t ColourScaleReplyByte = 8;
inline constexpr size_t StatusReplyLength = 2;
inline constexpr size_t StatusReplyByte = 0;
inline constexpr size_t ReadyReplyByte = 1;

inline constexpr size_t GKeyCount = 18;
inline constexpr int ModeCount = 3;

// Event codes delivered by GetKeyEvent.
inline constexpr std::array<uint8_t, GKeyCount> GKeyEventCodes = {0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8,
                                                                  0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xE8, 0xE9};
inline constexpr uint32_t KeyReleasedBit = 0x80000000u;
inline constexpr uint32_t ModeKeyEventBase = 0xF0;  // + mode 1..3
inline constexpr uint32_t RecordStartEvent = 0xF6;
inline constexpr uint32_t RecordEndEvent = 0xF7;
inline constexpr uint32_t BrightnessKeyEventBase = 0xFA;  // + level 0..3
inline constexpr uint32_t DeviceRemovedEvent = 0xFFFD;
inline constexpr uint32_t DevicePresentEvent = 0xFFFE;

// G-key index 0..17 of a pressed or released G-key's event code.
constexpr std::optional<size_t> GKeyIndexOfEvent(uint32_t code)
{
    const uint32_t pressed = code & ~KeyReleasedBit;
    for (size_t k = 0; k < GKeyCount; ++k) {
        if (GKeyEventCodes[k] == pressed) return k;
    }
    return std::nullopt;
}

// The key table tells the driver which key codes to report: a header, then
// (enable, code) pairs ending with the pair (1, 0x00).
inline constexpr size_t KeyTablePairsOffset = 8;
inline constexpr uint32_t KeyTableHeaderWord = 8;  // bytes 4..7, little-endian
inline constexpr std::array<uint8_t, 28> KeyTableCodes = {0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9,
                                                          0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xE8, 0xE9, 0xF1, 0xF2,
                                                          0xF3, 0xF6, 0xF7, 0xFA, 0xFB, 0xFC, 0xFD, 0x00};
inline constexpr size_t KeyTableMaximumPairs = (KeyTableSize - KeyTablePairsOffset) / 2;

// The key table the device host sends.
constexpr std::array<uint8_t, KeyTableSize> BuildKeyTable()
{
    std::array<uint8_t, KeyTableSize> table{};
    table[0] = 1;
    table[4] = static_cast<uint8_t>(KeyTableHeaderWord);
    for (size_t i = 0; i < KeyTableCodes.size(); ++i) {
        table[KeyTablePairsOffset + 2 * i] = 1;
        table[KeyTablePairsOffset + 2 * i + 1] = KeyTableCodes[i];
    }
    return table;
}

// Blocks of the keyboard's memory. Numbers inside them are big-endian.
namespace MemoryBlocks {
inline constexpr size_t KeyDirectorySize = 95;
inline constexpr size_t KeyDirectoryEntriesOffset = 5;
inline constexpr size_t KeyDirectoryEntrySize = 5;
inline constexpr size_t LoopDirectorySize = 37;
inline constexpr uint8_t KindNothing = 0x00;
inline constexpr uint8_t KindSingleKey = 0x10;
inline constexpr uint8_t KindMacro = 0x20;
inline constexpr size_t OperationSize = 3;
inline constexpr uint8_t OperationKey = 0x84;
inline constexpr uint8_t OperationEnd = 0x86;
inline constexpr uint8_t OperationDelay = 0x87;
inline constexpr uint8_t LoopNone = 0;
inline constexpr uint8_t LoopCount = 1;
inline constexpr uint8_t LoopWhileHeld = 2;
inline constexpr uint8_t LoopUntilNextPress = 3;
}  // namespace MemoryBlocks

// The keyboard's USB identity, as the HID device list shows it.
inline constexpr uint16_t KeyboardVendorId = 0x4D1A;
inline constexpr uint16_t KeyboardProductId = 0x0C2D;
inline constexpr uint16_t DefaultKeyboardVersion = 0x0105;
inline constexpr char KeyboardHidPathMarker[] = "vid_4d1a&pid_0c2d";

}  // namespace q72
