#include "Runtime/Files/StreamedResource.h"

#include <gtest/gtest.h>

TEST(StreamedResource, EqualWhenSourceOffsetAndSizeAreEqual)
{
    StreamedResource a { "sharedassets0.resS", 16, 4096 };
    StreamedResource b = a;
    EXPECT_TRUE(a == b);
    b.m_Size = 4095;
    EXPECT_TRUE(a != b);
    b = a;
    b.m_Source = "sharedassets1.resS";
    EXPECT_FALSE(a == b);
}
