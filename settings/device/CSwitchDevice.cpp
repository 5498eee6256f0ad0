/*
 * Keeps the list of devices registered under the machine's family key and an index into it, and
 * draws the current device's picture between the edges of its neighbours. RefreshDevices fills the
 * list at construction, FindDevice sets the index, and the neighbour queries and DrawSwitcher read
 * it. A refresh keeps the index even if the list shrank, so every reader checks it against the
 * list's size.
 */
#include "settings/device/CSwitchDevice.h"

#include "common/RegistryNames.h"
#include "common/Utf16.h"
#include "platform/ui/Picture.h"
#include "settings/frame/DataPath.h"

#include <algorithm>

namespace q72 {

using namespace ui;

namespace {

std::u16string ReadField(const platform::RegistryKey& key, std::string_view name)
{
    // A text of 260 units or more comes back empty rather than cut, so it reads the same as a
    // missing value.
    const auto text = key.ReadString(name);
    // A text the system's 260-unit field cannot hold is not read.
    return text && text->size() < TextFieldUnits ? *text : std::u16string();
}

Bitmap DevicePicture(const VelmoraDeviceInfo& device, std::u16string_view name)
{
    // The picture comes from the skins folder of the device's own Path, so each device shows its
    // own pictures.
    return LoadPicture(DataPath(PathFromText(device.Path), {u"skins", name}));
}

}  // namespace

CSwitchDevice::CSwitchDevice(platform::RegistryStore& store) : store_(store)
{
    RefreshDevices();
}

void CSwitchDevice::RefreshDevices()
{
    // Cleared first, so a missing family key leaves an empty list rather than the old one.
    devices_.clear();
    const auto family = platform::OpenKey(MachineFamilyKey, store_);
    if (!family) return;
    for (const std::string& name : family->SubkeyNames()) {
        // Empty subkey names and names of 260 units or more are skipped, the same limit ReadField
        // uses.
        if (name.empty() || name.size() >= TextFieldUnits) continue;
        const auto key = family->OpenSubkey(name);
        if (!key) continue;
        VelmoraDeviceInfo device;
        device.SubKey = Utf8ToUtf16(name);
        device.Dll = ReadField(*key, RegistryValues::Dll);
        device.Name = ReadField(*key, RegistryValues::Name);
        device.Path = ReadField(*key, RegistryValues::Path);
        device.DeviceType = ReadField(*key, RegistryValues::DeviceType);
        // Plugged comes from the user's family key under the same subkey name; without that key it
        // stays 0.
        if (const auto user = platform::OpenKey(std::string(FamilyKey) + "\\" + name, store_))
            user->ReadDword(RegistryValues::DevicePlug, device.Plugged);
        devices_.push_back(std::move(device));
    }
}

int CSwitchDevice::FindDevice(std::u16string_view word)
{
    const auto found =
        std::find_if(devices_.begin(), devices_.end(), [&](const VelmoraDeviceInfo& d) { return d.SubKey == word; });
    // current_ is set even when nothing matches, so a failed search leaves no current device.
    current_ = found == devices_.end() ? -1 : static_cast<int>(found - devices_.begin());
    return current_;
}

int CSwitchDevice::NextDeviceIndex() const
{
    return current_ + 1 < static_cast<int>(devices_.size()) ? current_ + 1 : -1;
}

int CSwitchDevice::PreviousDeviceIndex() const
{
    // Also requires current_−1 to lie inside the list, which a refresh may have shortened.
    return current_ > 0 && current_ - 1 < static_cast<int>(devices_.size()) ? current_ - 1 : -1;
}

void CSwitchDevice::DrawSwitcher(Canvas& canvas, const Rect& area) const
{
    if (current_ < 0 || current_ >= static_cast<int>(devices_.size())) return;
    const VelmoraDeviceInfo& device = devices_[static_cast<std::size_t>(current_)];
    const Bitmap picture = DevicePicture(device, device.Plugged ? u"Product_down.jpg" : u"Product_disable.jpg");
    const Rect saved = canvas.ClipRect();
    canvas.IntersectClip(area);
    // The picture keeps its width but is stretched to the area's height. In the 165-wide area at
    // 660, a 100-wide picture gives left 692 and right 792, leaving 32 units on each side.
    const int left = area.left + (area.Width() - picture.Width()) / 2;
    const int right = left + picture.Width();
    canvas.StretchBlit(picture, picture.Bounds(), {left, area.top, right, area.bottom});

    if (const int previous = PreviousDeviceIndex(); previous >= 0 && left > area.left) {
        const Bitmap edge = DevicePicture(devices_[static_cast<std::size_t>(previous)], u"Product_normal.jpg");
        // The right end of the previous device's picture, no wider than the margin, is drawn
        // against the current picture's left edge.
        const int width = std::min(left - area.left, edge.Width());
        canvas.StretchBlit(edge, {edge.Width() - width, 0, edge.Width(), edge.Height()},
                           {left - width, area.top, left, area.bottom});
    }
    if (const int next = NextDeviceIndex(); next >= 0 && right < area.right) {
        const Bitmap edge = DevicePicture(devices_[static_cast<std::size_t>(next)], u"Product_normal.jpg");
        // The left end of the next device's picture fills the right margin, starting at the
        // current picture's right edge.
        const int width = std::min(area.right - right, edge.Width());
        canvas.StretchBlit(edge, {0, 0, width, edge.Height()}, {right, area.top, right + width, area.bottom});
    }
    // The caller's clip is restored, so its later drawing is not limited to the area.
    canvas.SetClip(saved);
}

}  // namespace q72
