#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstddef>
#include <cstdint>

// Words written into and read back from an int array, as the platform's small caches store them.
void ReadIntArray(const int32_t*& cursor, int32_t* values, size_t count);
void WriteIntArray(dynamic_array<int32_t>& array, const int32_t* values, size_t count);
// The text with its terminator, padded with zero bytes to whole words (length / 4 + 1 words).
void WriteString(dynamic_array<int32_t>& array, const char* text);
