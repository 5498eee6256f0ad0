/*
 * Checks the helpers that turn a key record's fixed array of 1360 events into display rows and
 * edit that array in place. MacroRows walks the events up to the first zero event, or through all
 * of them when the list is full, and names each one through EventNames. EventNames reads the key
 * table and the function strings from the data files that a test install writes before DataFiles
 * opens them. InsertEvent, DeleteEvent, RemoveDelays and StoreEditedDelay shift events within the
 * array, keep a zero event after the last one and refuse edits that would overflow or cut the
 * list. DelayText and DelayTextMilliseconds convert between milliseconds and the seconds text
 * shown.
 */
#include "settings/assign/MacroList.h"

#include "tests/settings/assign/MacroEvents.h"
#include "tests/settings/frame/TestInstall.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace q72 {
namespace {

using namespace test;

// The data files are read when DataFiles opens them, so they are written first.
struct NamesInstall : TestInstall {
    NamesInstall()
    {
        // The files name only two key codes and two functions, so the expected rows show which
        // names come from these files and which come from the US layout or from hex.
        WriteXml("table.xml", "KEYTABLE", "<CODE_1b>Esc</CODE_1b><CODE_a2>Left Ctrl</CODE_a2>");
        WriteXml("String.xml", "STRINGS", "<FUNCTIONS><Cut>Cut</Cut><Run>Run command</Run></FUNCTIONS>");
    }
};

class MacroList : public ::testing::Test {
protected:
    NamesInstall install_;
    // Members are initialised in the order they are declared, so install_ writes its files before
    // files_ opens them. names_ is declared after files_ and layout_, which it is built from.
    DataFiles files_ = install_.Open();
    std::unique_ptr<platform::KeyboardLayout> layout_ = platform::CreateUsKeyboardLayout();
    // "sec" is the unit text added after each delay, as in "0.050 sec".
    EventNames names_{files_, *layout_, u"sec"};
};

TEST_F(MacroList, EveryEventGetsItsRowUpToTheEndMarker)
{
    // The list covers presses, delays of 0 and 65535 ms, a value of 2, three function codes and a
    // release. After Delay(1234) comes a zero event followed by a press, which must not produce a
    // row.
    const KeyRecord record = MacroOf({Press(0x41),
                                      Delay(50),
                                      {0x41, 0, 2},
                                      Delay(0),
                                      Press(0x1B),
                                      Delay(65535),
                                      {0xC1, 0, 7},
                                      {0xD3, 0, 0},
                                      {0xCA, 0, 0},
                                      Release(0xA2),
                                      Delay(1234),
                                      MacroEvent{},
                                      Press(0x42)});
    // Delays are shown in seconds with three decimals: 50 ms gives "0.050" and 65535 ms gives
    // "65.535". Code 0x41 is named "A" by the layout, while 0x1B and 0xA2 take their names from
    // table.xml.
    const std::vector<EventRow> expected = {
        {u"A", ItemKind::KeyPressItem},
        {u"0.050 sec", ItemKind::DelayItem},
        {u"A", ItemKind::KeyReleaseItem},  // any value but 1 is a release
        {u"0.000 sec", ItemKind::DelayItem},
        {u"Esc", ItemKind::KeyPressItem},
        {u"65.535 sec", ItemKind::DelayItem},
        {u"Cut", ItemKind::FunctionItem},
        {u"Run command", ItemKind::FunctionItem},
        {u"ca", ItemKind::FunctionItem},  // reserved: nothing in the table, so hex
        {u"Left Ctrl", ItemKind::KeyReleaseItem},
        {u"1.234 sec", ItemKind::DelayItem},
    };
    EXPECT_EQ(MacroRows(record, names_), expected);
}

TEST_F(MacroList, AFullListHasNoEndMarkerAndShowsAll1360Events)
{
    KeyRecord record = MacroOf({});
    // With every slot filled there is no end marker, so MacroRows has to stop at the capacity
    // instead of reading past the array.
    for (auto& event : record.MacroInfo) event = Press(0x41);
    EXPECT_EQ(MacroRows(record, names_).size(), MacroEventCapacity);
    // A zero event in the first slot empties the list, even though a press follows it.
    EXPECT_TRUE(MacroRows(MacroOf({MacroEvent{}, Press(0x41)}), names_).empty());
}

TEST(DelayTexts, ReadBackExactlyAsTheyWereWritten)
{
    // 0.029 s times 1000 is 28.999... in floating point; the text must still read as 29.
    for (std::uint32_t ms = 0; ms <= 65535u; ++ms) ASSERT_EQ(DelayTextMilliseconds(DelayText(ms, u"delay")), ms) << ms;
    const struct {
        std::u16string text;
        std::uint32_t ms;
    } cases[] = {{u"", 0}, {u"delay", 0}, {u"1.5 s", 1500}, {u"2 s", 2000}, {u"0.0299 s", 29}, {u".25", 250}};
    for (const auto& c : cases) EXPECT_EQ(DelayTextMilliseconds(c.text), c.ms);
}

TEST(MacroEdits, InsertMovesTheLaterEventsUpAndKeepsTheListEnded)
{
    KeyRecord record = MacroOf({Press(0x41), Release(0x41)});
    record.MacroInfo[3] = Press(0x5A);  // left behind an end marker: ignored, and must stay so
    // The inserted event has unused byte 9, yet the list then holds Delay(50), so InsertEvent
    // stores the delay with that byte cleared.
    ASSERT_TRUE(InsertEvent(record, 1, MacroEvent{0xFF, 9, 50}));
    EXPECT_EQ(EventsOf(record), (std::vector<MacroEvent>{Press(0x41), Delay(50), Release(0x41)}));
    ASSERT_TRUE(InsertEvent(record, 3, Press(0x42)));     // after the last row
    ASSERT_TRUE(InsertEvent(record, 99, Release(0x42)));  // beyond the end: appended
    EXPECT_EQ(EventsOf(record),
              (std::vector<MacroEvent>{Press(0x41), Delay(50), Release(0x41), Press(0x42), Release(0x42)}));
    EXPECT_FALSE(InsertEvent(record, 0, MacroEvent{}));  // code 0 would cut the list
    // The refused insert leaves the count at 5.
    EXPECT_EQ(EventCount(record), 5u);
}

TEST(MacroEdits, InsertFillsTheListTo1360AndThenRefuses)
{
    KeyRecord record = MacroOf({});
    // 1359 delays, valued 0 to 1358, leave slot 1359 as the only end marker, so the list is one
    // event short of full.
    for (std::size_t i = 0; i < MacroEventCapacity - 1; ++i) record.MacroInfo[i] = Delay(static_cast<std::uint16_t>(i));
    EXPECT_FALSE(ListIsFull(record));
    // Inserting at index 1359 fills the last slot and leaves no end marker, which is exactly when
    // ListIsFull reports true.
    ASSERT_TRUE(InsertEvent(record, MacroEventCapacity - 1, Press(0x41)));
    EXPECT_EQ(EventCount(record), MacroEventCapacity);
    EXPECT_TRUE(ListIsFull(record));
    const KeyRecord full = record;
    EXPECT_FALSE(InsertEvent(record, 0, Press(0x42)));
    // A refused insert must not touch a single byte of the record.
    EXPECT_EQ(std::memcmp(&record, &full, sizeof record), 0);
}

TEST(MacroEdits, DeleteMovesTheLaterEventsDownAndZeroesTheEntryLeft)
{
    KeyRecord record = MacroOf({Press(0x41), Delay(50), Release(0x41)});
    ASSERT_TRUE(DeleteEvent(record, 1));
    EXPECT_EQ(EventsOf(record), (std::vector<MacroEvent>{Press(0x41), Release(0x41)}));
    // The slot freed at the old end is zeroed, so an end marker still follows the last event.
    EXPECT_EQ(record.MacroInfo[2], MacroEvent{});
    // Index 2 is now equal to the count, so no such row exists and nothing is deleted.
    EXPECT_FALSE(DeleteEvent(record, 2));
    ASSERT_TRUE(DeleteEvent(record, 0));
    ASSERT_TRUE(DeleteEvent(record, 0));
    EXPECT_EQ(record.MacroInfo[0].Code, EndOfListCode);

    KeyRecord full = MacroOf({});
    for (auto& event : full.MacroInfo) event = Press(0x41);
    // Deleting the last event of a full list leaves 1359 events, with the freed slot serving as
    // the end marker.
    ASSERT_TRUE(DeleteEvent(full, MacroEventCapacity - 1));
    EXPECT_EQ(EventCount(full), MacroEventCapacity - 1);
}

TEST(MacroEdits, RemovingDelaysKeepsTheOtherEventsInOrder)
{
    // Delays sit first, in the middle and last. The zero event at index 6 ends the list, so the
    // delay at index 8 lies beyond it.
    KeyRecord record = MacroOf({Delay(10), Press(0x41), Delay(20), {0xC1, 0, 0}, Release(0x41), Delay(30)});
    record.MacroInfo[8] = Delay(40);  // after the end marker
    // Only the three delays before the end marker are counted. Afterwards every slot from index 3
    // on is zero, so the delay stored past the marker is cleared as well.
    EXPECT_EQ(RemoveDelays(record), 3u);
    EXPECT_EQ(EventsOf(record), (std::vector<MacroEvent>{Press(0x41), {0xC1, 0, 0}, Release(0x41)}));
    for (std::size_t i = 3; i < MacroEventCapacity; ++i) ASSERT_EQ(record.MacroInfo[i], MacroEvent{}) << i;
}

TEST(MacroEdits, AnEditedDelayIsClampedAndReportsWhetherItChanged)
{
    KeyRecord record = MacroOf({Press(0x41), Delay(50), Release(0x41)});
    // Storing the value that is already there reports no change.
    EXPECT_FALSE(StoreEditedDelay(record, 1, 50));
    // 99999 ms is stored clamped to 65535, the largest value of the event.
    EXPECT_TRUE(StoreEditedDelay(record, 1, 99999));
    EXPECT_EQ(record.MacroInfo[1], Delay(65535));
    EXPECT_TRUE(StoreEditedDelay(record, 1, 0));  // a 0 ms delay stays a delay event
    EXPECT_EQ(record.MacroInfo[1], Delay(0));
    EXPECT_EQ(EventCount(record), 3u);
    EXPECT_FALSE(StoreEditedDelay(record, 3, 10));  // no such row: the list must not grow
    EXPECT_EQ(EventCount(record), 3u);
}

}  // namespace
}  // namespace q72
