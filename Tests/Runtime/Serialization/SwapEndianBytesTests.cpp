#include "Runtime/Serialization/SwapEndianBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
// Every count up to a few vectors and every start offset, so each vector width meets its tail.
template<typename T>
void ExpectArraySwapEqualsValueSwap()
{
    std::vector<T> source(80);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<T>(0x0102030405060708ull * (i + 1) + i);
    for (size_t offset = 0; offset < 3; ++offset)
        for (size_t count = 0; count + offset <= source.size(); ++count)
        {
            std::vector<T> swapped = source;
            SwapEndianArray(swapped.data() + offset, count);
            for (size_t i = 0; i < source.size(); ++i)
            {
                T expected = source[i];
                if (i >= offset && i < offset + count)
                    SwapEndianBytes(expected);
                ASSERT_EQ(expected, swapped[i])
                    << "size " << sizeof(T) << " offset " << offset << " count " << count << " index " << i;
            }
        }
}
} // namespace

TEST(SwapEndianArray, EqualsSwappingEachValueForEverySizeCountAndOffset)
{
    ExpectArraySwapEqualsValueSwap<uint16_t>();
    ExpectArraySwapEqualsValueSwap<uint32_t>();
    ExpectArraySwapEqualsValueSwap<uint64_t>();
    uint32_t one = 0x11223344u;
    SwapEndianArray(&one, 1);
    EXPECT_EQ(0x44332211u, one);
}
