#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Strings/TempString.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>

enum
{
    // Formatted strings go through a buffer of this size: longer expansions are cut to one less.
    kFormatBufferSize = 10240
};

// printf-style expansion into a new engine string, cut to its first 10,239 characters.
VeltoStr Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
VeltoStr VFormat(const char* format, va_list arguments);

// Writes at most size - 1 characters and a terminator; returns the full length of the expansion.
int VFormatBuffer(char* buffer, size_t size, const char* format, va_list arguments);
// The length of the expansion without terminator, -1 when the format is invalid.
int VFormatLength(const char* format, va_list arguments);

// Format for any string type with resize and operator[], with the same cut. The callback sizes the
// target to the given length and returns its characters (with room for a terminator after them).
typedef char* (*FormatTargetSizer)(void* target, size_t length);
void VFormatInto(FormatTargetSizer sizeTarget, void* target, const char* format, va_list arguments);

template<typename StringType>
char* SizeFormatTarget(void* target, size_t length)
{
    StringType& text = *static_cast<StringType*>(target);
    text.resize(length);
    return &text[0];
}

template<typename StringType>
StringType FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
template<typename StringType>
StringType FormatString(const char* format, ...)
{
    StringType result;
    va_list arguments;
    va_start(arguments, format);
    VFormatInto(SizeFormatTarget<StringType>, &result, format, arguments);
    va_end(arguments);
    return result;
}

// Replaces the placeholders {0} to {9} by the arguments; "{{" and "}}" stand for single braces.
// The arguments end at the first null pointer and are at most 10.
VeltoStr FormatOrderedList(const char* format, const char* const* arguments);
template<typename... Arguments>
VeltoStr FormatOrdered(const char* format, Arguments... arguments)
{
    const char* const list[] = { static_cast<const char*>(arguments)..., nullptr };
    return FormatOrderedList(format, list);
}

// Byte counts for display: "511 B", "0.5 KB", "1.5 MB", "2.00 GB"; "Unknown" below 0.
TempString FormatBytes(int64_t bytes);
