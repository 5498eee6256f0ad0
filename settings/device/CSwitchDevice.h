#pragma once

#include "platform/Registry.h"
#include "platform/ui/Canvas.h"
#include "settings/device/VelmoraDeviceInfo.h"

#include <string_view>
#include <vector>

namespace q72 {

// The device switcher every page draws in its top-right corner: the devices of the
// family in the installer's order, the current one (this keyboard's own entry once
// FindDevice found it) and the pictures that show it between the edges of its
// neighbours. The pages ask the host application to switch with message 1124.
class CSwitchDevice {
public:
    // The pages find their own family entry by this word.
    static constexpr std::u16string_view ThisDeviceWord = u"Q72";
    // Where the pages draw the switcher, in page coordinates.
    static constexpr ui::Rect SwitcherArea{660, 10, 825, 70};

    explicit CSwitchDevice(platform::RegistryStore& store = platform::Registry());

    // Reads the family anew; the current index stays as it was.
    void RefreshDevices();
    // The first device whose subkey is the word (exactly) becomes current; −1 when none.
    int FindDevice(std::u16string_view word);
    // −1 when the current device is the last one (or the list is empty).
    int NextDeviceIndex() const;
    // −1 when there is no device before the current one.
    int PreviousDeviceIndex() const;
    int CurrentIndex() const { return current_; }
    const std::vector<VelmoraDeviceInfo>& Devices() const { return devices_; }

    // The current device's picture (pressed when it is plugged, disabled when not)
    // centred at the top of the area and as tall as it, with the facing ends of its
    // neighbours' pictures in the margins. Each picture comes from its own device's
    // folder. Nothing without a current device.
    void DrawSwitcher(ui::Canvas& canvas, const ui::Rect& area) const;

private:
    platform::RegistryStore& store_;
    std::vector<VelmoraDeviceInfo> devices_;
    int current_ = -1;
};

}  // namespace q72
