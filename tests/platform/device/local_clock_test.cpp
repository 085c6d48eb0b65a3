/*
 * Tests LocalClock, which can be pinned to a fixed moment or left to follow the system, and then
 * moved by whole days. Pinning makes exact comparisons possible; the last test leaves the clock
 * unpinned and compares it with the system time.
 */
#include "platform/device/local_clock.h"

#include <gtest/gtest.h>

namespace {

using engine::DateTime;
using engine::LocalClock;

TEST(LocalClock, SetDateMovesTheDateAndKeepsTheTimeOfDay) {
    LocalClock clock;
    clock.Pin(DateTime{2024, 3, 10, 14, 15, 16});
    ASSERT_TRUE(clock.SetDate("2024-03-17"));
    EXPECT_EQ(clock.Now(), (DateTime{2024, 3, 17, 14, 15, 16}));
    ASSERT_TRUE(clock.SetDate("2023-12-31"));
    EXPECT_EQ(clock.Now(), (DateTime{2023, 12, 31, 14, 15, 16}));
}

TEST(LocalClock, ShiftDaysAccumulatesInBothDirections) {
    LocalClock clock;
    clock.Pin(DateTime{2024, 2, 27, 9, 0, 0});
    EXPECT_TRUE(clock.ShiftDays(3));
    EXPECT_EQ(clock.Now(), (DateTime{2024, 3, 1, 9, 0, 0}));
    // The shift applies to the moved date, not the pinned one: 1 March less 7 days is 23 February
    // in a leap year.
    EXPECT_TRUE(clock.ShiftDays(-7));
    EXPECT_EQ(clock.Now(), (DateTime{2024, 2, 23, 9, 0, 0}));
}

TEST(LocalClock, RefusesBadMovesAndStaysPut) {
    LocalClock clock;
    clock.Pin(DateTime{2024, 2, 27, 9, 0, 0});
    EXPECT_FALSE(clock.SetDate("2024-02-30"));
    EXPECT_FALSE(clock.SetDate("yesterday"));
    EXPECT_FALSE(clock.ShiftDays(10'000'000));
    EXPECT_FALSE(clock.ShiftDays(-800'000));  // before year 1
    // A refused Pin must leave the earlier pin in place, as the final check shows along with the
    // refused moves above.
    EXPECT_FALSE(clock.Pin(DateTime{2024, 2, 30, 0, 0, 0}));
    EXPECT_EQ(clock.Now(), (DateTime{2024, 2, 27, 9, 0, 0}));
}

TEST(LocalClock, UnpinnedFollowsTheSystemPlusTheShift) {
    LocalClock clock;
    ASSERT_TRUE(clock.ShiftDays(2));
    // Read the system on both sides so a midnight in between cannot fail the test.
    DateTime before = LocalClock::SystemNow();
    DateTime shifted = clock.Now();
    DateTime after = LocalClock::SystemNow();
    std::int64_t days = engine::DaysBetween(before, shifted);
    // If midnight falls between the readings one difference may be off by a day, so either one
    // being 2 is enough.
    EXPECT_TRUE(days == 2 || engine::DaysBetween(after, shifted) == 2) << shifted.ToIso();
}

}  // namespace
