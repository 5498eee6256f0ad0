#pragma once

#include <array>
#include <string_view>

// Where the shared settings live in the registry store: the keys and every value name.
namespace q72 {

inline constexpr std::string_view SettingsKey = "HKCU\\SOFTWARE\\Velmora\\GamingDevice\\Q72";
inline constexpr std::string_view FamilyKey = "HKCU\\SOFTWARE\\Velmora\\GamingDevice";
inline constexpr std::string_view MachineSettingsKey = "HKLM\\SOFTWARE\\Velmora\\GamingDevice\\Q72";
inline constexpr std::string_view MachineFamilyKey = "HKLM\\SOFTWARE\\Velmora\\GamingDevice";

namespace RegistryValues {

// Under SettingsKey.
inline constexpr std::string_view Config = "config";                  // REG_BINARY, ProfileDirectory
inline constexpr std::string_view CurrentProfile = "currentprofile";  // REG_DWORD
inline constexpr std::string_view CurrentMode = "currentmode";        // REG_DWORD, 0..2
inline constexpr std::string_view FirstProfileImage = "1";            // REG_BINARY, ProfileImage of the first profile
inline constexpr std::string_view DevicePlug = "DevicePlug";        // REG_DWORD, also under each family device's subkey
inline constexpr std::string_view Light = "Light";                  // REG_DWORD, 0..3
inline constexpr std::string_view TmpMacroEvent = "tmpmacroevent";  // REG_BINARY, 1360 MacroEvent entries
inline constexpr std::string_view TmpMacroButtonId = "tmpmacrobuttonid";  // REG_DWORD
inline constexpr std::string_view TmpMacroModeId = "tmpmacromodeid";      // REG_DWORD
inline constexpr std::string_view TmpMacroIndex = "tmpmacroindex";        // REG_DWORD
inline constexpr std::string_view PreConfig = "preconfig";      // REG_BINARY, ProfileDirectory before the last save
inline constexpr std::string_view OldProfile = "oldprofile";    // REG_DWORD
inline constexpr std::string_view PreGKeyInfo = "pregkeyinfo";  // REG_BINARY, ProfileImage before the last save
inline constexpr std::string_view LastSaveTo = "LastSaveTo";    // REG_DWORD
inline constexpr std::string_view GKeyPath = "gkeypath";        // REG_SZ
inline constexpr std::string_view ProfilePath = "profilepath";  // REG_SZ
inline constexpr std::string_view WarnDelBtn = "warndelbtn";    // REG_DWORD
inline constexpr std::string_view WarnDelPro = "warndelpro";    // REG_DWORD
inline constexpr std::string_view WarnHwPb = "warnhwpb";        // REG_DWORD
inline constexpr std::string_view Display = "Display";          // REG_DWORD, missing counts as 1

// Every name above that the settings key uses for something other than a profile's
// image. A profile entry may not name one of them: its image would overwrite it.
inline constexpr std::array SettingsValueNames{
    Config,         CurrentProfile, CurrentMode, DevicePlug, Light,       TmpMacroEvent, TmpMacroButtonId,
    TmpMacroModeId, TmpMacroIndex,  PreConfig,   OldProfile, PreGKeyInfo, LastSaveTo,    GKeyPath,
    ProfilePath,    WarnDelBtn,     WarnDelPro,  WarnHwPb,   Display,
};

// Under FamilyKey.
inline constexpr std::string_view DisableTray = "DisableTray";  // REG_DWORD

// Under MachineSettingsKey.
inline constexpr std::string_view Path = "Path";                         // REG_SZ, the install folder
inline constexpr std::string_view SoftwareVersion = "Software Version";  // REG_SZ

// Under each subkey of MachineFamilyKey (with Path).
inline constexpr std::string_view Dll = "Dll";                // REG_SZ
inline constexpr std::string_view Name = "Name";              // REG_SZ
inline constexpr std::string_view DeviceType = "DeviceType";  // REG_SZ

}  // namespace RegistryValues
}  // namespace q72
