/*
 * Gathers the three texts the information dialog shows and formats them for display and for the
 * clipboard; ReadDeviceInformation fills the struct that the other two functions read.
 */
#include "settings/device/DeviceInformation.h"

#include "common/FirmwareVersion.h"
#include "common/RegistryNames.h"
#include "common/Utf16.h"
#include "platform/OperatingSystem.h"
#include "platform/Registry.h"

namespace q72 {

DeviceInformation ReadDeviceInformation(platform::RegistryStore& store)
{
    DeviceInformation information;
    if (const auto key = platform::OpenKey(MachineSettingsKey, store))
        information.SoftwareVersion = key->ReadString(RegistryValues::SoftwareVersion).value_or(u"");
    information.FirmwareText = Utf8ToUtf16(ReadFirmwareVersion(AskDeviceHost::Yes).value_or(""));
    const platform::OperatingSystemInfo system = platform::GetOperatingSystemInfo();
    // Only exactly 64 word bits gives " 64 bit"; any other value is written as " 32 bit".
    information.WindowsText = Utf8ToUtf16(system.Name + (system.WordBits == 64 ? " 64 bit" : " 32 bit"));
    return information;
}

std::u16string FirmwareOrNotAvailable(const DeviceInformation& information)
{
    return information.FirmwareText.empty() ? u"NA" : information.FirmwareText;
}

std::u16string DeviceInformationText(const DeviceInformation& information)
{
    // The clipboard text uses fixed English labels followed by ": " rather than the String.xml
    // texts of the dialog's lines, so it is the same whatever String.xml holds.
    return u"Software: " + information.SoftwareVersion +
           u"\r\nUSB Keyboard:\r\nVID: 0x4D1A\r\nPID: 0x0C2D\r\nManufacturer: Velmora\r\nProduct: Velmora Q72 "
           u"Keyboard\r\nFirmware: " +
           FirmwareOrNotAvailable(information) + u"\r\nWindows: " + information.WindowsText + u"\r\n";
}

}  // namespace q72
