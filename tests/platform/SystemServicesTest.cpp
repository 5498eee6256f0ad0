/*
 * Exercises the platform services: random numbers, executable and library paths,
 * environment-driven folders, runtime-folder permissions, loading shared libraries, command-line
 * splitting, shell execution, process listing and OS identification. The local fixture adds a
 * private folder and helpers. ShellTest puts that folder first on PATH, filled with scripts named
 * after the desktop tools, so each call leaves a trace file with the arguments it received.
 * WaitForFile then polls for that trace, because the programs run detached.
 */
#include "tests/platform/TemporaryFolderTest.h"

#include "platform/ChildProcess.h"
#include "platform/Environment.h"
#include "platform/OperatingSystem.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Random.h"
#include "platform/SharedLibrary.h"
#include "platform/Shell.h"
#include "platform/posix/OsRelease.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <thread>

namespace q72::platform {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A folder of its own, where scripts stand in for the desktop's programs.
class TemporaryFolderTest : public testing::TemporaryFolderTest {
protected:
    // owner_all replaces the permission bits with 0700, which makes the script executable by the
    // owner only.
    void WriteScript(const std::string& name, const std::string& body)
    {
        const fs::path path = folder_ / name;
        // The temporary stream is flushed and closed at the end of this statement, before the
        // permissions change.
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(path, fs::perms::owner_all);
    }

    // Waits for a detached program to leave its trace.
    std::optional<std::string> WaitForFile(const fs::path& path)
    {
        // Polls up to 500 times at 10 ms, about five seconds. A trace counts only once it ends in
        // a newline, so a half-written file is not taken. On timeout it returns nullopt, and the
        // comparison fails.
        for (int i = 0; i < 500; ++i) {
            std::ifstream file(path);
            std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            if (!text.empty() && text.back() == '\n') {
                return text;
            }
            std::this_thread::sleep_for(10ms);
        }
        return std::nullopt;
    }
};

TEST(Random, DrawsDifferentNumbers)
{
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 64; ++i) {
        auto value = CryptographicRandom32();
        ASSERT_TRUE(value);
        seen.insert(*value);
    }
    // 64 draws of 32-bit values; more than 60 distinct results tolerates up to three repeats.
    EXPECT_GT(seen.size(), 60u);
}

TEST(Paths, ExecutableAndPlatformFileNames)
{
    auto executable = ExecutablePath();
    ASSERT_TRUE(executable);
    EXPECT_EQ(executable->filename(), "platform_system_test");
    EXPECT_EQ(ExecutableFolder(), executable->parent_path());
    // No extension is added to executables, while shared libraries get .so.
    EXPECT_EQ(ExecutableFileName("OSD"), "OSD");
    EXPECT_EQ(SharedLibraryFileName("Quillet"), "Quillet.so");
}

TEST_F(TemporaryFolderTest, DataAndTemporaryFoldersFollowTheEnvironment)
{
    // The previous values are kept so the end of the test can restore them, unsetting any that
    // were absent.
    const auto data = GetEnvironmentVariable("XDG_DATA_HOME");
    const auto temporary = GetEnvironmentVariable("TMPDIR");
    ASSERT_TRUE(SetEnvironmentVariable("XDG_DATA_HOME", (folder_ / "data" / "deep").string()));
    ASSERT_TRUE(SetEnvironmentVariable("TMPDIR", folder_.string()));
    EXPECT_EQ(UserApplicationDataFolder(), folder_ / "data" / "deep");
    // The data folder is created on request, including the missing parent.
    EXPECT_TRUE(fs::is_directory(folder_ / "data" / "deep"));
    EXPECT_EQ(TemporaryFolder(), folder_);
    data ? SetEnvironmentVariable("XDG_DATA_HOME", *data) : UnsetEnvironmentVariable("XDG_DATA_HOME");
    temporary ? SetEnvironmentVariable("TMPDIR", *temporary) : UnsetEnvironmentVariable("TMPDIR");
}

