/*
 * Checks how LocalClock turns Unix milliseconds into local date fields. Each row sets the process
 * time zone through a ScopedTimeZone whose scope ends before the next row, and the last test
 * compares Now with the C library.
 */
#include "Platform/LocalClock.h"
#include "testing/TempFolder.h"

#include <ctime>
#include <gtest/gtest.h>
#include <optional>

using Platform::LocalClock;
using Platform::LocalDateTime;

namespace {

// The time zone of the process for a scope.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        m_environment.emplace();
        m_environment->Set("TZ", zone);
        // The C library keeps the zone it last parsed, so tzset must follow the change of TZ.
        tzset();
    }
    ~ScopedTimeZone() {
        // Reset by hand so that the environment object ends before tzset; a plain member would
        // outlive the destructor body, and tzset would read the row's zone again.
        m_environment.reset();
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<TQ::Testing::ScopedEnvironment> m_environment;
};

} // namespace

TEST(LocalClockTests, MomentsSplitIntoTheFieldsOfTheLocalZone) {
    // In a POSIX TZ string the offset is what is added to local time to reach UTC, so "CET-1" lies
    // an hour east. For -500 the split rounds down to second -1 plus 500 milliseconds, where plain
    // division would give 0 and -500.
    const struct {
        const char* zone;
        int64_t milliseconds;
        LocalDateTime expected;
    } rows[] = {
        // 2024-03-10 14:05:09.250 UTC, a Sunday.
        {"UTC0", 1710079509250, {2024, 3, 0, 10, 14, 5, 9, 250}},
        // The same moment an hour east: still Sunday, 15 o'clock.
        {"CET-1", 1710079509250, {2024, 3, 0, 10, 15, 5, 9, 250}},
        // 1969-12-31 23:59:59.500 UTC, a Wednesday: before 1970 the millisecond part stays positive.
        {"UTC0", -500, {1969, 12, 3, 31, 23, 59, 59, 500}},
    };
    for (const auto& row : rows) {
        const ScopedTimeZone zone(row.zone);
        LocalDateTime got;
        ASSERT_TRUE(LocalClock::FromUnixMilliseconds(row.milliseconds, got)) << row.milliseconds;
        const LocalDateTime& want = row.expected;
        EXPECT_EQ(got.year, want.year) << row.milliseconds;
        EXPECT_EQ(got.month, want.month) << row.milliseconds;
        EXPECT_EQ(got.dayOfWeek, want.dayOfWeek) << row.milliseconds;
        EXPECT_EQ(got.day, want.day) << row.milliseconds;
        EXPECT_EQ(got.hour, want.hour) << row.zone << " " << row.milliseconds;
        EXPECT_EQ(got.minute, want.minute) << row.milliseconds;
        EXPECT_EQ(got.second, want.second) << row.milliseconds;
        EXPECT_EQ(got.milliseconds, want.milliseconds) << row.milliseconds;
    }
}

TEST(LocalClockTests, NowIsThisYear) {
    LocalDateTime now;
    ASSERT_TRUE(LocalClock::Now(now));
    const time_t seconds = time(nullptr);
    tm fields{};
    localtime_r(&seconds, &fields);
    EXPECT_EQ(now.year, fields.tm_year + 1900);
    EXPECT_GE(now.milliseconds, 0);
    EXPECT_LT(now.milliseconds, 1000);
}
