/*
 * Tests the window directory and the message name table. In the directory, each process claims a
 * lock file and publishes a binary list of its windows in a shared folder, where other readers
 * find them. Lists must serialise and parse back, and every truncated or altered byte list must be
 * refused. Files of a process whose lock is free are swept away when found. Windows listed under a
 * different process are ignored. The message name table gives names stable, consecutive numbers
 * kept in a file.
 */
#include "tests/platform/TemporaryFolderTest.h"

#include "platform/Process.h"
#include "platform/posix/MessageNameTable.h"
#include "platform/posix/WindowDirectory.h"

#include <gtest/gtest.h>

#include <fstream>

namespace q72::platform {
namespace {

namespace fs = std::filesystem;

class WindowDirectoryTest : public testing::TemporaryFolderTest {
protected:
    void WriteFile(const fs::path& path, const std::vector<std::byte>& bytes)
    {
        // Plants raw bytes in place of a list, as another process or a damaged write would leave
        // them.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

TEST_F(WindowDirectoryTest, ListsRoundTripAndMalformedOnesAreRefused)
{
    // The first handle argument is the owning process's id, as the forged case below relies on;
    // the second window has empty names so that empty strings must also round-trip.
    const std::vector<PublishedWindow> windows{{WindowHandle(7, 1), "CDravoHidDlg", "VelmoraGamingDeviceQ72Hid"},
                                               {WindowHandle(7, 2), "", ""}};
    const auto bytes = WindowDirectory::Serialise(windows);
    auto parsed = WindowDirectory::Parse(bytes);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->size(), 2u);
    EXPECT_EQ((*parsed)[0].Handle, windows[0].Handle);
    EXPECT_EQ((*parsed)[0].ClassName, windows[0].ClassName);
    EXPECT_EQ((*parsed)[0].Name, windows[0].Name);

    // Malformed inputs are: no bytes, the first three bytes, and every prefix from 8 bytes up in
    // steps of 5.
    std::vector<std::vector<std::byte>> malformed{{}, {bytes.begin(), bytes.begin() + 3}};
    for (std::size_t cut = 8; cut < bytes.size(); cut += 5) {
        malformed.emplace_back(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    }
    auto wrongMagic = bytes;
    wrongMagic[0] = std::byte{0};
    auto hugeCount = bytes;
    // One byte changed at offset 0 or at offset 7, and one byte added at the end, must each make
    // the whole list refused.
    hugeCount[7] = std::byte{0x7F};
    auto trailing = bytes;
    trailing.push_back(std::byte{1});
    malformed.push_back(wrongMagic);
    malformed.push_back(hugeCount);
    malformed.push_back(trailing);
    for (const auto& m : malformed) {
        EXPECT_FALSE(WindowDirectory::Parse(m)) << m.size() << " bytes";
    }
}

TEST_F(WindowDirectoryTest, LivingProcessesAreFoundAndDeadOnesAreSweptAway)
{
    const ProcessId self = CurrentProcessId();
    WindowDirectory own(folder_);
    // Claim comes before Publish, and the list is published under this process's own id.
    ASSERT_TRUE(own.Claim(self));
    ASSERT_TRUE(own.Publish({{WindowHandle(self, 5), "LiveClass", "live window"}}));

    // Another reader of the same folder, as another process would be.
    WindowDirectory reader(folder_);
    EXPECT_TRUE(reader.IsAlive(self));
    EXPECT_EQ(reader.Find(MessageTransport::FindBy::Name, "live window", 0), WindowHandle(self, 5));
    EXPECT_EQ(reader.Find(MessageTransport::FindBy::ClassName, "LiveClass", 0), WindowHandle(self, 5));
    EXPECT_TRUE(reader.Exists(WindowHandle(self, 5)));
    EXPECT_FALSE(reader.Exists(WindowHandle(self, 6)));

    // A process that died left its files and a free lock.
    const ProcessId dead = 999999;
    // Nobody holds this lock, so the reader finds the process dead, and the lookup deletes both
    // its list and its lock.
    std::ofstream(folder_ / "999999.lock") << "";
    WriteFile(folder_ / "999999.list",
              WindowDirectory::Serialise({{WindowHandle(dead, 1), "DeadClass", "dead window"}}));
    EXPECT_FALSE(reader.IsAlive(dead));
    EXPECT_FALSE(reader.Find(MessageTransport::FindBy::Name, "dead window", 0));
    EXPECT_FALSE(fs::exists(folder_ / "999999.list"));
    EXPECT_FALSE(fs::exists(folder_ / "999999.lock"));

    // A list that claims windows of another process, or that is garbage, is not believed.
    own.Publish({{WindowHandle(dead, 1), "Forged", "forged window"}});
    EXPECT_FALSE(reader.Find(MessageTransport::FindBy::Name, "forged window", 0));
    // Garbage in the owner's list makes even the genuine window unfindable, instead of being
    // partly read.
    WriteFile(folder_ / (std::to_string(self) + ".list"), {std::byte{1}, std::byte{2}, std::byte{3}});
    EXPECT_FALSE(reader.Find(MessageTransport::FindBy::Name, "live window", 0));

    // Withdraw removes this process's lock file.
    own.Withdraw();
    EXPECT_FALSE(fs::exists(folder_ / (std::to_string(self) + ".lock")));
}

TEST_F(WindowDirectoryTest, RegisteredNamesKeepTheirNumbersAndABrokenTableGivesNone)
{
    MessageNameTable table(folder_ / "names");
    // Numbers start at FirstRegisteredMessage and go up by one in registration order.
    const MessageId first = table.Register("FIRST");
    const MessageId second = table.Register("SECOND");
    EXPECT_EQ(first, FirstRegisteredMessage);
    EXPECT_EQ(second, FirstRegisteredMessage + 1);
    // A second table on the same file returns the same number, so numbers come from the file and
    // not from the object.
    EXPECT_EQ(MessageNameTable(folder_ / "names").Register("SECOND"), second);
    // A 256-character name is refused with 0.
    EXPECT_EQ(table.Register(std::string(256, 'x')), 0u);

    // A writer that died mid-line leaves a table that must not grow further.
    std::ofstream(folder_ / "broken") << "FIRST\nHALF";
    MessageNameTable broken(folder_ / "broken");
    EXPECT_EQ(broken.Register("FIRST"), FirstRegisteredMessage);
    EXPECT_EQ(broken.Register("OTHER"), 0u);
}

}  // namespace
}  // namespace q72::platform