TEST_F(TemporaryFolderTest, RuntimeFolderIsMadePrivateAndASharedOneIsRefused)
{
    const auto previous = GetEnvironmentVariable("Q72_RUNTIME_DIR");
    ASSERT_TRUE(SetEnvironmentVariable("Q72_RUNTIME_DIR", (folder_ / "runtime").string()));
    auto runtime = RuntimeFolder();
    ASSERT_TRUE(runtime);
    // Masking with perms::all drops non-permission bits, so exactly 0700 is expected.
    EXPECT_EQ(fs::status(*runtime).permissions() & fs::perms::all, fs::perms::owner_all);

    fs::create_directory(folder_ / "shared");
    // A 0744 folder readable by others is refused.
    fs::permissions(folder_ / "shared", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    ASSERT_TRUE(SetEnvironmentVariable("Q72_RUNTIME_DIR", (folder_ / "shared").string()));
    EXPECT_FALSE(RuntimeFolder());

    // A symbolic link to the private folder is refused too, so the check does not accept a link in
    // place of the folder.
    fs::create_directory_symlink(folder_ / "runtime", folder_ / "link");
    ASSERT_TRUE(SetEnvironmentVariable("Q72_RUNTIME_DIR", (folder_ / "link").string()));
    EXPECT_FALSE(RuntimeFolder());
    previous ? SetEnvironmentVariable("Q72_RUNTIME_DIR", *previous) : UnsetEnvironmentVariable("Q72_RUNTIME_DIR");
}

TEST(Environment, SetGetAndUnset)
{
    EXPECT_TRUE(SetEnvironmentVariable("Q72_TEST_VARIABLE", "value"));
    EXPECT_EQ(GetEnvironmentVariable("Q72_TEST_VARIABLE"), "value");
    EXPECT_TRUE(SetEnvironmentVariable("Q72_TEST_VARIABLE", ""));
    EXPECT_EQ(GetEnvironmentVariable("Q72_TEST_VARIABLE"), "");
    EXPECT_TRUE(UnsetEnvironmentVariable("Q72_TEST_VARIABLE"));
    EXPECT_FALSE(GetEnvironmentVariable("Q72_TEST_VARIABLE"));
    // An empty name or one containing '=' is rejected, since '=' separates name from value in the
    // environment.
    EXPECT_FALSE(SetEnvironmentVariable("", "x"));
    EXPECT_FALSE(SetEnvironmentVariable("A=B", "x"));
    EXPECT_FALSE(GetEnvironmentVariable("A=B"));
}

TEST_F(TemporaryFolderTest, SharedLibraryEntryPointsAreFoundByName)
{
    // TEST_LIBRARY is built from TestLibrary.cpp, where installhook returns its argument modulo
    // 1000 (123456 gives 456) and the two status functions share one static int.
    auto library = SharedLibrary::Load(TEST_LIBRARY);
    ASSERT_TRUE(library);
    auto* install = library->EntryPoint<int(unsigned long long)>("installhook");
    auto* setStatus = library->EntryPoint<void(int)>("SetHookStatus");
    auto* status = library->EntryPoint<int()>("HookStatus");
    ASSERT_TRUE(install && setStatus && status);
    EXPECT_EQ(install(123456), 456);
    setStatus(1);
    EXPECT_EQ(status(), 1);
    // A name the library does not export yields nullptr.
    EXPECT_EQ(library->Symbol("removehook"), nullptr);

    EXPECT_FALSE(SharedLibrary::Load(folder_ / "Missing.so"));
    std::ofstream(folder_ / "NotALibrary.so") << "text";
    // Both a missing file and a text file fail to load.
    EXPECT_FALSE(SharedLibrary::Load(folder_ / "NotALibrary.so"));
}

TEST(Shell, CommandLinesSplitAtSpacesAndQuotesGroup)
{
    // Spaces and tabs separate words, and double quotes group words and are stripped. A backslash
    // before a quote yields a literal quote, "" yields an empty word, and a comma stays attached
    // to its word.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {"", {}},
        {"  one  ", {"one"}},
        {"a b\tc", {"a", "b", "c"}},
        {"\"C:\\Program Files\\x.exe\" -p", {"C:\\Program Files\\x.exe", "-p"}},
        {"say \\\"hi\\\"", {"say", "\"hi\""}},
        {"empty \"\" word", {"empty", "", "word"}},
        {"Rundll32.exe user32.dll, LockWorkStation", {"Rundll32.exe", "user32.dll,", "LockWorkStation"}},
    };
    for (const auto& [line, words] : cases) {
        EXPECT_EQ(SplitCommandLine(line), words) << line;
    }
}

