/*
 * Tests CSwitchDevice, which lists devices from the family key in the registry. Each device takes
 * its Dll, Name, Path and DeviceType from the machine family key, and its plug state from the
 * per-user FamilyKey. FindDevice picks the current device by exact subkey name, and the next and
 * previous indices step from it without wrapping. DrawSwitcher paints the current device's picture
 * into SwitcherArea, flanked by the facing halves of its neighbours. Each device folder gets 100 ×
 * 60 pictures with two colours, so a pixel shows which device and which half is drawn.
 */
#include "settings/device/CSwitchDevice.h"

#include "common/RegistryNames.h"
#include "common/Utf16.h"
#include "platform/test/MemoryRegistry.h"
#include "platform/ui/Picture.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace q72 {
namespace {

using namespace platform;
using namespace ui;

// Device pictures 100 × 60 whose two halves differ, so that a test sees which end shows.
void WriteProduct(const std::filesystem::path& folder, const char* name, Colour left, Colour right)
{
    // The left 50 columns take the left colour and the rest keep the right colour.
    std::filesystem::create_directories(folder / "skins");
    Bitmap picture(100, 60, right);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 50; ++x) picture.SetPixel(x, y, left);
    // The file keeps the skin's name; pictures are known by their content.
    ASSERT_TRUE(SaveBmp(picture, folder / "skins" / name));
}

// Each device uses its own colours, so a pixel tells which device and which half is drawn.
constexpr Colour DarkRed = Colour::Rgb(128, 0, 0), Red = Colour::Rgb(255, 0, 0);
constexpr Colour Green = Colour::Rgb(0, 200, 0), Grey = Colour::Rgb(90, 90, 90);
constexpr Colour Blue = Colour::Rgb(0, 0, 255), Cyan = Colour::Rgb(0, 255, 255);

class CSwitchDeviceTest : public ::testing::Test {
protected:
    // A family device as the installer registers it, with its presence as its host writes it.
    void AddDevice(const std::string& subkey, const std::filesystem::path& folder, std::optional<std::uint32_t> plugged)
    {
        // Device values sit under MachineFamilyKey\subkey, and several are derived from the subkey
        // name.
        auto key = CreateKey(std::string(MachineFamilyKey) + "\\" + subkey, registry);
        key->SetString(RegistryValues::Dll, Utf8ToUtf16(subkey + "Lib"));
        key->SetString(RegistryValues::Name, Utf8ToUtf16("Velmora " + subkey));
        key->SetString(RegistryValues::Path, Utf8ToUtf16(folder.string()));
        key->SetString(RegistryValues::DeviceType, u"Keyboard");
        // Presence lives under FamilyKey; when it is not written the device reads as unplugged.
        if (plugged)
            CreateKey(std::string(FamilyKey) + "\\" + subkey, registry)->SetDword(RegistryValues::DevicePlug, *plugged);
    }
    void AddThreeDevices(std::optional<std::uint32_t> q72Plugged)
    {
        // A10 and Z90 have only a normal picture, while Q72 has only a pressed and a disabled one.
        WriteProduct(a.Path(), "Product_normal.jpg", DarkRed, Red);
        WriteProduct(q72.Path(), "Product_down.jpg", Green, Green);
        WriteProduct(q72.Path(), "Product_disable.jpg", Grey, Grey);
        WriteProduct(z.Path(), "Product_normal.jpg", Blue, Cyan);
        AddDevice("A10", a.Path(), 1);
        AddDevice("Q72", q72.Path(), q72Plugged);
        AddDevice("Z90", z.Path(), 0);
    }
    Bitmap Draw(const CSwitchDevice& switcher)
    {
        // Pixels DrawSwitcher leaves untouched stay black.
        Bitmap page(860, 520, colours::Black);
        Canvas canvas(page);
        switcher.DrawSwitcher(canvas, CSwitchDevice::SwitcherArea);
        return page;
    }

    MemoryRegistry registry;
    test::TemporaryFolder a{"q72-device-a"}, q72{"q72-device-q72"}, z{"q72-device-z"};
};

