#pragma once
// What the three pages share when they talk to the device host and the host
// application, read the keyboard's brightness and switch hardware playback on.

#include "platform/Messaging.h"
#include "platform/Registry.h"
#include "platform/ui/Geometry.h"
#include "settings/device/CSwitchDevice.h"
#include "settings/frame/DataFiles.h"
#include "settings/frame/PageHost.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace q72 {

// Posts to the device host's window; false (nothing posted) when it does not run.
bool PostToDeviceHost(platform::MessageId id, platform::WParam w = 0, platform::LParam l = 0);
// Sends to the device host's window and returns once it handled the message;
// false (nothing sent) when it does not run.
bool SendToDeviceHost(platform::MessageId id, platform::WParam w = 0, platform::LParam l = 0);

// A mode (241..243) or brightness (250..253) code reaches every page through
// the host application: it is asked first (1801) and only when it answers 7
// gets 2052 (code, 0) posted. True when it was posted.
bool RelayThroughHostApplication(std::uint32_t code);

// Asks the host application to show the pages of another keyboard of the family
// (1124 (index, 0)); nothing when its window does not exist.
void AskHostApplicationForDevice(int index);

enum class DeviceStep { Previous, Next };
// The switcher's previous or next device button: asks the host application for
// that neighbour of the current device (1124) while there is one.
void AskHostApplicationForNeighbour(const CSwitchDevice& switcher, DeviceStep step);

// The device the page asks for when the user presses in the device switcher's
// area: its left third the previous device (while there is one), its right third
// the next; nothing for the middle third, a point outside, or no such device.
std::optional<int> SwitcherPressTarget(const CSwitchDevice& switcher, ui::Point point);

// The keyboard's brightness level 0..3 ("Light" under the settings key, shared
// by every profile): a missing, mistyped or larger value reads as 0.
int ReadLightLevel(platform::RegistryStore& store = platform::Registry());
// False when the settings key cannot be opened or written.
bool WriteLightLevel(int level, platform::RegistryStore& store = platform::Registry());

// Message 1282: the page host made profile `index` current. The page takes that
// profile's image and keeps the index as the stored current profile; the device
// host is not told. False, changing nothing, for an index that names no profile
// in use (the message may come from anywhere).
bool TakeCurrentProfile(PageHost& host, platform::WParam index, platform::RegistryStore& store = platform::Registry());

// Asks `textKey` of `textSection` with CwarnDlg2, whose "don't ask again" box is
// stored under `valueName`, unless that value is stored as 0. True unless the
// user cancelled.
bool ConfirmUnlessSilenced(DataFiles& files, std::u16string_view textSection, std::u16string_view textKey,
                           std::string_view valueName, platform::WindowHandle owner,
                           platform::RegistryStore& store = platform::Registry());

enum class HardwarePlaybackAnswer {
    On,              // the keyboard may play its stored profile: set HardwarePlayback 1
    FirmwareTooOld,  // "warn_3" was shown: the switch goes off, HardwarePlayback 0
    Declined,        // the user cancelled the "warn_4" question: the switch goes off
};
// The hardware-playback switch was just turned on. Checks the keyboard's firmware
// (below 0.05: "warn_3" of `textSection` in CwarnDlg3), then, unless the stored
// "warnhwpb" is 0, asks with CwarnDlg2 ("warn_4", don't-show value "warnhwpb").
HardwarePlaybackAnswer ConfirmHardwarePlayback(DataFiles& files, std::u16string_view textSection,
                                               platform::WindowHandle owner,
                                               platform::RegistryStore& store = platform::Registry());

}  // namespace q72
