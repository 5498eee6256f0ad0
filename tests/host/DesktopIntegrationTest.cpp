/*
 * Tests ForegroundWatch, which picks the profile whose program path matches the foreground
 * program, and DisplayNoticeSender, which builds a fixed-size notice record and hands it to
 * injected services. The Directory helper builds a zeroed ProfileDirectory with one entry per
 * given program and numbered profile names. Each fixture records what the code under test asked
 * for in its own members (the foreground name; starts, waits and sent bytes), and the tests check
 * those members after a single call.
 */
#include <cstring>
#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/Utf16.h"
#include "host/DisplayNoticeSender.h"
#include "host/ForegroundWatch.h"

namespace q72 {
namespace {

using ::testing::ElementsAre;

// Entries are filled in order from index 0, and the count becomes the number of programs given.
// For example, {u"", u"game"} gives ProfileCount 2, with names "Profile 1" and "Profile 2" and an
// empty path for entry 0.
std::unique_ptr<ProfileDirectory> Directory(std::initializer_list<std::u16string_view> programs)
{
    auto directory = std::make_unique<ProfileDirectory>();
    // Zeroes the whole record, so entries past the given programs have empty text fields and
    // Locked 0, and flags such as OsdEnabled start off.
    std::memset(static_cast<void*>(directory.get()), 0, sizeof(ProfileDirectory));
    std::uint32_t count = 0;
    for (std::u16string_view program : programs) {
        WriteTextField(directory->Entries[count].ProfileName, u"Profile " + Utf8ToUtf16(std::to_string(count + 1)));
        WriteTextField(directory->Entries[count].ProgramPath, program);
        ++count;
    }
    directory->ProfileCount = count;
    return directory;
}

class ForegroundWatchTest : public ::testing::Test {
protected:
    // The watch reads the foreground name through this lambda on each call, so a test changes
    // `foreground` between calls. The two names are the programs that must never cause a switch.
    ForegroundWatch watch{[this] { return foreground; }, {u"Q72Hid", u"OSD"}};
    std::optional<std::u16string> foreground;
};

TEST_F(ForegroundWatchTest, LowerIndexWinsAndNamesCompareWithoutCase)
{
    const auto directory = Directory({u"", u"game.exe", u"GAME.EXE", u"editor"});
    foreground = u"Game.Exe";
    // Entries 1 and 2 both match "Game.Exe" when case is ignored; the result 1 shows that the
    // lowest matching index is chosen.
    EXPECT_EQ(watch.ProfileToActivate(*directory, 0), 1);
    EXPECT_EQ(watch.ProfileToActivate(*directory, 1), std::nullopt);  // already current
    foreground = u"editor";
    EXPECT_EQ(watch.ProfileToActivate(*directory, 1), 3);
}

TEST_F(ForegroundWatchTest, UnlinkedProgramLeavesProfile)
{
    const auto directory = Directory({u"", u"game"});
    // An unmatched name, an empty name and no foreground program all keep the current profile.
    // Entry 0's empty path must not match the empty name.
    for (const auto& name : {std::optional<std::u16string>(u"shell"), std::optional<std::u16string>(u""),
                             std::optional<std::u16string>()}) {
        foreground = name;
        EXPECT_EQ(watch.ProfileToActivate(*directory, 1), std::nullopt);
    }
}

TEST_F(ForegroundWatchTest, OwnProgramsNeverSwitch)
{
    const auto directory = Directory({u"", u"q72hid", u"osd"});
    for (const char16_t* name : {u"Q72Hid", u"q72HID", u"OSD", u"osd"}) {
        foreground = name;
        // Entries 1 and 2 link exactly these names, so only the own-program rule can keep the
        // result empty.
        EXPECT_EQ(watch.ProfileToActivate(*directory, 0), std::nullopt);
    }
}

TEST_F(ForegroundWatchTest, LockedProfileSuspendsSwitching)
{
    const auto directory = Directory({u"", u"game"});
    // The lock is set on the current profile (0), and it blocks switching even though entry 1
    // matches.
    directory->Entries[0].Locked = 1;
    foreground = u"game";
    EXPECT_EQ(watch.ProfileToActivate(*directory, 0), std::nullopt);
    directory->Entries[0].Locked = 0;
    EXPECT_EQ(watch.ProfileToActivate(*directory, 0), 1);
}

TEST_F(ForegroundWatchTest, EntriesBeyondCountAreIgnored)
{
    const auto directory = Directory({u"", u"game"});
    WriteTextField(directory->Entries[5].ProgramPath, u"late");
    foreground = u"late";
    EXPECT_EQ(watch.ProfileToActivate(*directory, 0), std::nullopt);
    // The result 5 shows that an oversized count is capped to the entry array rather than
    // rejected.
    directory->ProfileCount = 0xFFFFFFFF;  // a corrupt count stays inside the entries
    EXPECT_EQ(watch.ProfileToActivate(*directory, 0), 5);
}

class DisplayNoticeTest : public ::testing::Test {
protected:
    // The services, in order: whether the display program is present (true once starts reaches
    // appearsAfterStarts, never when it is negative), start it, wait, and send the record bytes.
    // With the default of 0, the program counts as present before any start.
    DisplayNoticeTest()
        : sender(DisplayServices{
              [this] { return appearsAfterStarts >= 0 && starts >= appearsAfterStarts; },
              [this] { ++starts; },
              [this](std::chrono::milliseconds wait) { waited += wait.count(); },
              [this](std::span<const std::byte> bytes) { sent.emplace_back(bytes.begin(), bytes.end()); },
          })
    {
        // Two entries with empty paths; only profile 1 gets a readable name, and notices are
        // switched on.
        directory = Directory({u"", u""});
        WriteTextField(directory->Entries[1].ProfileName, u"Racing");
        directory->OsdEnabled = 1;
    }

