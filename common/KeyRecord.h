#pragma once

#include "common/DriverProtocol.h"
#include "common/MacroEvent.h"
#include "common/Utf16.h"

#include <cstddef>
#include <cstdint>

namespace q72 {

enum class ButtonFunction : std::uint8_t {
    Unassigned = 0x00,
    Macro = 0x30,
    LaunchProgram = 0x31,
    SingleKey = 0x32,
};

enum class LoopType : std::uint8_t {
    PlayOnce = 0,
    PlayCount = 1,
    PlayWhileHeld = 2,
    PlayToggle = 3,
};

enum class DelayType : std::uint8_t {
    RecordedDelay = 0,
    NoDelay = 1,
    DefaultDelay = 2,
    RandomDelay = 3,
};

inline constexpr std::size_t KeyCount = 18;

// What one G-key does in one mode. The enum fields are kept as raw bytes: a stored
// record may hold any value, and values outside the enums simply do nothing.
struct KeyRecord {
    std::uint8_t ButtonID;
    std::uint8_t ButtonFunction;
    MacroEvent MacroInfo[MacroEventCapacity];
    TextField MacroName;
    TextField LaunchPath;
    std::uint8_t LoopType;
    std::uint8_t Padding1;
    std::uint16_t LoopNumber;
    std::uint16_t FixMacroDelay;
    std::uint8_t DelayType;
    std::uint8_t Padding2;
    std::uint16_t InsertDelayTime;
    std::uint16_t DefaultDelayTime;
    std::uint16_t RandomDelayTime;
};
static_assert(sizeof(KeyRecord) == 6496);
static_assert(offsetof(KeyRecord, ButtonID) == 0);
static_assert(offsetof(KeyRecord, ButtonFunction) == 1);
static_assert(offsetof(KeyRecord, MacroInfo) == 2);
static_assert(offsetof(KeyRecord, MacroName) == 5442);
static_assert(offsetof(KeyRecord, LaunchPath) == 5962);
static_assert(offsetof(KeyRecord, LoopType) == 6482);
static_assert(offsetof(KeyRecord, Padding1) == 6483);
static_assert(offsetof(KeyRecord, LoopNumber) == 6484);
static_assert(offsetof(KeyRecord, FixMacroDelay) == 6486);
static_assert(offsetof(KeyRecord, DelayType) == 6488);
static_assert(offsetof(KeyRecord, Padding2) == 6489);
static_assert(offsetof(KeyRecord, InsertDelayTime) == 6490);
static_assert(offsetof(KeyRecord, DefaultDelayTime) == 6492);
static_assert(offsetof(KeyRecord, RandomDelayTime) == 6494);

// Number of events before the first end marker, or the whole capacity when there is none.
std::size_t EventCount(const KeyRecord& record);

// The record of a key that has never been assigned or was cleared.
KeyRecord DefaultKeyRecord(std::uint8_t key);

}  // namespace q72
