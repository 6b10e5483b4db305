#include "Runtime/Core/Platform/IntArrayStream.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(IntArrayStream, WordsAndStringsReadBackInOrder)
{
    dynamic_array<int32_t> array;
    const int32_t values[] = { 7, -1, 1 << 30 };
    WriteIntArray(array, values, 3);
    WriteString(array, "abcd");
    WriteString(array, "xyz");
    // "abcd" needs a fifth byte for its terminator, so two words; "xyz" fits one.
    ASSERT_EQ(3u + 2u + 1u, array.size());

    const int32_t* cursor = array.data();
    int32_t readBack[3] = {};
    ReadIntArray(cursor, readBack, 3);
    EXPECT_EQ(0, memcmp(values, readBack, sizeof(values)));
    EXPECT_STREQ("abcd", reinterpret_cast<const char*>(cursor));
    EXPECT_EQ(0, reinterpret_cast<const char*>(cursor)[7]);
    EXPECT_STREQ("xyz", reinterpret_cast<const char*>(cursor + 2));
}
