#include "Runtime/Core/Misc/Memset32.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Memset32, WholeWordsThenThePatternsFirstBytesInMemoryOrder)
{
    const uint32_t pattern = 0x44332211u;
    unsigned char patternBytes[4];
    memcpy(patternBytes, &pattern, 4);

    for (uint64_t size : { uint64_t(0), uint64_t(3), uint64_t(4), uint64_t(10), uint64_t(33) })
    {
        unsigned char buffer[40];
        memset(buffer, 0xee, sizeof(buffer));
        memset32(buffer, pattern, size);
        for (uint64_t i = 0; i < size; ++i)
            ASSERT_EQ(patternBytes[i % 4], buffer[i]) << "size " << size << " byte " << i;
        EXPECT_EQ(0xee, buffer[size]) << "nothing past the range, size " << size;
    }
}
