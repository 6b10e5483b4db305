#include "Runtime/Core/Hash/CRC32.h"

#include "Tests/Runtime/Core/Hash/HashTestData.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace
{
uint32_t CRC(const void* bytes, size_t count)
{
    return CRCDone(CRCFeed(CRCBegin(), bytes, count));
}
} // namespace

TEST(CRC32, MatchesTheStandardCheckValues)
{
    EXPECT_EQ(0xCBF43926u, CRC("123456789", 9));
    EXPECT_EQ(0u, CRC("", 0));
    EXPECT_EQ(0x414FA339u, CRC("The quick brown fox jumps over the lazy dog", 43));
}

// Lengths and offsets around the eight-byte folding step, where a wrong table or byte order shows.
TEST(CRC32, EqualsZlibOnRandomDataOfEveryLengthAndAlignment)
{
    const std::vector<unsigned char> bytes = MakeRandomBytes(1 << 16);
    for (size_t offset = 0; offset < 8; ++offset)
        for (size_t length : { size_t(1), size_t(7), size_t(8), size_t(9), size_t(63), size_t(4097), size_t(65528) })
            EXPECT_EQ(uint32_t(crc32(0, bytes.data() + offset, uInt(length))), CRC(bytes.data() + offset, length))
                << "offset " << offset << " length " << length;
}

TEST(CRC32, FeedingInPiecesEqualsFeedingAtOnce)
{
    const std::vector<unsigned char> bytes = MakeRandomBytes(1000);
    uint32_t running = CRCBegin();
    for (size_t done = 0; done < bytes.size(); done += 13)
        running = CRCFeed(running, bytes.data() + done, std::min<size_t>(13, bytes.size() - done));
    EXPECT_EQ(CRC(bytes.data(), bytes.size()), CRCDone(running));
}
