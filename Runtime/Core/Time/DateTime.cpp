#include "Runtime/Core/Time/DateTime.h"

#include <cstdio>
#include <ctime>

namespace
{
const int kDaysBeforeMonth[12] = { 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334 };
const uint64_t kMaxSeconds = (uint64_t(1) << 48) - 1;

// Leap years in 1 .. year - 1 (proleptic Gregorian).
int64_t LeapYearsBefore(int64_t year)
{
    const int64_t y = year - 1;
    return y / 4 - y / 100 + y / 400;
}

// Days from 1970-01-01 to the first day of the year; negative before 1970.
int64_t DaysFromEpochToYear(int64_t year)
{
    return (year - 1970) * 365 + LeapYearsBefore(year) - LeapYearsBefore(1970);
}
} // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second)
    : DateTime()
{
    UnixTimeToVeltoTime(PosixSecondsFromCalendar(year, month, day, hour, minute, second), *this);
}

int64_t DateTime::PosixSecondsFromCalendar(int year, int month, int day, int hour, int minute, int second)
{
    // Months outside 1..12 carry into the year instead of reading past the month table.
    int64_t y = year;
    int64_t m = int64_t(month) - 1;
    y += m / 12;
    m %= 12;
    if (m < 0)
    {
        m += 12;
        y -= 1;
    }

    int64_t days = DaysFromEpochToYear(y) + kDaysBeforeMonth[m] + (int64_t(day) - 1);
    if (m >= 2 && IsLeapYear(int(y)))
        days += 1;
    return days * 86400 + int64_t(hour) * 3600 + int64_t(minute) * 60 + int64_t(second);
}

DateTime DateTime::FromSecondsSinceEpoch(uint64_t seconds)
{
    DateTime result;
    result.m_LowSeconds = uint32_t(seconds);
    result.m_HighSeconds = uint16_t(seconds >> 32);
    return result;
}

DateTime DateTime::FromMicrosecondsSinceEpoch(uint64_t microseconds)
{
    DateTime result = FromSecondsSinceEpoch(microseconds / 1000000);
    // (0..999999) * 65536 / 1000000 is 0..65535: the whole 16-bit range, in order.
    result.m_Fraction = uint16_t((microseconds % 1000000) * 65536 / 1000000);
    return result;
}

DateTime DateTime::FromISO8601DateTimeString(const char* text)
{
    unsigned year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    if (text != nullptr)
        sscanf(text, "%4u-%2u-%2uT%2u:%2u:%2u", &year, &month, &day, &hour, &minute, &second);
    if (month == 0)
        month = 1;
    if (day == 0)
        day = 1;
    // The two-digit fields cannot exceed 99 and the year 9999, so the casts keep the values.
    return DateTime(int(year), int(month), int(day), int(hour), int(minute), int(second));
}

bool DateTime::IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateTime::GetDaysInYear(int year)
{
    return IsLeapYear(year) ? 366 : 365;
}

int DateTime::GetDaysInMonth(int month)
{
    static const int kDays[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if (month < 1 || month > 12)
        return -1;
    return kDays[month - 1];
}

bool operator<(const DateTime& a, const DateTime& b)
{
    if (a.m_HighSeconds != b.m_HighSeconds)
        return a.m_HighSeconds < b.m_HighSeconds;
    if (a.m_LowSeconds != b.m_LowSeconds)
        return a.m_LowSeconds < b.m_LowSeconds;
    return a.m_Fraction < b.m_Fraction;
}

bool operator==(const DateTime& a, const DateTime& b)
{
    return a.m_HighSeconds == b.m_HighSeconds && a.m_LowSeconds == b.m_LowSeconds && a.m_Fraction == b.m_Fraction;
}

void ByteSwapDateTime(DateTime& value)
{
    value.m_HighSeconds = __builtin_bswap16(value.m_HighSeconds);
    value.m_Fraction = __builtin_bswap16(value.m_Fraction);
    value.m_LowSeconds = __builtin_bswap32(value.m_LowSeconds);
}

void UnixTimeToVeltoTime(int64_t unixTime, DateTime& out)
{
    if (unixTime < 0)
        unixTime = 0;
    out = DateTime::FromSecondsSinceEpoch(uint64_t(unixTime) > kMaxSeconds ? kMaxSeconds : uint64_t(unixTime));
}

DateTime GetCurrentTimeAsDateTime()
{
    DateTime result;
    UnixTimeToVeltoTime(int64_t(time(nullptr)), result);
    return result;
}
