/*
 * Tests FileRegistry, which keeps each key as a folder under a root and each value as a file named
 * after the escaped value name with a .value suffix, behind an 8-byte header. Each test gets a
 * fresh temporary folder, and store_ is built on a registry root inside it. The tests cover
 * case-insensitive names, files that are ignored as values, a 1 MiB data limit, all-or-nothing
 * batches, and the root taken from the environment. They also check that readers never see a
 * partial write, that racing processes produce one value, that stale temporary files are removed,
 * and that deletions wait on the folder's flock. Forked children and second stores on the same
 * root stand in for other processes.
 */
#include "platform/posix/FileRegistry.h"
#include "platform/Registry.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace q72::platform {
namespace {

namespace fs = std::filesystem;

// The temporary ofstream is flushed and closed at the end of the statement, so the file is
// complete before the next line.
void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class FileRegistryTest : public testing::Test {
protected:
    // folder_ is declared before store_, so it is built first and Root() is valid when store_ is
    // initialized.
    fs::path Root() const { return folder_.Path() / "registry"; }
    // Each key path component becomes one nested folder.
    fs::path SettingsFolder() const { return Root() / "HKCU" / "SOFTWARE" / "Velmora" / "GamingDevice" / "Q72"; }

    test::TemporaryFolder folder_{"q72-registry"};
    FileRegistry store_{Root()};
};

TEST_F(FileRegistryTest, OneFolderPerKeyAndOneFilePerValue)
{
    auto key = CreateKey("HKCU\\SOFTWARE\\Velmora\\GamingDevice\\Q72", store_);
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->SetBinary("config", std::vector<std::uint8_t>(163612, 1)));
    // The slash is percent-escaped in the file name, so a value name cannot create a subfolder.
    ASSERT_TRUE(key->SetDword("a/b", 1));
    ASSERT_TRUE(CreateKey("HKLM\\SOFTWARE\\Velmora\\GamingDevice\\Q72", store_));

    EXPECT_TRUE(fs::is_regular_file(SettingsFolder() / "config.value"));
    // The 163612 data bytes come with the 8 header bytes.
    EXPECT_EQ(fs::file_size(SettingsFolder() / "config.value"), 163612u + 8);
    EXPECT_TRUE(fs::is_regular_file(SettingsFolder() / "a%2Fb.value"));
    EXPECT_TRUE(fs::is_directory(Root() / "HKLM" / "SOFTWARE" / "Velmora" / "GamingDevice" / "Q72"));

    // Nothing but the values is left behind: no temporary files.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(SettingsFolder())) ++files;
    // Two files remain: config.value and a%2Fb.value.
    EXPECT_EQ(files, 2u);
}

TEST_F(FileRegistryTest, AnotherStoreOnTheSameRootSeesTheValues)
{
    ASSERT_TRUE(CreateKey("HKCU\\SOFTWARE\\Velmora", store_)->SetDword("Light", 3));
    FileRegistry other(Root());
    std::uint32_t light = 0;
    // A separate store reads the value back from disk, and the lowercase key path and value name
    // match the mixed-case ones written.
    EXPECT_TRUE(OpenKey("hkcu\\software\\velmora", other)->ReadDword("light", light));
    EXPECT_EQ(light, 3u);
}