    int appearsAfterStarts = 0;
    int starts = 0;
    std::int64_t waited = 0;
    std::vector<std::vector<std::byte>> sent;
    std::unique_ptr<ProfileDirectory> directory;
    DisplayNoticeSender sender;
};

TEST_F(DisplayNoticeTest, SendsTheRecordWithProfileAndMode)
{
    sender.ShowDisplayNotice(*directory, 1, 2);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), sizeof(DisplayNotice));
    DisplayNotice notice;
    std::memcpy(&notice, sent[0].data(), sizeof notice);
    // Mode 2 is shown as "M3", and the text starts with a space before the name and the " | "
    // separator.
    EXPECT_EQ(ReadTextField(notice.Text), u" Racing | M3");
    EXPECT_EQ(notice.ShowTime, 2000u);
    EXPECT_EQ(notice.TextColour, 0x00FF0000u);
    EXPECT_EQ(notice.FontSize, 35u);
    EXPECT_EQ(ReadTextField(notice.FontFace), u"System");
    // The display counted as present from the start, so it was never started.
    EXPECT_EQ(starts, 0);
}

TEST_F(DisplayNoticeTest, SwitchedOffSendsAndStartsNothing)
{
    directory->OsdEnabled = 0;
    appearsAfterStarts = -1;
    sender.ShowDisplayNotice(*directory, 1, 0);
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(sent.empty());
}

TEST_F(DisplayNoticeTest, StartsDisplayProgramUntilItAppears)
{
    // Presence turns true after the third start. Each start is followed by a 500 ms wait: 3 × 500
    // = 1500 here, and 5 × 500 = 2500 in the next test.
    appearsAfterStarts = 3;
    sender.ShowDisplayNotice(*directory, 1, 0);
    EXPECT_EQ(starts, 3);
    EXPECT_EQ(waited, 1500);
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(DisplayNoticeTest, GivesUpAfterFiveStarts)
{
    appearsAfterStarts = -1;
    sender.ShowDisplayNotice(*directory, 1, 0);
    EXPECT_EQ(starts, 5);
    EXPECT_EQ(waited, 2500);
    EXPECT_TRUE(sent.empty());
}

TEST_F(DisplayNoticeTest, LongNameIsCutToTheRecord)
{
    // 259 characters plus the leading space and the mode suffix are cut to 255 characters of
    // notice text.
    WriteTextField(directory->Entries[1].ProfileName, std::u16string(259, u'x'));
    sender.ShowDisplayNotice(*directory, 1, 0);
    DisplayNotice notice;
    std::memcpy(&notice, sent.at(0).data(), sizeof notice);
    EXPECT_EQ(ReadTextField(notice.Text).size(), 255u);
}

}  // namespace
}  // namespace q72
