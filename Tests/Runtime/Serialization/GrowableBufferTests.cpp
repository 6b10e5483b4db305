#include "Runtime/Serialization/GrowableBuffer.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(GrowableBuffer, WritePointersAreAlignedAndSizesRoundedUp)
{
    GrowableBuffer buffer(0, 64);
    uint8_t* first = static_cast<uint8_t*>(buffer.GetWriteDataPointer(3, 4));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, buffer.GetData());
    EXPECT_EQ(buffer.GetSize(), 4u);
    uint8_t* second = static_cast<uint8_t*>(buffer.GetWriteDataPointer(8, 16));
    EXPECT_EQ(second - buffer.GetData(), 16);
    EXPECT_EQ(buffer.GetSize(), 32u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.GetData()) % 64, 0u);
}

TEST(GrowableBuffer, GrowsByAtLeastTheIncrementAndKeepsContents)
{
    GrowableBuffer buffer(256, 8192);
    memset(buffer.GetWriteDataPointer(256, 4), 0xAB, 256);
    EXPECT_EQ(buffer.GetCapacity(), 256u);
    buffer.GetWriteDataPointer(4, 4);
    EXPECT_EQ(buffer.GetCapacity(), 256u + 8192u);
    EXPECT_EQ(buffer.GetData()[255], 0xAB);
    buffer.GetWriteDataPointer(20000, 4); // a large request grows by itself
    EXPECT_GE(buffer.GetCapacity(), buffer.GetSize());

    GrowableBuffer copy(buffer);
    EXPECT_EQ(copy.GetSize(), buffer.GetSize());
    EXPECT_EQ(copy.GetCapacity(), buffer.GetCapacity());
    EXPECT_EQ(copy.GetData()[0], 0xAB);
}
