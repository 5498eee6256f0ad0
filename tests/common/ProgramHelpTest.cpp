// Every program answers --help with its usage and refuses an unknown argument,
// instead of starting: a resident program must never start by surprise.
#include "platform/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace q72 {
namespace {

using namespace std::chrono_literals;

TEST(ProgramHelp, EveryProgramPrintsItsUsageOnHelpAndEnds)
{
    const char* const programs[] = {Q72HID, OSD_PROGRAM, VELMTRA, Q72_MSG, Q72_SIM, Q72REG, Q72CTL};
    for (const char* program : programs) {
        SCOPED_TRACE(program);
        auto process = platform::ChildProcess::Start(program, {"--help"}, platform::ChildProcess::Output::Capture);
        ASSERT_TRUE(process);
        const auto first = process->ReadLine(10s);
        ASSERT_TRUE(first);
        EXPECT_TRUE(first->starts_with("usage: ")) << *first;
        EXPECT_EQ(process->Wait(10s), 0);
    }
    for (const char* program : {Q72HID, OSD_PROGRAM, VELMTRA}) {
        SCOPED_TRACE(program);
        auto process = platform::ChildProcess::Start(program, {"--frobnicate"});
        ASSERT_TRUE(process);
        EXPECT_EQ(process->Wait(10s), 2);
    }
}

}  // namespace
}  // namespace q72