TEST_F(CSwitchDeviceTest, ListsTheFamilyInOrderAndStepsWithoutWrapping)
{
    AddThreeDevices(1);
    CSwitchDevice switcher(registry);
    ASSERT_EQ(switcher.Devices().size(), 3u);
    const VelmoraDeviceInfo& own = switcher.Devices()[1];
    EXPECT_EQ(own.SubKey, u"Q72");
    EXPECT_EQ(own.Dll, u"Q72Lib");
    EXPECT_EQ(own.Name, u"Velmora Q72");
    EXPECT_EQ(own.Path, Utf8ToUtf16(q72.Path().string()));
    EXPECT_EQ(own.DeviceType, u"Keyboard");
    EXPECT_EQ(own.Plugged, 1u);
    // No device is current until FindDevice is called.
    EXPECT_EQ(switcher.CurrentIndex(), -1) << "until the page finds itself";

    // ThisDeviceWord resolves to Q72's index.
    EXPECT_EQ(switcher.FindDevice(CSwitchDevice::ThisDeviceWord), 1);
    EXPECT_EQ(switcher.NextDeviceIndex(), 2);
    EXPECT_EQ(switcher.PreviousDeviceIndex(), 0);
    // The ends do not wrap round.
    EXPECT_EQ(switcher.FindDevice(u"Z90"), 2);
    EXPECT_EQ(switcher.NextDeviceIndex(), -1);
    EXPECT_EQ(switcher.PreviousDeviceIndex(), 1);
    EXPECT_EQ(switcher.FindDevice(u"A10"), 0);
    EXPECT_EQ(switcher.PreviousDeviceIndex(), -1);
    // Names match exactly; without a match the next device is the first.
    EXPECT_EQ(switcher.FindDevice(u"q72"), -1);
    EXPECT_EQ(switcher.NextDeviceIndex(), 0);
    EXPECT_EQ(switcher.PreviousDeviceIndex(), -1);
}

TEST_F(CSwitchDeviceTest, ShowsItsOwnPictureBetweenTheFacingEndsOfItsNeighbours)
{
    AddThreeDevices(1);
    CSwitchDevice switcher(registry);
    switcher.FindDevice(u"Q72");
    const Bitmap page = Draw(switcher);
    // The area is 165 wide: the 100-pixel picture starts 32 pixels in.
    const Rect area = CSwitchDevice::SwitcherArea;
    // (165 − 100) / 2 = 32, so Q72 fills columns 32 to 131; it is plugged, so its pressed picture
    // (green) is shown.
    EXPECT_EQ(page.ColourAt(area.left + 32, area.top), Green);
    EXPECT_EQ(page.ColourAt(area.left + 131, area.bottom - 1), Green);
    // Columns 0 to 31 show the right half of A10's picture.
    EXPECT_EQ(page.ColourAt(area.left, area.top + 30), Red) << "the previous device's right-hand end";
    EXPECT_EQ(page.ColourAt(area.left + 31, area.top + 30), Red);
    // Columns 132 to 164 show the left half of Z90's picture.
    EXPECT_EQ(page.ColourAt(area.left + 132, area.top + 30), Blue) << "the next device's left-hand end";
    EXPECT_EQ(page.ColourAt(area.right - 1, area.top + 30), Blue);
    // Column 165 and the row below the area stay black.
    EXPECT_EQ(page.ColourAt(area.right, area.top + 30), colours::Black) << "nothing outside the area";
    EXPECT_EQ(page.ColourAt(area.left + 60, area.bottom), colours::Black);
}

TEST_F(CSwitchDeviceTest, AnUnpluggedKeyboardShowsDisabledAndEndsShowNoNeighbour)
{
    AddThreeDevices(std::nullopt);  // its host never wrote its presence
    CSwitchDevice switcher(registry);
    // A missing DevicePlug reads as 0.
    EXPECT_EQ(switcher.Devices()[1].Plugged, 0u);
    switcher.FindDevice(u"Q72");
    const Rect area = CSwitchDevice::SwitcherArea;
    // Unplugged, Q72 shows its disabled picture (grey).
    EXPECT_EQ(Draw(switcher).ColourAt(area.left + 60, area.top + 30), Grey);

    switcher.FindDevice(u"A10");
    const Bitmap first = Draw(switcher);
    EXPECT_EQ(first.ColourAt(area.left + 10, area.top + 30), colours::Black) << "no previous device";
    // A10 is plugged but has no pressed picture, so its slot stays black.
    EXPECT_EQ(first.ColourAt(area.left + 60, area.top + 30), colours::Black) << "A10 has no pressed picture";
}

TEST_F(CSwitchDeviceTest, WithoutTheFamilyKeyOrItsOwnEntryNothingIsDrawn)
{
    // Constructed over an empty registry.
    CSwitchDevice none(registry);
    EXPECT_TRUE(none.Devices().empty());
    EXPECT_EQ(none.FindDevice(u"Q72"), -1);
    EXPECT_EQ(none.NextDeviceIndex(), -1);
    EXPECT_EQ(Draw(none).ColourAt(CSwitchDevice::SwitcherArea.left + 60, 30), colours::Black);

    AddThreeDevices(1);
    // The list is read at construction and again only through RefreshDevices.
    EXPECT_TRUE(none.Devices().empty()) << "read again only when asked";
    none.RefreshDevices();
    EXPECT_EQ(none.Devices().size(), 3u);
    EXPECT_EQ(none.FindDevice(u"Missing"), -1);
    // With no current device nothing is drawn anywhere in the area, checked along page row 40.
    const Bitmap page = Draw(none);
    for (int x = CSwitchDevice::SwitcherArea.left; x < CSwitchDevice::SwitcherArea.right; x += 5)
        ASSERT_EQ(page.ColourAt(x, 40), colours::Black);
}

}  // namespace
}  // namespace q72
