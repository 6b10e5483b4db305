#include "Runtime/Core/Platform/IntArrayStream.h"

#include <cstring>

void ReadIntArray(const int32_t*& cursor, int32_t* values, size_t count)
{
    memcpy(values, cursor, count * sizeof(int32_t));
    cursor += count;
}

void WriteIntArray(dynamic_array<int32_t>& array, const int32_t* values, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        array.push_back(values[i]);
}

void WriteString(dynamic_array<int32_t>& array, const char* text)
{
    const size_t length = strlen(text);
    const size_t words = length / 4 + 1;
    const size_t start = array.size();
    array.resize_initialized(start + words, 0, true);
    memcpy(array.data() + start, text, length);
}