// The desktop programs are replaced by scripts on PATH that leave a trace.
class ShellTest : public TemporaryFolderTest {
protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        path_ = GetEnvironmentVariable("PATH");
        // The fake tools come first on PATH. /usr/bin and /bin stay reachable for sh and the
        // commands the scripts use.
        SetEnvironmentVariable("PATH", folder_.string() + ":/usr/bin:/bin");
        for (const char* tool : {"xdg-open", "lp", "xdg-screensaver"}) {
            // Each fake tool writes its arguments to a file named after the tool plus .out.
            WriteScript(tool, std::string("echo \"$@\" > ") + (folder_ / (std::string(tool) + ".out")).string());
        }
    }
    void TearDown() override
    {
        path_ ? SetEnvironmentVariable("PATH", *path_) : UnsetEnvironmentVariable("PATH");
        TemporaryFolderTest::TearDown();
    }

    std::optional<std::string> path_;
};

TEST_F(ShellTest, ProgramsStartDirectlyWithParametersAndFolder)
{
    // The script prints each argument followed by | and then the working folder, so the
    // expectation checks both quote-grouped parameters and the folder.
    WriteScript("program", "printf '%s|' \"$@\" > " + (folder_ / "program.out").string() + "; pwd >> " +
                               (folder_ / "program.out").string());
    fs::create_directory(folder_ / "work");
    ASSERT_TRUE(ShellExecute("open", (folder_ / "program").string(), "one \"two words\"", folder_ / "work"));
    EXPECT_EQ(WaitForFile(folder_ / "program.out"), "one|two words|" + (folder_ / "work").string() + "\n");

    // A bare name is found along PATH.
    fs::remove(folder_ / "program.out");
    // A bare name resolves through PATH, where the test folder comes first.
    ASSERT_TRUE(ShellExecute("open", "program"));
    EXPECT_TRUE(WaitForFile(folder_ / "program.out"));
}

TEST_F(ShellTest, DocumentsAndAddressesGoToTheDesktopsOpenerAndPrinter)
{
    std::ofstream(folder_ / "notes.txt") << "text";
    ASSERT_TRUE(ShellExecute("open", "https://example.com/page"));
    EXPECT_EQ(WaitForFile(folder_ / "xdg-open.out"), "https://example.com/page\n");
    // Removed so the next wait sees only the new trace.
    fs::remove(folder_ / "xdg-open.out");

    ASSERT_TRUE(ShellExecute("open", (folder_ / "notes.txt").string()));
    EXPECT_EQ(WaitForFile(folder_ / "xdg-open.out"), (folder_ / "notes.txt").string() + "\n");

    ASSERT_TRUE(ShellExecute("print", (folder_ / "notes.txt").string()));
    EXPECT_EQ(WaitForFile(folder_ / "lp.out"), (folder_ / "notes.txt").string() + "\n");

    // Printing an address, opening a missing file, an unknown verb and an empty target all fail.
    EXPECT_FALSE(ShellExecute("print", "https://example.com/page"));
    EXPECT_FALSE(ShellExecute("open", (folder_ / "missing.txt").string()));
    EXPECT_FALSE(ShellExecute("edit", (folder_ / "notes.txt").string()));
    EXPECT_FALSE(ShellExecute("open", ""));
}

TEST_F(ShellTest, PrintingWithoutLpFails)
{
    fs::remove(folder_ / "lp");
    // With PATH cut to the test folder, no lp from /usr/bin can be found.
    SetEnvironmentVariable("PATH", folder_.string());
    std::ofstream(folder_ / "notes.txt") << "text";
    EXPECT_FALSE(ShellExecute("print", (folder_ / "notes.txt").string()));
}

