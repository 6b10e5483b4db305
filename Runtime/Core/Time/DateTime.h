#pragma once

#include <cstdint>

// Calendar time: whole seconds since 1970-01-01 00:00:00 UTC in 48 bits, plus a 16-bit fraction
// of a second. The three fields keep their stored layout; arithmetic inside is 64-bit, so nothing
// wraps in 2038.
class DateTime
{
public:
    DateTime()
        : m_HighSeconds(0)
        , m_Fraction(0)
        , m_LowSeconds(0)
    {
    }
    // Fields are not validated: an hour of 25 adds its seconds; months outside 1..12 carry into
    // the year. Instants before the epoch give the epoch.
    DateTime(int year, int month, int day, int hour, int minute, int second);

    // Keeps bits 0..47 of the count.
    static DateTime FromSecondsSinceEpoch(uint64_t seconds);
    // The fraction holds the sub-second part in units of 1/65536 s.
    static DateTime FromMicrosecondsSinceEpoch(uint64_t microseconds);
    // "YYYY-MM-DDThh:mm:ss"; reading stops at the first part that does not match and later parts
    // take their defaults (month and day 1, time 0). A month or day of 0 becomes 1.
    static DateTime FromISO8601DateTimeString(const char* text);
    // The POSIX second count of a UTC calendar time, in 64 bits on every target (the C library's
    // time_t is 32 bits on the TV). Months outside 1..12 carry into the year, days past a month's
    // end into the next month; negative before 1970.
    static int64_t PosixSecondsFromCalendar(int year, int month, int day, int hour, int minute, int second);

    static bool IsLeapYear(int year);
    static int GetDaysInYear(int year);
    // February is always 28 here; -1 for a month outside 1..12.
    static int GetDaysInMonth(int month);

    uint64_t GetSecondsSinceEpoch() const { return (uint64_t(m_HighSeconds) << 32) | m_LowSeconds; }
    uint16_t GetFraction() const { return m_Fraction; }

    friend bool operator<(const DateTime& a, const DateTime& b);
    friend bool operator==(const DateTime& a, const DateTime& b);
    friend void ByteSwapDateTime(DateTime& value);

private:
    uint16_t m_HighSeconds; // bits 32..47 of the seconds
    uint16_t m_Fraction;
    uint32_t m_LowSeconds; // bits 0..31 of the seconds
};

static_assert(sizeof(DateTime) == 8, "DateTime is a stored 8-byte value");

inline bool operator!=(const DateTime& a, const DateTime& b)
{
    return !(a == b);
}

// Reverses the byte order of each field, for data written on a machine of the other byte order.
void ByteSwapDateTime(DateTime& value);

// Unix time widened to 64 bits; times before the epoch give the epoch.
void UnixTimeToVeltoTime(int64_t unixTime, DateTime& out);
DateTime GetCurrentTimeAsDateTime();
