// A writer killed at any moment of rewriting a profile image leaves the old image or
// the new one, never a mixture, a shortened value or nothing.
#include "platform/Registry.h"
#include "platform/posix/FileRegistry.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <iostream>

#include <chrono>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace q72::platform {
namespace {

constexpr std::string_view Settings = "HKCU\\SOFTWARE\\Velmora\\GamingDevice\\Q72";
constexpr std::size_t ImageSize = 350784;

// Every round writes different bytes everywhere, so that a mixture of two rounds shows.
std::vector<std::uint8_t> ContentOfRound(int round)
{
    std::vector<std::uint8_t> bytes(ImageSize);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 31 + i / 256 + static_cast<std::size_t>(round) * 101);
    return bytes;
}

[[noreturn]] void RewriteForever(const std::filesystem::path& root, int round)
{
    FileRegistry store(root);
    auto key = OpenKey(Settings, store);
    const auto content = ContentOfRound(round);
    while (key) key->SetBinary("1", content);
    ::_exit(1);
}

TEST(CrashSafety, AKilledWriterLeavesTheOldOrTheNewValueWhole)
{
    test::TemporaryFolder folder{"q72-registry"};
    const auto root = folder.Path() / "registry";
    FileRegistry store(root);
    ASSERT_TRUE(CreateKey(Settings, store)->SetBinary("1", ContentOfRound(0)));

    // Kills land anywhere from before the first write to a few writes later, whatever
    // one write costs on this machine.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(OpenKey(Settings, store)->SetBinary("1", ContentOfRound(0)));
    const auto oneWrite =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    std::mt19937 random(2027);
    std::uniform_int_distribution<long> killAfterMicroseconds(0, 3 * oneWrite.count() + 1000);
    int previous = 0;
    int rounds = 0;
    int replaced = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int round = 1; round <= 200 && std::chrono::steady_clock::now() < deadline; ++round, ++rounds) {
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) RewriteForever(root, round);
        std::this_thread::sleep_for(std::chrono::microseconds(killAfterMicroseconds(random)));
        ASSERT_EQ(::kill(writer, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFSIGNALED(status));

        const auto value = OpenKey(Settings, store)->Query("1");
        ASSERT_TRUE(value) << "round " << round;
        ASSERT_EQ(value->Type, RegistryType::Binary) << "round " << round;
        if (value->Data == ContentOfRound(round)) {
            previous = round;
            ++replaced;
        } else {
            ASSERT_EQ(value->Data, ContentOfRound(previous)) << "round " << round << ": neither old nor new";
        }
    }
    // Kills that never let a write finish would prove nothing.
    EXPECT_GT(replaced, 0);
    // A temporary file left behind marks a kill in the middle of a write.
    int interrupted = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(root / "HKCU" / "SOFTWARE" / "Velmora" / "GamingDevice" / "Q72"))
        interrupted += entry.path().filename().string().starts_with(".~");
    RecordProperty("rounds", rounds);
    RecordProperty("replaced", replaced);
    RecordProperty("interrupted", interrupted);
    std::cout << rounds << " rounds, " << replaced << " replaced the value, " << interrupted
              << " killed in the middle of a write\n";
}

}  // namespace
}  // namespace q72::platform
