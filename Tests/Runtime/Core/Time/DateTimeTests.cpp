#include "Runtime/Core/Time/DateTime.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
// An independent reference for second counts: the days-from-civil count of a March-based year, in
// 64 bits (the C library's timegm cannot pass 2038 where time_t is 32 bits, as on the TV).
uint64_t PosixSeconds(int year, int month, int day, int hour, int minute, int second)
{
    const int64_t y = year - (month <= 2 ? 1 : 0);
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yearOfEra = y - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const int64_t days = era * 146097 + dayOfEra - 719468;
    return uint64_t(days * 86400 + hour * 3600 + minute * 60 + second);
}
} // namespace

TEST(DateTime, ISO8601TextGivesPosixSecondCounts)
{
    struct Case
    {
        const char* text;
        uint64_t expected;
    };
    const Case cases[] = {
        { "2000-02-29T12:00:00", 951825600u },
        { "1970-01-01T00:00:00", 0 },
        { "1970", 0 },
        { "1972-01-01", PosixSeconds(1972, 1, 1, 0, 0, 0) },
        { "1972-03-01T00:00:00", PosixSeconds(1972, 3, 1, 0, 0, 0) },
        { "2015-07", PosixSeconds(2015, 7, 1, 0, 0, 0) },
        { "2015-00-00", PosixSeconds(2015, 1, 1, 0, 0, 0) },
        { "2015-07-04T10", PosixSeconds(2015, 7, 4, 10, 0, 0) },
        { "2015-07-04 10:11:12", PosixSeconds(2015, 7, 4, 0, 0, 0) }, // no 'T': the time is not read
        { "2015-07-04T10:11:12Z+junk", PosixSeconds(2015, 7, 4, 10, 11, 12) },
        // Past the signed 32-bit second count.
        { "2038-01-19T03:14:08", 2147483648u },
        { "2040-06-15T08:30:00", PosixSeconds(2040, 6, 15, 8, 30, 0) },
        { "2100-03-01T00:00:00", PosixSeconds(2100, 3, 1, 0, 0, 0) }, // 2100 is no leap year
        { "9999-12-31T23:59:59", PosixSeconds(9999, 12, 31, 23, 59, 59) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, DateTime::FromISO8601DateTimeString(c.text).GetSecondsSinceEpoch()) << c.text;
    EXPECT_EQ(DateTime(), DateTime::FromISO8601DateTimeString("1970"));
}

TEST(DateTime, CalendarFieldsAreNotValidatedButNeverReadPastTheMonthTable)
{
    EXPECT_EQ(PosixSeconds(2001, 1, 2, 1, 0, 0), DateTime(2001, 1, 1, 25, 0, 0).GetSecondsSinceEpoch());
    EXPECT_EQ(PosixSeconds(2001, 1, 1, 0, 1, 15), DateTime(2001, 1, 1, 0, 0, 75).GetSecondsSinceEpoch());
    EXPECT_EQ(PosixSeconds(2002, 2, 1, 0, 0, 0), DateTime(2001, 14, 1, 0, 0, 0).GetSecondsSinceEpoch());
    EXPECT_EQ(PosixSeconds(2000, 12, 1, 0, 0, 0), DateTime(2001, 0, 1, 0, 0, 0).GetSecondsSinceEpoch());
    // Before the epoch there is no count to give.
    EXPECT_EQ(DateTime(), DateTime(1969, 12, 31, 23, 59, 59));
}

TEST(DateTime, UnixTimeWidensWithoutWrapping)
{
    DateTime value;
    UnixTimeToVeltoTime(int64_t(4102444800), value); // 2100-01-01
    EXPECT_EQ(4102444800u, value.GetSecondsSinceEpoch());
    UnixTimeToVeltoTime(-1, value);
    EXPECT_EQ(DateTime(), value);
    EXPECT_EQ(0x0000123456789ABCu, DateTime::FromSecondsSinceEpoch(0xFFFF123456789ABCull).GetSecondsSinceEpoch());

    const uint64_t now = uint64_t(time(nullptr));
    const uint64_t reported = GetCurrentTimeAsDateTime().GetSecondsSinceEpoch();
    EXPECT_LE(now, reported);
    EXPECT_LE(reported, now + 5);
}

TEST(DateTime, CalendarRules)
{
    EXPECT_TRUE(DateTime::IsLeapYear(2000));
    EXPECT_TRUE(DateTime::IsLeapYear(2040));
    EXPECT_FALSE(DateTime::IsLeapYear(1900));
    EXPECT_FALSE(DateTime::IsLeapYear(2015));
    EXPECT_EQ(366, DateTime::GetDaysInYear(2000));
    EXPECT_EQ(365, DateTime::GetDaysInYear(1900));
    EXPECT_EQ(28, DateTime::GetDaysInMonth(2));
    EXPECT_EQ(31, DateTime::GetDaysInMonth(12));
    EXPECT_EQ(-1, DateTime::GetDaysInMonth(0));
    EXPECT_EQ(-1, DateTime::GetDaysInMonth(13));
}

TEST(DateTime, OrderIsSecondsThenFraction)
{
    const DateTime early = DateTime::FromMicrosecondsSinceEpoch(5000000 + 250000);
    const DateTime late = DateTime::FromMicrosecondsSinceEpoch(5000000 + 750000);
    EXPECT_EQ(early.GetSecondsSinceEpoch(), late.GetSecondsSinceEpoch());
    EXPECT_TRUE(early < late);
    EXPECT_FALSE(late < early);
    EXPECT_FALSE(early == late);
    EXPECT_EQ(16384, early.GetFraction());
    EXPECT_EQ(65535, DateTime::FromMicrosecondsSinceEpoch(999999).GetFraction());

    // The high word decides before the low word.
    EXPECT_TRUE(DateTime::FromSecondsSinceEpoch(0xFFFFFFFFu) < DateTime::FromSecondsSinceEpoch(0x100000000ull));
}

TEST(DateTime, ByteSwapReversesEachFieldAndTwiceRestores)
{
    const DateTime original = DateTime::FromMicrosecondsSinceEpoch(0x00AB12345678ull * 1000000 + 500000);
    DateTime swapped = original;
    ByteSwapDateTime(swapped);
    EXPECT_EQ(0xAB0078563412ull, swapped.GetSecondsSinceEpoch());
    EXPECT_EQ(0x0080, swapped.GetFraction());
    ByteSwapDateTime(swapped);
    EXPECT_EQ(original, swapped);
}
