/*
 * Tests three key injectors. The trace injector writes one text line per key event to a file. The
 * factory builds a trace injector when the VELMORA_INJECTOR environment setting names a file. The
 * recording injector keeps each event with the time its clock gave. The trace and recording
 * injectors both take a clock callable, so each test drives time by changing a captured variable
 * between Inject calls.
 */
#include "platform/KeyInjector.h"
#include "platform/posix/TraceKeyInjector.h"
#include "platform/test/RecordingKeyInjector.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace q72::platform {
namespace {

using namespace std::chrono_literals;

std::string ReadAll(std::FILE* file)
{
    // Writing leaves the file position at the end, so the file is rewound before reading; fgets
    // reads longer lines in 255-byte pieces, and each piece is appended in order.
    std::rewind(file);
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, file) != nullptr) text += buffer;
    return text;
}

TEST(TraceKeyInjector, WritesOneLinePerEventTimedFromTheFirst)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::chrono::nanoseconds now = 5s;
    // The test closes the file itself after reading it, so the injector is given the file as
    // Borrowed.
    TraceKeyInjector trace(file, TraceKeyInjector::Ownership::Borrowed, [&] { return now; });
    // The fields are virtual key, scan code, extended flag and action; the trace prints both codes
    // as two lowercase hex digits, the flag as 0 or 1, and the action as down or up.
    trace.Inject({0x41, 0x1E, false, KeyAction::Press});
    now += 12345678ns;
    trace.Inject({0xA3, 0x1D, true, KeyAction::Release});
    now += 1h;
    trace.Inject({0xFE, 0x00, false, KeyAction::Press});
    // Times are milliseconds since the first event, with three decimals cut rather than rounded.
    // The second event comes 12345678 ns = 12.345678 ms later and prints 12.345. The third comes
    // 3600000 ms after that, so 3600012.345678 prints 3600012.345.
    EXPECT_EQ(ReadAll(file), "0.000 vk=0x41 sc=0x1e ext=0 down\n"
                             "12.345 vk=0xa3 sc=0x1d ext=1 up\n"
                             "3600012.345 vk=0xfe sc=0x00 ext=0 down\n");
    std::fclose(file);
}

TEST(KeyInjectorFactory, TraceSettingWritesToTheNamedFileAndAppends)
{
    const std::string path = ::testing::TempDir() + "injector-trace.txt";
    // The file is removed first so that the two runs below are the only lines in it.
    std::remove(path.c_str());
    ::setenv("VELMORA_INJECTOR", ("trace:" + path).c_str(), 1);
    // Each run builds a fresh injector that times from its own first event, so both lines read
    // 0.000. Two lines in the file show the second injector appended rather than truncated.
    for (int run = 0; run < 2; ++run) {
        auto injector = CreateKeyInjector();
        ASSERT_NE(injector, nullptr);
        injector->Inject({0x43, 0x2E, false, KeyAction::Press});
    }
    ::unsetenv("VELMORA_INJECTOR");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "0.000 vk=0x43 sc=0x2e ext=0 down\n0.000 vk=0x43 sc=0x2e ext=0 down\n");
}

// Programs the device host starts must not inherit the injection log.
TEST(KeyInjectorFactory, TheTraceFileIsClosedOnExec)
{
    const std::string path = ::testing::TempDir() + "injector-exec.txt";
    ::setenv("VELMORA_INJECTOR", ("trace:" + path).c_str(), 1);
    auto injector = CreateKeyInjector();
    ::unsetenv("VELMORA_INJECTOR");
    int found = 0;
    // Counts this process's descriptors whose link resolves to the trace path; exactly one must
    // exist, and it must carry FD_CLOEXEC.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // With an error_code, read_symlink returns an empty path on failure, so entries that
        // cannot be read simply fail the comparison and are skipped.
        if (std::filesystem::read_symlink(entry.path(), error) != std::filesystem::path(path)) continue;
        ++found;
        const int descriptor = std::stoi(entry.path().filename().string());
        EXPECT_NE(fcntl(descriptor, F_GETFD) & FD_CLOEXEC, 0);
    }
    EXPECT_EQ(found, 1);
    // The injector is destroyed before the file is removed, so its descriptor is closed first.
    injector.reset();
    std::remove(path.c_str());
}

TEST(RecordingKeyInjector, KeepsKeysWithTheirTimes)
{
    std::chrono::milliseconds now{0};
    // The clock returns whatever now holds; Keys lists each event paired with that time, in
    // injection order, and Clear empties the list.
    RecordingKeyInjector recorder([&] { return now; });
    recorder.Inject({0x41, 0x1E, false, KeyAction::Press});
    now = 50ms;
    recorder.Inject({0x41, 0x1E, false, KeyAction::Release});
    const std::vector<RecordedKey> expected = {{0ms, {0x41, 0x1E, false, KeyAction::Press}},
                                               {50ms, {0x41, 0x1E, false, KeyAction::Release}}};
    EXPECT_EQ(recorder.Keys(), expected);
    recorder.Clear();
    EXPECT_TRUE(recorder.Keys().empty());
}

}  // namespace
}  // namespace q72::platform
