/*
 * Pins the byte layout of the shared records: profile image, key record, profile directory, device
 * command and display notice. Each test writes fields and reads bytes at fixed offsets, or the
 * reverse. U32At and U16At read little-endian values from a byte view, and RandomBytes gives a
 * repeatable pattern for the CopyFromBytes round trips.
 */
#include "common/DeviceCommand.h"
#include "common/DisplayNotice.h"
#include "common/ProfileDirectory.h"
#include "common/ProfileImage.h"
#include "common/RecordBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace q72 {
namespace {

std::uint32_t U32At(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    // The top byte is widened to uint32 before its shift; as a promoted int, a value of 0x80 or
    // more would be shifted into the sign bit.
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 | std::uint32_t{bytes[offset + 3]} << 24;
}

std::uint16_t U16At(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

std::vector<std::uint8_t> RandomBytes(std::size_t size, unsigned seed)
{
    // A fixed seed makes the pattern the same on every run; each 32-bit output keeps only its low
    // byte.
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
    return bytes;
}

TEST(ProfileImageLayout, EveryRecordSitsAtItsOffsetAndTheLastEndsTheImage)
{
    auto image = std::make_unique<ProfileImage>();
    const auto* base = reinterpret_cast<const std::uint8_t*>(image.get());
    for (std::size_t mode = 0; mode < ModeCount; ++mode) {
        for (std::size_t key = 0; key < KeyCount; ++key) {
            const auto* record = reinterpret_cast<const std::uint8_t*>(&image->Records[mode][key]);
            EXPECT_EQ(static_cast<std::size_t>(record - base), KeyRecordOffset(mode, key)) << mode << "/" << key;
        }
    }
    // 344288 plus one 6496-byte record gives 350784, the image size, so mode 2, key 17 is the last
    // record.
    EXPECT_EQ(KeyRecordOffset(2, 17), 344288u);
    EXPECT_EQ(KeyRecordOffset(2, 17) + sizeof(KeyRecord), sizeof(ProfileImage));
}

TEST(ProfileImageLayout, KeyRecordFieldsReadFromTheirBytes)
{
    // Fields written through the byte view show up in the record, little-endian.
    auto image = std::make_unique<ProfileImage>();
    auto bytes = WritableBytesOf(*image);
    const std::size_t record = KeyRecordOffset(1, 5);
    bytes[record + 0] = 5;
    // Byte 1 set to 0x31 must read back as LaunchProgram, which ties that enum value to the byte.
    bytes[record + 1] = 0x31;
    bytes[record + 2] = 0x41;     // first event code
    bytes[record + 4] = 0x01;     // first event value, low byte
    // MacroName, LaunchPath and LoopType start 520 bytes apart, room for 260 UTF-16 units each.
    bytes[record + 5442] = 'N';   // MacroName
    bytes[record + 5962] = 'P';   // LaunchPath
    bytes[record + 6482] = 3;     // LoopType
    // Multi-byte fields are written low byte first. In the delay fields only the high byte is set,
    // so a byte-order mistake shows up as a wrong value.
    bytes[record + 6484] = 0x34;  // LoopNumber 0x1234
    bytes[record + 6485] = 0x12;
    bytes[record + 6487] = 0x01;  // FixMacroDelay 0x0100
    bytes[record + 6488] = 1;     // DelayType
    bytes[record + 6491] = 0x02;  // InsertDelayTime 0x0200
    bytes[record + 6493] = 0x03;  // DefaultDelayTime 0x0300
    bytes[record + 6495] = 0x04;  // RandomDelayTime 0x0400

    const KeyRecord& r = image->Records[1][5];
    EXPECT_EQ(r.ButtonID, 5);
    EXPECT_EQ(r.ButtonFunction, static_cast<std::uint8_t>(ButtonFunction::LaunchProgram));
    EXPECT_EQ(r.MacroInfo[0].Code, 0x41);
    EXPECT_EQ(r.MacroInfo[0].Value, 1);
    EXPECT_EQ(r.MacroName[0], u'N');
    EXPECT_EQ(r.LaunchPath[0], u'P');
    EXPECT_EQ(r.LoopType, static_cast<std::uint8_t>(LoopType::PlayToggle));
    EXPECT_EQ(r.LoopNumber, 0x1234);
    EXPECT_EQ(r.FixMacroDelay, 0x0100);
    EXPECT_EQ(r.DelayType, static_cast<std::uint8_t>(DelayType::NoDelay));
    EXPECT_EQ(r.InsertDelayTime, 0x0200);
    EXPECT_EQ(r.DefaultDelayTime, 0x0300);
    EXPECT_EQ(r.RandomDelayTime, 0x0400);
}

TEST(RecordBytes, AnyBytePatternRoundTripsAndShortInputLeavesTheRest)
{
    auto image = std::make_unique<ProfileImage>();
    const auto pattern = RandomBytes(sizeof(ProfileImage), 7);
    EXPECT_EQ(CopyFromBytes(pattern, *image), sizeof(ProfileImage));
    const auto view = BytesOf(*image);
    EXPECT_TRUE(std::equal(view.begin(), view.end(), pattern.begin(), pattern.end()));

    const std::vector<std::uint8_t> shorter(100, 0xEE);
    // A 100-byte input overwrites only the first 100 bytes and reports 100; the rest still holds
    // the random pattern.
    EXPECT_EQ(CopyFromBytes(shorter, *image), 100u);
    EXPECT_EQ(view[99], 0xEE);
    EXPECT_TRUE(std::equal(view.begin() + 100, view.end(), pattern.begin() + 100));

    // Longer input fills the record and ignores the excess.
    const auto longer = RandomBytes(sizeof(ProfileImage) + 10, 8);
    EXPECT_EQ(CopyFromBytes(longer, *image), sizeof(ProfileImage));
    EXPECT_TRUE(std::equal(view.begin(), view.end(), longer.begin()));
}

TEST(ProfileDirectoryLayout, HundredEntriesEndExactlyAtTheEndOfTheDirectory)
{
    auto directory = std::make_unique<ProfileDirectory>();
    *directory = {};
    directory->ProfileCount = 100;
    // Four distinct byte values expose either a wrong offset or a wrong byte order.
    directory->Entries[99].ModeLighting[2].PulseSpeed = 0x0A0B0C0D;
    directory->Entries[99].Locked = 1;
    WriteTextField(directory->Entries[0].ValueName, u"1");
    const auto bytes = BytesOf(*directory);
    // The count sits at offset 8, and 1636-byte entries follow from offset 12. Since 12 + 100 ×
    // 1636 = 163612, entry 99's mode-2 PulseSpeed fills the directory's last 4 bytes, and its
    // Locked sits at offset 1560 within the entry.
    EXPECT_EQ(U32At(bytes, 8), 100u);
    EXPECT_EQ(U32At(bytes, 163612 - 4), 0x0A0B0C0Du);
    EXPECT_EQ(U32At(bytes, 12 + 99 * 1636 + 1560), 1u);
    EXPECT_EQ(U16At(bytes, 12 + 520), u'1');
}

TEST(ProfileDirectoryLayout, DefaultLightingIsRedAtSpeedSix)
{
    const ModeLighting lighting = DefaultModeLighting();
    const auto bytes = BytesOf(lighting);
    // Six 32-bit fields in order: 255 first, then four zeros, then speed 6 last.
    const std::uint32_t expected[] = {255, 0, 0, 0, 0, 6};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(U32At(bytes, i * 4), expected[i]) << i;
}

TEST(DeviceCommandLayout, ParametersAreLittleEndianAtTheirOffsets)
{
    auto command = std::make_unique<DeviceCommand>();
    *command = {};
    command->Command = 51;
    command->Value = 0x2211;
    command->Index = 0x4433;
    command->Data[0] = 0x55;
    command->Data[DeviceCommandDataSize - 1] = 0x66;
    command->Length = 9;
    const auto bytes = BytesOf(*command);
    EXPECT_EQ(bytes[0], 51);
    // Byte 1 stays zero because Value begins at offset 2, not directly after Command.
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 0x11);
    EXPECT_EQ(bytes[3], 0x22);
    EXPECT_EQ(bytes[4], 0x33);
    EXPECT_EQ(bytes[5], 0x44);
    EXPECT_EQ(bytes[6], 0x55);
    // Data runs from offset 6 through 8199, and Length follows at 8200.
    EXPECT_EQ(bytes[8199], 0x66);
    EXPECT_EQ(U32At(bytes, 8200), 9u);
}

TEST(DisplayNoticeLayout, CarriesTheTextAndTheFixedDisplaySettings)
{
    const DisplayNotice notice = MakeDisplayNotice(u"Profile 2 / M3");
    const auto bytes = BytesOf(notice);
    EXPECT_EQ(ReadTextField(notice.Text), u"Profile 2 / M3");
    EXPECT_EQ(U16At(bytes, 0), u'P');
    // The text field fills the first 512 bytes (256 UTF-16 units). The fixed settings follow as
    // 32-bit values, then the face name from offset 532.
    EXPECT_EQ(U32At(bytes, 512), 0u);
    EXPECT_EQ(U32At(bytes, 516), 2000u);
    EXPECT_EQ(U32At(bytes, 520), 0u);
    EXPECT_EQ(U32At(bytes, 524), 0x00FF0000u);
    EXPECT_EQ(U32At(bytes, 528), 35u);
    const char16_t face[] = u"System";
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(U16At(bytes, 532 + 2 * i), face[i]) << i;
}

TEST(DisplayNoticeLayout, LongTextIsCutAndStaysTerminated)
{
    const DisplayNotice notice = MakeDisplayNotice(std::u16string(400, u'x'));
    // 400 units are cut to 255, so index 255 keeps the terminator.
    EXPECT_EQ(ReadTextField(notice.Text), std::u16string(255, u'x'));
    EXPECT_EQ(notice.Text[255], u'\0');
    EXPECT_EQ(notice.Flags, 0u);
}

}  // namespace
}  // namespace q72
