/*
 * Exercises parsing, formatting and calendar arithmetic of engine::DateTime. Texts go through
 * ParseIso or ParseDate into an optional that is empty on bad input, and ToIso must give the same
 * text back. AddDays and DaysBetween are tested with chosen cases, then against each other as
 * inverses over years 1 to 9999.
 */
#include "platform/device/date_time.h"

#include <gtest/gtest.h>

namespace {

using engine::DateTime;

TEST(DateTime, IsoTextRoundTrips) {
    for (const char* text : {"2024-02-29T23:59:59", "0001-01-01T00:00:00", "9999-12-31T12:05:09"}) {
        std::optional<DateTime> parsed = DateTime::ParseIso(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(parsed->ToIso(), text);
    }
    // The fields are checked by value too, since a round trip alone would pass if reading and
    // writing swapped two of them alike.
    EXPECT_EQ(DateTime::ParseIso("2024-03-01T07:08:09"), (DateTime{2024, 3, 1, 7, 8, 9}));
}

TEST(DateTime, RejectsMalformedAndImpossibleTexts) {
    for (const char* text :
         {"2023-02-29T00:00:00", "2100-02-29T00:00:00", "2024-13-01T00:00:00", "2024-04-31T00:00:00",
          "2024-01-01T24:00:00", "2024-01-01T10:60:00", "2024-01-01 10:00:00", "2024-01-01T10:00:00Z",
          "2024-1-01T10:00:00", "0000-01-01T00:00:00", "+024-01-01T00:00:00", ""})
        EXPECT_FALSE(DateTime::ParseIso(text)) << text;
    EXPECT_FALSE(DateTime::ParseDate("2024-02-30"));
    EXPECT_FALSE(DateTime::ParseDate("2024-02-01T00:00:00"));
    EXPECT_EQ(DateTime::ParseDate("2024-02-01"), (DateTime{2024, 2, 1, 0, 0, 0}));
}

TEST(DateTime, DaysBetweenCountsDatesNotHours) {
    struct Case {
        DateTime from, to;
        std::int64_t days;
    };
    // Only the dates count. The last year-long case gives 366 because 2000 is divisible by 400 and
    // so has a leap day.
    const Case cases[] = {
        {{2024, 3, 1, 23, 59, 59}, {2024, 3, 2, 0, 0, 1}, 1},  // two seconds apart, next date
        {{2024, 3, 2, 0, 0, 0}, {2024, 3, 1, 23, 0, 0}, -1},   // the clock set back
        {{2024, 2, 28, 12, 0, 0}, {2024, 3, 1, 12, 0, 0}, 2},  // leap day
        {{2023, 2, 28, 12, 0, 0}, {2023, 3, 1, 12, 0, 0}, 1}, {{1999, 12, 31, 0, 0, 0}, {2000, 12, 31, 0, 0, 0}, 366},
        {{2024, 5, 5, 8, 0, 0}, {2024, 5, 5, 20, 0, 0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::DaysBetween(c.from, c.to), c.days) << c.from.ToIso() << " " << c.to.ToIso();
}

TEST(DateTime, AddDaysKeepsTimeOfDayAndStaysInRange) {
    DateTime moment{2024, 12, 31, 18, 30, 0};
    EXPECT_EQ(moment.AddDays(1), (DateTime{2025, 1, 1, 18, 30, 0}));
    // 2024 is a leap year, so 366 days back is the same date a year earlier.
    EXPECT_EQ(moment.AddDays(-366), (DateTime{2023, 12, 31, 18, 30, 0}));
    EXPECT_EQ(moment.Date(), (DateTime{2024, 12, 31, 0, 0, 0}));
    EXPECT_FALSE((DateTime{9999, 12, 31, 0, 0, 0}).AddDays(1));
    EXPECT_FALSE((DateTime{1, 1, 1, 0, 0, 0}).AddDays(-1));
    // Adding this to any positive day number would overflow 64 bits; the answer must be empty, not
    // a wrapped date.
    EXPECT_FALSE(moment.AddDays(INT64_MAX));
}

TEST(DateTime, AddDaysAndDaysBetweenAgreeAcrossTheWholeRange) {
    const DateTime first{1, 1, 1, 6, 0, 0};
    const std::int64_t span = engine::DaysBetween(first, DateTime{9999, 12, 31, 0, 0, 0});
    // 9999 years of 365 days plus 2424 leap days make 3,652,059 dates, one more than the distance
    // from first to last.
    EXPECT_EQ(span, 3'652'058);
    // 997 shares no factor with 365 or 366, so the 3664 samples drift through the months and leap
    // days.
    for (std::int64_t n = 0; n <= span; n += 997) {
        const std::optional<DateTime> later = first.AddDays(n);
        ASSERT_TRUE(later && later->Valid()) << n;
        ASSERT_EQ(engine::DaysBetween(first, *later), n) << later->ToIso();
        ASSERT_EQ(later->AddDays(-n), first) << later->ToIso();
    }
}

}  // namespace
