#pragma once

#include "common/KeyRecord.h"
#include "common/Utf16.h"

#include <cstddef>
#include <cstdint>

namespace q72 {

// The backlight of one mode. Colour is 0x00BBGGRR.
struct ModeLighting {
    std::int32_t color;
    std::int32_t PWM;
    std::int32_t Idle;
    std::int32_t LightFX;
    std::int32_t LedMode;
    std::int32_t PulseSpeed;
};
static_assert(sizeof(ModeLighting) == 24);
static_assert(offsetof(ModeLighting, color) == 0);
static_assert(offsetof(ModeLighting, PWM) == 4);
static_assert(offsetof(ModeLighting, Idle) == 8);
static_assert(offsetof(ModeLighting, LightFX) == 12);
static_assert(offsetof(ModeLighting, LedMode) == 16);
static_assert(offsetof(ModeLighting, PulseSpeed) == 20);

// Lighting of a new profile: red, no effect, middle speed.
constexpr ModeLighting DefaultModeLighting()
{
    return ModeLighting{255, 0, 0, 0, 0, 6};
}

struct ProfileEntry {
    TextField ProfileName;
    TextField ValueName;    // the value under the settings key that holds the profile's image
    TextField ProgramPath;  // executable file name that brings this profile to the front
    std::uint32_t Locked;
    q72::ModeLighting ModeLighting[ModeCount];
};
static_assert(sizeof(ProfileEntry) == 1636);
static_assert(offsetof(ProfileEntry, ProfileName) == 0);
static_assert(offsetof(ProfileEntry, ValueName) == 520);
static_assert(offsetof(ProfileEntry, ProgramPath) == 1040);
static_assert(offsetof(ProfileEntry, Locked) == 1560);
static_assert(offsetof(ProfileEntry, ModeLighting) == 1564);

inline constexpr std::size_t ProfileEntryCapacity = 100;

struct ProfileDirectory {
    std::uint32_t HardwarePlayback;
    std::uint32_t OsdEnabled;
    std::uint32_t ProfileCount;  // entries at and above it are ignored
    ProfileEntry Entries[ProfileEntryCapacity];
};
static_assert(sizeof(ProfileDirectory) == 163612);
static_assert(offsetof(ProfileDirectory, HardwarePlayback) == 0);
static_assert(offsetof(ProfileDirectory, OsdEnabled) == 4);
static_assert(offsetof(ProfileDirectory, ProfileCount) == 8);
static_assert(offsetof(ProfileDirectory, Entries) == 12);
static_assert(offsetof(ProfileDirectory, Entries[99]) + sizeof(ProfileEntry) == 163612);

}  // namespace q72