TEST_F(FileRegistryTest, ForeignOrDamagedFilesAreNotValues)
{
    auto key = CreateKey("HKCU\\SOFTWARE\\Velmora\\GamingDevice\\Q72", store_);
    ASSERT_TRUE(key->SetDword("good", 42));
    const std::string dword = std::string("\x01\x00\x00\x00", 4);
    // Each file is a fault the store must not read as a value. They include an empty file, a
    // cut-off header, a wrong tag, a rejected header, an undecodable escape, a temporary-file
    // name, a file without the suffix and a folder with it.
    WriteFile(SettingsFolder() / "empty.value", "");
    WriteFile(SettingsFolder() / "short.value", "Q72V\x04");
    WriteFile(SettingsFolder() / "tag.value", std::string("XXXX\x04\x00\x00\x00", 8) + dword);
    WriteFile(SettingsFolder() / "type.value", std::string("Q72V\x07\x00\x00\x00", 8) + dword);
    WriteFile(SettingsFolder() / "bad%zzescape.value", std::string("Q72V\x04\x00\x00\x00", 8) + dword);
    WriteFile(SettingsFolder() / ".~leftover", std::string("Q72V\x04\x00\x00\x00", 8) + dword);
    WriteFile(SettingsFolder() / "notes.txt", "hello");
    fs::create_directory(SettingsFolder() / "folder.value");

    for (const char* name : {"empty", "short", "tag", "type"}) {
        std::uint32_t value = 5;
        EXPECT_FALSE(key->Query(name)) << name;
        EXPECT_FALSE(key->ReadDword(name, value)) << name;
        // A failed read leaves the output variable unchanged.
        EXPECT_EQ(value, 5u) << name;
    }
    EXPECT_FALSE(key->Query("folder"));
    // Listed names are those of value files; what a listed damaged file holds is checked at read time.
    EXPECT_EQ(key->ValueNames(), (std::vector<std::string>{"empty", "good", "short", "tag", "type"}));
    // A damaged value is replaced whole by the next write.
    ASSERT_TRUE(key->SetDword("TAG", 9));
    std::uint32_t tag = 0;
    EXPECT_TRUE(key->ReadDword("tag", tag));
    EXPECT_EQ(tag, 9u);
}

TEST_F(FileRegistryTest, AKeyThatCannotBeCreatedFailsCleanly)
{
    fs::create_directories(Root() / "HKCU");
    WriteFile(Root() / "HKCU" / "SOFTWARE", "a file where a key should be");
    // A regular file where a key folder is needed fails both creating and opening the key. A
    // 300-character component also fails.
    EXPECT_FALSE(CreateKey("HKCU\\SOFTWARE\\Velmora", store_));
    EXPECT_FALSE(OpenKey("HKCU\\SOFTWARE", store_));
    EXPECT_FALSE(CreateKey(std::string("HKCU\\") + std::string(300, 'k'), store_));
}

TEST_F(FileRegistryTest, ABatchWithAValueThatCannotBeStoredChangesNothing)
{
    auto key = CreateKey("HKCU\\SOFTWARE\\Velmora\\GamingDevice\\Q72", store_);
    ASSERT_TRUE(key->SetDword("currentmode", 2));
    const auto mode = DwordValueBytes(1);
    const std::string tooLong(300, 'v');
    const RegistryWrite writes[] = {
        {"currentmode", RegistryType::Dword, mode},
        {tooLong, RegistryType::Dword, mode},
    };
    // The first write would succeed alone, but the second cannot be stored, so the whole batch is
    // dropped and currentmode keeps 2.
    EXPECT_FALSE(key->SetValues(writes));
    std::uint32_t value = 0;
    EXPECT_TRUE(key->ReadDword("currentmode", value));
    EXPECT_EQ(value, 2u);
    // No temporary file is left behind either.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(SettingsFolder())) ++files;
    // Only currentmode.value remains.
    EXPECT_EQ(files, 1u);
}