TEST_F(ShellTest, LockCommandLocksTheSessionFallingBackToTheScreenSaver)
{
    // This loginctl records its arguments and exits with status 1. That failure is what makes the
    // lock fall back to xdg-screensaver.
    WriteScript("loginctl", "echo \"$@\" > " + (folder_ / "loginctl.out").string() + "; exit 1");
    // The lock-workstation command line is recognised and turned into a session lock.
    ASSERT_TRUE(RunHidden("Rundll32.exe user32.dll, LockWorkStation"));
    EXPECT_EQ(WaitForFile(folder_ / "loginctl.out"), "lock-session\n");
    EXPECT_EQ(WaitForFile(folder_ / "xdg-screensaver.out"), "lock\n");

    fs::remove(folder_ / "xdg-screensaver.out");
    WriteScript("loginctl", "exit 0");
    ASSERT_TRUE(LockSession());
    std::this_thread::sleep_for(100ms);
    // Once loginctl succeeds there is no fallback, so after a 100 ms wait no screensaver trace
    // exists.
    EXPECT_FALSE(fs::exists(folder_ / "xdg-screensaver.out"));
}

TEST_F(ShellTest, HiddenCommandLinesRunDetached)
{
    WriteScript("hidden", "echo \"$1-$2\" > " + (folder_ / "hidden.out").string());
    // The quotes make "a b" the first argument and c the second, so the trace reads a b-c.
    ASSERT_TRUE(RunHidden("hidden \"a b\" c"));
    EXPECT_EQ(WaitForFile(folder_ / "hidden.out"), "a b-c\n");
    // An unknown program and a blank command line both fail.
    EXPECT_FALSE(RunHidden("no-such-program-anywhere"));
    EXPECT_FALSE(RunHidden("   "));
}

TEST(Processes, ListShowsTheRunningProgramsByExecutableName)
{
    auto processes = ListProcesses();
    auto self = std::find_if(processes.begin(), processes.end(),
                             [](const ProcessEntry& p) { return p.Id == CurrentProcessId(); });
    ASSERT_NE(self, processes.end());
    EXPECT_EQ(self->ExecutableName, "platform_system_test");

    auto child = ChildProcess::Start("/bin/sleep", {"30"});
    ASSERT_TRUE(child);
    // The child execs right after it is made; its name follows shortly.
    std::optional<std::string> name;
    // Polls up to 200 times at 5 ms, about one second, until the exec has replaced the child's
    // name.
    for (int i = 0; i < 200 && name != "sleep"; ++i) {
        name = ProcessExecutableName(child->Id());
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(name, "sleep");
    child->Kill();
    child->Wait(5s);
    // After the child is killed and waited for, its id no longer names a process.
    EXPECT_FALSE(ProcessExecutableName(child->Id()));
}

TEST(OperatingSystemTest, NamesTheDistributionAndTheSystemsWordSize)
{
    struct Case {
        const char* Text;
        const char* Name;
    } cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"NAME=Fedora\nVERSION_ID=40\n", "Fedora"},
        {"PRETTY_NAME='Single quoted'\n", "Single quoted"},
        {"PRETTY_NAME=\"Escaped \\\"quote\\\" and \\\\ slash\"", "Escaped \"quote\" and \\ slash"},
        {"PRETTY_NAME=\"Unterminated", "Unterminated"},
        {"ID=none\n=\nPRETTY_NAME\n", ""},
        {"", ""},
    };
    // PRETTY_NAME wins over NAME. Single or double quotes are stripped, backslash escapes are
    // undone, and an unterminated quote keeps the rest of the line. Lines with no '=' or an empty
    // key are ignored, and no usable entry gives an empty name.
    for (const Case& c : cases) EXPECT_EQ(OsReleaseName(c.Text), c.Name) << c.Text;

    for (const char* machine : {"x86_64", "aarch64", "ppc64le", "s390x", "riscv64"})
        EXPECT_EQ(MachineWordBits(machine), 64);
    for (const char* machine : {"i686", "armv7l", "s390"}) EXPECT_EQ(MachineWordBits(machine), 32);

    const OperatingSystemInfo system = GetOperatingSystemInfo();
    EXPECT_FALSE(system.Name.empty());
    // A 64-bit program runs only on a 64-bit system.
    if (sizeof(void*) == 8) {
        EXPECT_EQ(system.WordBits, 64);
    }
}

}  // namespace
}  // namespace q72::platform
