/*
 * Tests the counting semaphore used for device events. Release adds all of its count only if the
 * total stays within the maximum, and each zero-wait WaitFor takes one unit. A semaphore can also
 * be released through its numeric handle, but only while it is alive.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/EventSemaphore.h"

namespace q72::testing {
namespace {

using namespace std::chrono_literals;

TEST(EventSemaphore, CountsUpToItsMaximum)
{
    platform::EventSemaphore semaphore(0, 3);
    EXPECT_FALSE(semaphore.WaitFor(0ms));
    EXPECT_TRUE(semaphore.Release(2));
    // At a count of 2, adding 2 would give 4, which is over the maximum of 3. The call fails and
    // the count stays at 2.
    EXPECT_FALSE(semaphore.Release(2));  // would pass the maximum: nothing added
    EXPECT_TRUE(semaphore.Release());
    EXPECT_FALSE(semaphore.Release());
    EXPECT_EQ(semaphore.Count(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(semaphore.WaitFor(0ms));
    EXPECT_FALSE(semaphore.WaitFor(0ms));
}

TEST(EventSemaphore, IsReleasedByItsHandleValueWhileItLives)
{
    uint32_t stale = 0;
    {
        platform::EventSemaphore first(0, 100);
        platform::EventSemaphore second(0, 100);
        EXPECT_NE(first.HandleValue(), second.HandleValue());
        // The waiter blocks until the release by handle. The join proves that this release reached
        // `second` and not `first`.
        std::thread waiter([&] { second.Wait(); });
        EXPECT_TRUE(platform::EventSemaphore::ReleaseByHandle(second.HandleValue()));
        waiter.join();
        EXPECT_EQ(first.Count(), 0u);
        stale = first.HandleValue();
    }
    platform::EventSemaphore later(0, 100);
    // A handle kept after its semaphore was destroyed is refused. It also does not release the
    // semaphore created after it, whose count stays 0.
    EXPECT_FALSE(platform::EventSemaphore::ReleaseByHandle(stale));
    EXPECT_EQ(later.Count(), 0u);
}

}  // namespace
}  // namespace q72::testing
