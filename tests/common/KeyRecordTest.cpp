/*
 * Checks the key-record helpers. EventCount stops at the first event whose code is zero,
 * DefaultKeyRecord sets a fixed group of fields and leaves all others zero, and CreateDefaultImage
 * overwrites every record of every mode. It also checks that the code classifiers split the byte
 * range into end-of-list, key event, basic function and delay. Records are built by value and
 * compared as raw bytes through BytesOf and WritableBytesOf.
 */
#include "common/ProfileImage.h"
#include "common/RecordBytes.h"

#include <gtest/gtest.h>

#include <memory>

namespace q72 {
namespace {

struct EventCountCase {
    const char* Name;
    std::size_t Events;      // entries filled with key events from index 0
    std::size_t MarkerAt;    // index of a zero code, or MacroEventCapacity for none
    bool EventsAfterMarker;  // fill entries after the marker with events too
    std::size_t Expected;
};

TEST(EventCount, CountsUpToTheFirstEndMarker)
{
    const EventCountCase cases[] = {
        {"empty list", 0, 0, false, 0},
        {"leading zero hides later events", 0, 0, true, 0},
        {"three events", 3, 3, false, 3},
        {"events after the marker are ignored", 5, 5, true, 5},
        {"one short of full", 1359, 1359, false, 1359},
        {"full list has no marker", MacroEventCapacity, MacroEventCapacity, false, MacroEventCapacity},
    };
    for (const auto& c : cases) {
        KeyRecord record = DefaultKeyRecord(0);
        for (std::size_t i = 0; i < MacroEventCapacity; ++i) {
            // An entry is an event when it lies before Events, or after MarkerAt when
            // EventsAfterMarker is set; every other entry is zero. In "events after the marker are
            // ignored", entries 0 to 4 are events, 5 is zero and 6 onward are events again, so the
            // count is 5. In the full-list case every entry is an event and there is no marker.
            const bool filled = i < c.Events || (c.EventsAfterMarker && i > c.MarkerAt);
            record.MacroInfo[i] = filled ? MacroEvent{0x41, 0, 1} : MacroEvent{0, 0, 0};
        }
        EXPECT_EQ(EventCount(record), c.Expected) << c.Name;
    }
}

TEST(EventCount, AValueWithoutCodeStillEndsTheList)
{
    // Only the code marks the end; a stray value in the end marker does not matter.
    KeyRecord record = DefaultKeyRecord(0);
    record.MacroInfo[0] = {0x41, 0, 1};
    // A zero code ends the list at index 1 even though its other fields are nonzero.
    record.MacroInfo[1] = {0x00, 7, 500};
    record.MacroInfo[2] = {0x41, 0, 2};
    EXPECT_EQ(EventCount(record), 1u);
}

TEST(DefaultKeyRecord, SetsTheDocumentedFieldsAndZeroesEverythingElse)
{
    const KeyRecord record = DefaultKeyRecord(17);
    const auto bytes = BytesOf(record);
    struct Field {
        std::size_t Offset;
        std::uint8_t Byte;
    };
    // ButtonID 17, LoopNumber 1, FixMacroDelay 50, DelayType 2, InsertDelayTime 50,
    // DefaultDelayTime 50, RandomDelayTime 1000 (0x03E8).
    const Field set[] = {{0, 17}, {6484, 1}, {6486, 50}, {6488, 2}, {6490, 50}, {6492, 50}, {6494, 0xE8}, {6495, 0x03}};
    // The whole record is compared byte by byte, so any unlisted field or padding byte that is not
    // zero fails the test.
    std::vector<std::uint8_t> expected(sizeof(KeyRecord), 0);
    for (const auto& field : set) expected[field.Offset] = field.Byte;
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), expected.begin(), expected.end()));
    EXPECT_EQ(EventCount(record), 0u);
}

TEST(CreateDefaultImage, ReplacesEveryByteOfAnyOldImage)
{
    auto image = std::make_unique<ProfileImage>();
    auto bytes = WritableBytesOf(*image);
    // Filling with 0xA5 makes any byte CreateDefaultImage skips differ from the default record.
    std::fill(bytes.begin(), bytes.end(), 0xA5);
    CreateDefaultImage(*image);
    for (std::size_t mode = 0; mode < ModeCount; ++mode) {
        for (std::size_t key = 0; key < KeyCount; ++key) {
            // Each record's ButtonID is its own key index.
            const KeyRecord expected = DefaultKeyRecord(static_cast<std::uint8_t>(key));
            const auto want = BytesOf(expected);
            const auto got = bytes.subspan(KeyRecordOffset(mode, key), sizeof(KeyRecord));
            EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin())) << mode << "/" << key;
        }
    }
}

TEST(MacroEventClass, CodesFallIntoTheirClasses)
{
    struct Case {
        std::uint8_t Code;
        MacroEventClass Class;
        bool Named;
    };
    // The edges of each range: 0xC0 and 0xD5 are key events just outside the function range, and
    // 0xC9 to 0xCF are basic functions that are not named.
    const Case cases[] = {
        {0x00, MacroEventClass::EndOfList, false},     {0x01, MacroEventClass::KeyEvent, false},
        {0xC0, MacroEventClass::KeyEvent, false},      {0xC1, MacroEventClass::BasicFunction, true},
        {0xC8, MacroEventClass::BasicFunction, true},  {0xC9, MacroEventClass::BasicFunction, false},
        {0xCF, MacroEventClass::BasicFunction, false}, {0xD0, MacroEventClass::BasicFunction, true},
        {0xD4, MacroEventClass::BasicFunction, true},  {0xD5, MacroEventClass::KeyEvent, false},
        {0xFE, MacroEventClass::KeyEvent, false},      {0xFF, MacroEventClass::Delay, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClassOf(c.Code), c.Class) << int(c.Code);
        EXPECT_EQ(IsNamedBasicFunction(c.Code), c.Named) << int(c.Code);
    }
}

TEST(MacroEventClass, OnlyValueOneIsAPress)
{
    EXPECT_TRUE(IsKeyPress({0x41, 0, 1}));
    EXPECT_FALSE(IsKeyPress({0x41, 0, 0}));
    EXPECT_FALSE(IsKeyPress({0x41, 0, 2}));
    // 0x0101 has a low byte of 1 but is not a press, so the whole value is compared.
    EXPECT_FALSE(IsKeyPress({0x41, 0, 0x0101}));
}

}  // namespace
}  // namespace q72
