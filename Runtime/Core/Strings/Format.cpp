#include "Runtime/Core/Strings/Format.h"

#include "Runtime/Core/Strings/ScratchBuffer.h"

#include <cstdio>
#include <cstring>

int VFormatBuffer(char* buffer, size_t size, const char* format, va_list arguments)
{
    return vsnprintf(buffer, size, format, arguments);
}

int VFormatLength(const char* format, va_list arguments)
{
    va_list copy;
    va_copy(copy, arguments);
    const int length = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    return length < 0 ? -1 : length;
}

namespace
{
// The characters kept of the expansion in the buffer, after the cut; 0 for none or an invalid format.
size_t FormatIntoScratch(ScratchBuffer& buffer, const char* format, va_list arguments)
{
    // One pass into the full-size scratch buffer: a bounded formatter that has to cut its output
    // (as a small first try would) is many times slower than one that does not.
    if (buffer.Get() == nullptr)
        return 0;
    const int length = vsnprintf(buffer.Get(), kFormatBufferSize, format, arguments);
    if (length <= 0)
        return 0;
    return static_cast<size_t>(length) < kFormatBufferSize ? static_cast<size_t>(length) : kFormatBufferSize - 1;
}
} // namespace

void VFormatInto(FormatTargetSizer sizeTarget, void* target, const char* format, va_list arguments)
{
    ScratchBuffer buffer(kFormatBufferSize);
    const size_t kept = FormatIntoScratch(buffer, format, arguments);
    if (kept != 0)
        memcpy(sizeTarget(target, kept), buffer.Get(), kept);
}

// The engine string is made from the expansion directly: sized through resize it would be filled
// with terminators first, only to be overwritten.
VeltoStr VFormat(const char* format, va_list arguments)
{
    ScratchBuffer buffer(kFormatBufferSize);
    const size_t kept = FormatIntoScratch(buffer, format, arguments);
    return kept != 0 ? VeltoStr(buffer.Get(), kept) : VeltoStr();
}

VeltoStr Format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    VeltoStr result = VFormat(format, arguments);
    va_end(arguments);
    return result;
}

VeltoStr FormatOrderedList(const char* format, const char* const* arguments)
{
    enum
    {
        kMaxArguments = 10
    };
    size_t lengths[kMaxArguments];
    int count = 0;
    while (count < kMaxArguments && arguments[count] != nullptr)
    {
        lengths[count] = strlen(arguments[count]);
        ++count;
    }
    if (count == 0)
        return VeltoStr(format);

    VeltoStr result;
    const char* at = format;
    while (*at != '\0')
    {
        if (at[0] == '{' && at[1] == '{')
        {
            result += '{';
            at += 2;
        }
        else if (at[0] == '}' && at[1] == '}')
        {
            result += '}';
            at += 2;
        }
        else if (at[0] == '{')
        {
            const int digit = at[1] - '0';
            if (digit >= 0 && digit <= 9 && digit < count)
                result.append(arguments[digit], lengths[digit]);
            // The rest of the placeholder, up to and including its closing brace, is dropped.
            ++at;
            while (*at != '\0' && *at != '}')
                ++at;
            if (*at == '\0')
                break;
            ++at;
        }
        else
        {
            result += *at++;
        }
    }
    return result;
}

TempString FormatBytes(int64_t bytes)
{
    char buffer[64];
    if (bytes < 0)
        return TempString("Unknown");
    if (bytes < 512)
        snprintf(buffer, sizeof(buffer), "%lld B", static_cast<long long>(bytes));
    else if (bytes < 512 * 1024)
        snprintf(buffer, sizeof(buffer), "%01.1f KB", bytes / 1024.0);
    else if (bytes < 512 * 1024 * 1024)
        snprintf(buffer, sizeof(buffer), "%01.1f MB", (bytes >> 10) / 1024.0);
    else
        snprintf(buffer, sizeof(buffer), "%01.2f GB", (bytes >> 20) / 1024.0);
    return TempString(buffer);
}
