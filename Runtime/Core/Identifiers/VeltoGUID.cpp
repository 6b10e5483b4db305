#include "Runtime/Core/Identifiers/VeltoGUID.h"

#include "Runtime/Core/Strings/HexString.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// Reads count bytes from the device; false when it cannot be opened or stops delivering.
bool ReadRandomDevice(const char* path, int flags, unsigned char* out, size_t count)
{
    const int file = open(path, O_RDONLY | O_CLOEXEC | flags);
    if (file < 0)
        return false;
    size_t done = 0;
    int failures = 0;
    while (done < count && failures < 18)
    {
        const ssize_t got = read(file, out + done, count - done);
        if (got > 0)
        {
            done += size_t(got);
            failures = 0;
        }
        else if (got == 0 || errno != EINTR)
        {
            ++failures;
        }
    }
    close(file);
    return done == count;
}

// Last resort when no random device can be read: distinct but not unpredictable bits from the
// clock, the process and a counter, stirred by a 64-bit mixer. A GUID only has to be unique.
void FillFromClock(unsigned char* out, size_t count)
{
    static std::atomic<uint64_t> s_Counter(0);
    uint64_t state = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count())
        ^ (uint64_t(std::chrono::system_clock::now().time_since_epoch().count()) << 1) ^ (uint64_t(getpid()) << 40)
        ^ (++s_Counter * 0x9E3779B97F4A7C15ull);
    for (size_t i = 0; i < count; i += 8)
    {
        state += 0x9E3779B97F4A7C15ull;
        uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        memcpy(out + i, &z, std::min<size_t>(8, count - i));
    }
}
} // namespace

void VeltoGUID::Init()
{
    unsigned char bytes[16] = {};
    if (!ReadRandomDevice("/dev/urandom", 0, bytes, sizeof(bytes))
        && !ReadRandomDevice("/dev/random", O_NONBLOCK, bytes, sizeof(bytes)))
        FillFromClock(bytes, sizeof(bytes));

    // Version 4, variant of RFC 4122, bytes counted in memory order.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    memcpy(data, bytes, sizeof(data));
}

bool VeltoGUID::operator<(const VeltoGUID& other) const
{
    for (int i = 0; i < 4; ++i)
        if (data[i] != other.data[i])
            return data[i] < other.data[i];
    return false;
}

void GUIDToString(const VeltoGUID& guid, char out[kGUIDStringLength])
{
    for (int word = 0; word < 4; ++word)
        for (int nibble = 0; nibble < 8; ++nibble)
            out[word * 8 + nibble] = LowercaseHexDigit(guid.data[word] >> (4 * nibble));
}

VeltoStr GUIDToString(const VeltoGUID& guid)
{
    char text[kGUIDStringLength];
    GUIDToString(guid, text);
    return VeltoStr(text, kGUIDStringLength);
}

VeltoStr GUIDToStringWithHyphens(const VeltoGUID& guid)
{
    char text[kGUIDStringLength];
    GUIDToString(guid, text);
    VeltoStr result;
    result.reserve(kGUIDStringLength + 4);
    const int groupEnds[] = { 8, 12, 16, 20, 32 };
    int start = 0;
    for (int end : groupEnds)
    {
        if (start != 0)
            result += '-';
        result.append(text + start, size_t(end - start));
        start = end;
    }
    return result;
}

VeltoGUID StringToGUID(const char* text, size_t length)
{
    if (length != kGUIDStringLength)
        return VeltoGUID();
    VeltoGUID guid;
    for (int word = 0; word < 4; ++word)
    {
        uint32_t value = 0;
        for (int nibble = 0; nibble < 8; ++nibble)
        {
            const int digit = HexDigitValue(text[word * 8 + nibble]);
            if (digit < 0)
                return VeltoGUID();
            value |= uint32_t(digit) << (4 * nibble);
        }
        guid.data[word] = value;
    }
    return guid;
}

VeltoGUID StringToGUID(const VeltoStr& text)
{
    return StringToGUID(text.data(), text.size());
}

bool CompareGUIDStringLess(const VeltoGUID& a, const VeltoGUID& b)
{
    char textA[kGUIDStringLength];
    char textB[kGUIDStringLength];
    GUIDToString(a, textA);
    GUIDToString(b, textB);
    return memcmp(textA, textB, kGUIDStringLength) < 0;
}