TEST_F(FileRegistryTest, RootComesFromTheEnvironment)
{
    struct Case {
        const char* Registry;
        const char* ConfigHome;
        const char* Expected;
    };
    // A non-empty registry variable is used as it is. When it is unset or empty, the root falls
    // back to a fixed subpath under XDG_CONFIG_HOME.
    const Case cases[] = {
        {"/srv/reg", "/cfg", "/srv/reg"},
        {nullptr, "/cfg", "/cfg/velmora/registry"},
        {"", "/cfg", "/cfg/velmora/registry"},
    };
    const char* savedRegistry = std::getenv("VELMORA_REGISTRY");
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    // setenv may invalidate pointers that getenv returned, so the old values are copied first and
    // restored after the loop for later tests.
    const std::string keepRegistry = savedRegistry ? savedRegistry : "";
    const std::string keepConfig = savedConfig ? savedConfig : "";
    for (const auto& c : cases) {
        if (c.Registry)
            ::setenv("VELMORA_REGISTRY", c.Registry, 1);
        else
            ::unsetenv("VELMORA_REGISTRY");
        ::setenv("XDG_CONFIG_HOME", c.ConfigHome, 1);
        EXPECT_EQ(FileRegistry::RootFromEnvironment(), fs::path(c.Expected));
    }
    savedRegistry ? ::setenv("VELMORA_REGISTRY", keepRegistry.c_str(), 1) : ::unsetenv("VELMORA_REGISTRY");
    savedConfig ? ::setenv("XDG_CONFIG_HOME", keepConfig.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
}

TEST_F(FileRegistryTest, AReaderNeverSeesHalfAValue)
{
    auto key = CreateKey("HKCU\\SOFTWARE\\Velmora\\GamingDevice\\Q72", store_);
    ASSERT_TRUE(key->SetBinary("1", std::vector<std::uint8_t>(350784, 0)));
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int round = 1; round <= 60; ++round)
            key->SetBinary("1", std::vector<std::uint8_t>(350784, static_cast<std::uint8_t>(round)));
        done = true;
    });
    int reads = 0;
    // The loop reads until the writer is done, and at least once even if the writer finishes
    // first. Each round writes one byte value throughout, so any mixture of two rounds would show
    // unequal bytes.
    while (!done || reads == 0) {
        const auto value = key->Query("1");
        ASSERT_TRUE(value);
        ASSERT_EQ(value->Data.size(), 350784u);
        ASSERT_TRUE(std::all_of(value->Data.begin(), value->Data.end(),
                                [&](std::uint8_t byte) { return byte == value->Data.front(); }));
        ++reads;
    }
    writer.join();
    // The last round writes 60.
    EXPECT_EQ(key->Query("1")->Data.front(), 60);
}

