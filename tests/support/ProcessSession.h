#pragma once
// For tests that run the system's programs as real processes: each test program
// gets a session of its own (runtime folder, registry, trace injector), so its
// windows never meet those of another program running at the same time, and
// nothing it started outlives it.

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/MessageCatalogue.h"
#include "platform/ChildProcess.h"
#include "platform/Messaging.h"
#include "tests/support/TemporaryFolder.h"

namespace q72::test {

// Polls a condition in real time; true once it holds.
template <typename Condition>
bool Eventually(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

inline bool WindowExists(std::string_view name)
{
    return static_cast<bool>(platform::FindWindowByName(name));
}

// Runs a program to its end; its exit status, or -1 when it could not start or
// did not end within 10 s.
inline int RunToEnd(const std::string& program, const std::vector<std::string>& arguments)
{
    auto process = platform::ChildProcess::Start(program, arguments);
    if (!process) return -1;
    return process->Wait(std::chrono::seconds(10)).value_or(-1);
}

class ProcessSession : public ::testing::Test {
protected:
    static void StartSession(const std::string& prefix)
    {
        session_ = std::make_unique<TemporaryFolder>(prefix);
        folder_ = session_->Path().string();
        const std::string runtime = folder_ + "/run";
        ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("Q72_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("VELMORA_REGISTRY", (folder_ + "/registry").c_str(), 1);
        setenv("VELMORA_INJECTOR", ("trace:" + TracePath()).c_str(), 1);
    }

    static void TearDownTestSuite() { session_.reset(); }

    static std::string TracePath() { return folder_ + "/keys.txt"; }

    // The device host starts the tray program by itself and leaves it running,
    // as it should on a desktop; a test closes it so that nothing outlives the run.
    static void CloseWindowNamed(std::string_view name)
    {
        if (const auto window = platform::FindWindowByName(name)) {
            platform::PostMessage(window, platform::WM_CLOSE);
            EXPECT_TRUE(Eventually([name] { return !WindowExists(name); })) << name << " did not end";
        }
    }

    static inline std::unique_ptr<TemporaryFolder> session_;
    static inline std::string folder_;
};

}  // namespace q72::test
