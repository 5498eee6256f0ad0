// What a user does with the keyboard and its settings, start to end, on a
// desktop of the test's own.

#include "tests/e2e/Desktop.h"

#include <gtest/gtest.h>

namespace q72::test {
namespace {

using Journeys = Desktop;

TEST_F(Journeys, AKeyAssignedFromTheCommandLineTypesIntoTheUsersWindow)
{
    ASSERT_EQ(RunToEnd(Q72CTL_PATH, {"key", "assign", "M1", "G1", "--text", "hello"}), 0);
    FocusTypingTarget();
    // The device host takes the keyboard over 2 s after it starts; until then a
    // tap is the keyboard's own and types nothing.
    ASSERT_TRUE(Eventually(
        [this] {
            Tap("G1");
            return Eventually([this] { return !Typed().empty(); }, std::chrono::seconds(2));
        },
        std::chrono::seconds(20)));
    EXPECT_TRUE(WaitForTyped("hello")) << "typed: " << Typed();
}

}  // namespace
}  // namespace q72::test