TEST_F(FileRegistryTest, WhatIsNotARegularFileOfAValuesSizeReadsAsMissing)
{
    auto key = CreateKey("HKCU\\SOFTWARE\\Velmora\\GamingDevice\\Q72", store_);
    ASSERT_TRUE(key->SetDword("good", 42));
    const std::string header("Q72V\x03\x00\x00\x00", 8);
    // A 64 GiB file that takes no room on the disk, and one just over the limit.
    WriteFile(SettingsFolder() / "huge.value", header);
    // The file is sparse. A reader that allocated before checking the size would ask for 64 GiB.
    fs::resize_file(SettingsFolder() / "huge.value", std::uintmax_t{64} << 30);
    // The data is 1 MiB plus one byte, just past the limit that "largest" and "too large" mark out
    // below.
    WriteFile(SettingsFolder() / "large.value", header + std::string((1 << 20) + 1, 'x'));
    ASSERT_EQ(::mkfifo((SettingsFolder() / "pipe.value").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", SettingsFolder() / "zero.value");

    // Asked for in another case too, which looks past the exact file name.
    for (const char* name : {"huge", "HUGE", "large", "pipe", "PIPE", "zero", "Zero"}) {
        EXPECT_FALSE(key->Query(name)) << name;
    }
    // Regular files are listed whatever their size, but the pipe and the symlink are not.
    EXPECT_EQ(key->ValueNames(), (std::vector<std::string>{"good", "huge", "large"}));
    EXPECT_TRUE(key->SetBinary("largest", std::vector<std::uint8_t>(1 << 20, 7)));
    EXPECT_EQ(key->Query("largest")->Data.size(), std::size_t{1} << 20);
    // One byte over 1 MiB is refused, and nothing is stored under the name.
    EXPECT_FALSE(key->SetBinary("too large", std::vector<std::uint8_t>((1 << 20) + 1, 7)));
    EXPECT_FALSE(key->Query("too large"));
}

TEST_F(FileRegistryTest, TwoProcessesCreatingANameInTwoCasesMakeOneValue)
{
    ASSERT_TRUE(CreateKey("HKCU\\SOFTWARE\\Velmora", store_));
    int twins = 0;
    // Each round uses a fresh, empty key. Two children race to write names that differ only in
    // case.
    for (int round = 0; round < 30; ++round) {
        const std::string path = "HKCU\\SOFTWARE\\Velmora\\Round" + std::to_string(round);
        ASSERT_TRUE(CreateKey(path, store_));
        pid_t writers[2];
        for (int i = 0; i < 2; ++i) {
            writers[i] = ::fork();
            ASSERT_GE(writers[i], 0);
            if (writers[i] == 0) {
                // Each child opens its own store on the same root, as an independent process
                // would.
                FileRegistry own(Root());
                // _exit leaves the child without running atexit handlers or gtest teardown.
                const bool written = OpenKey(path, own)->SetDword(i == 0 ? "currentmode" : "CurrentMode", 1);
                ::_exit(written ? 0 : 1);
            }
        }
        for (const pid_t writer : writers) {
            int status = 0;
            ASSERT_EQ(::waitpid(writer, &status, 0), writer);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        // A round counts when more than one value file appeared.
        twins += OpenKey(path, store_)->ValueNames().size() != 1;
    }
    EXPECT_EQ(twins, 0);
}

TEST_F(FileRegistryTest, TheNextWriteRemovesTheTemporaryFilesOfDeadWriters)
{
    auto key = CreateKey("HKCU\\SOFTWARE\\Velmora\\GamingDevice\\Q72", store_);
    ASSERT_TRUE(key->SetDword("currentmode", 1));
    WriteFile(SettingsFolder() / ".~dead01", std::string(4096, 'x'));
    WriteFile(SettingsFolder() / ".~dead02", "");
    // A writer at work holds a lock on its temporary file.
    WriteFile(SettingsFolder() / ".~alive1", "");
    // flock locks taken through separate open() calls conflict even within one process, so the
    // store sees this file as held.
    const int alive = ::open((SettingsFolder() / ".~alive1").c_str(), O_RDONLY);
    ASSERT_GE(alive, 0);
    ASSERT_EQ(::flock(alive, LOCK_EX), 0);

    // The write removes the unlocked temporary files whatever their size, and leaves the locked
    // one.
    ASSERT_TRUE(key->SetDword("currentmode", 2));
    EXPECT_FALSE(fs::exists(SettingsFolder() / ".~dead01"));
    EXPECT_FALSE(fs::exists(SettingsFolder() / ".~dead02"));
    EXPECT_TRUE(fs::exists(SettingsFolder() / ".~alive1"));
    ::close(alive);
}

TEST_F(FileRegistryTest, DeletionsWaitForAWriterThatHoldsTheFolder)
{
    const std::string path = "HKCU\\SOFTWARE\\Velmora\\GamingDevice\\Q72";
    // DeleteValue and DeleteKey take a parsed path rather than a string.
    const auto keyPath = RegistryKeyPath::Parse(path);
    ASSERT_TRUE(keyPath);
    struct Case {
        const char* what;
        std::function<bool()> remove;
        fs::path gone;
    };
    const Case cases[] = {
        {"value", [&] { return store_.DeleteValue(*keyPath, "CURRENTMODE"); }, SettingsFolder() / "currentmode.value"},
        {"key", [&] { return store_.DeleteKey(*keyPath); }, SettingsFolder()},
    };
    for (const Case& c : cases) {
        // The key is recreated each time because the key case deletes it.
        ASSERT_TRUE(CreateKey(path, store_)->SetDword("currentmode", 1));
        // A writer renaming its batch into the folder holds this lock.
        const int writer = ::open(SettingsFolder().c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(writer, 0);
        ASSERT_EQ(::flock(writer, LOCK_EX), 0);
        std::atomic<bool> removed{false};
        std::thread remover([&] { removed = c.remove(); });
        // However late the remover runs, it must not get past the lock; a short
        // look is enough to catch one that does not take it.
        for (int look = 0; look < 20 && !removed; ++look) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_FALSE(removed) << c.what;
        EXPECT_TRUE(fs::exists(c.gone)) << c.what;
        ::close(writer);
        remover.join();
        // Closing the descriptor releases the lock, so the remover finishes and reports success.
        EXPECT_TRUE(removed) << c.what;
        EXPECT_FALSE(fs::exists(c.gone)) << c.what;
    }
}

}  // namespace
}  // namespace q72::platform
