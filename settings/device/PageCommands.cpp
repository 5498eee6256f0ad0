/*
 * Helpers the pages use to reach two outside windows. The device host is found by window name and
 * the host application by class name, and both are looked up anew on each call. The helpers also
 * read and write the brightness level and the current profile under the settings key. They run the
 * warning dialogs before hardware playback is switched on, where ConfirmHardwarePlayback checks
 * the firmware before it hands over to ConfirmUnlessSilenced.
 */
#include "settings/device/PageCommands.h"

#include "common/FirmwareVersion.h"
#include "common/MessageCatalogue.h"
#include "common/PlugInEntryPoints.h"
#include "common/RegistryNames.h"
#include "common/SettingsStore.h"
#include "settings/controls/CwarnDlg2.h"
#include "settings/controls/CwarnDlg3.h"

namespace q72 {

namespace {

// The highest level ReadLightLevel accepts; a stored value above it reads as 0.
constexpr int HighestLightLevel = 3;

platform::WindowHandle HostApplication()
{
    return platform::FindWindowByClass(HostApplicationClassName);
}

}  // namespace

bool PostToDeviceHost(platform::MessageId id, platform::WParam w, platform::LParam l)
{
    const platform::WindowHandle deviceHost = platform::FindWindowByName(DeviceHostWindowName);
    // PostMessage is only tried when the window was found, and its own result is returned.
    return deviceHost && platform::PostMessage(deviceHost, id, w, l);
}

bool SendToDeviceHost(platform::MessageId id, platform::WParam w, platform::LParam l)
{
    const platform::WindowHandle deviceHost = platform::FindWindowByName(DeviceHostWindowName);
    if (!deviceHost) return false;
    // The send's result is discarded: true only means the window existed.
    platform::SendMessage(deviceHost, id, w, l);
    return true;
}

bool RelayThroughHostApplication(std::uint32_t code)
{
    const platform::WindowHandle host = HostApplication();
    // The probe is a synchronous send; no window, or any answer other than ProbeAnswer, leaves the
    // code unposted.
    if (!host || platform::SendMessage(host, message::ProbePlugIn, 0, 0) != ProbeAnswer) return false;
    return platform::PostMessage(host, message::KeyEvent, code, 0);
}

void AskHostApplicationForDevice(int index)
{
    if (const platform::WindowHandle host = HostApplication())
        platform::PostMessage(host, host_message::SwitchDevice, static_cast<platform::WParam>(index), 0);
}

void AskHostApplicationForNeighbour(const CSwitchDevice& switcher, DeviceStep step)
{
    const int current = switcher.CurrentIndex();
    // Previous is current−1 only when current > 0. Next comes from NextDeviceIndex, so with no
    // current device (−1) Next still asks for device 0 when the list is not empty.
    const int target = step == DeviceStep::Previous ? (current > 0 ? current - 1 : -1) : switcher.NextDeviceIndex();
    if (target != -1) AskHostApplicationForDevice(target);
}

std::optional<int> SwitcherPressTarget(const CSwitchDevice& switcher, ui::Point point)
{
    const ui::Rect area = CSwitchDevice::SwitcherArea;
    if (!area.Contains(point)) return std::nullopt;
    // With SwitcherArea 660..825 the width is 165 and a third is 55: x below 715 picks the
    // previous device, x at or above 770 the next one.
    const int third = area.Width() / 3;
    const int index = switcher.CurrentIndex();
    const int count = static_cast<int>(switcher.Devices().size());
    if (point.x < area.left + third) {
        if (index > 0) return index - 1;
    } else if (point.x >= area.right - third) {
        // A next device exists only when index is below count−1, and an unset index (−1) never
        // picks one.
        if (index >= 0 && index < count - 1) return index + 1;
    }
    return std::nullopt;
}

int ReadLightLevel(platform::RegistryStore& store)
{
    std::uint32_t level = 0;
    const auto key = platform::OpenKey(SettingsKey, store);
    // A key that cannot be opened, a failed read or a level above 3 all give 0 rather than an
    // error.
    if (!key || !key->ReadDword(RegistryValues::Light, level) || level > HighestLightLevel) return 0;
    return static_cast<int>(level);
}

bool WriteLightLevel(int level, platform::RegistryStore& store)
{
    auto key = platform::OpenKey(SettingsKey, store);
    return key && key->SetDword(RegistryValues::Light, static_cast<std::uint32_t>(level));
}

bool TakeCurrentProfile(PageHost& host, platform::WParam index, platform::RegistryStore& store)
{
    SharedSettings& settings = host.State().Settings;
    // Checked before anything changes, so an index out of range leaves settings, image and
    // registry as they were.
    if (index >= ProfilesInUse(settings.Directory)) return false;
    // Set first, so the shared settings already hold the new index when LoadProfileImage runs.
    settings.CurrentProfile = static_cast<std::uint32_t>(index);
    host.LoadProfileImage();
    // Only the selection is written; the device host learns of it from the host application.
    if (auto key = platform::OpenKey(SettingsKey, store))
        key->SetDword(RegistryValues::CurrentProfile, settings.CurrentProfile);
    return true;
}

HardwarePlaybackAnswer ConfirmHardwarePlayback(DataFiles& files, std::u16string_view textSection,
                                               platform::WindowHandle owner, platform::RegistryStore& store)
{
    // A firmware that fails the check gets only the notice; the question is never asked.
    if (!FirmwareCheckPasses()) {
        CwarnDlg3 notice(files, store);
        notice.SetMessageText(files.LoadText(textSection, u"warn_3"));
        notice.DoModal(owner);
        return HardwarePlaybackAnswer::FirmwareTooOld;
    }
    return ConfirmUnlessSilenced(files, textSection, u"warn_4", RegistryValues::WarnHwPb, owner, store)
               ? HardwarePlaybackAnswer::On
               : HardwarePlaybackAnswer::Declined;
}

bool ConfirmUnlessSilenced(DataFiles& files, std::u16string_view textSection, std::u16string_view textKey,
                           std::string_view valueName, platform::WindowHandle owner, platform::RegistryStore& store)
{
    // A missing or mistyped value asks as a non-zero one does.
    std::uint32_t ask = 1;
    // Reset to 1 after a failed open or read, so a failed read cannot leave a value that silences
    // the question.
    if (const auto key = platform::OpenKey(SettingsKey, store); !key || !key->ReadDword(valueName, ask)) ask = 1;
    // A stored 0 means the user chose not to be asked again, which counts as confirmed.
    if (ask == 0) return true;
    CwarnDlg2 question(files, store);
    question.SetMessageText(files.LoadText(textSection, textKey));
    question.SetValueName(valueName);
    // Any result other than cancel confirms.
    return question.DoModal(owner) != WarnDialog::ResultCancel;
}

}  // namespace q72
