#include "Runtime/Serialization/BlockMemoryCacheWriter.h"
#include "Runtime/Serialization/CachedReader.h"
#include "Runtime/Serialization/CachedWriter.h"
#include "Runtime/Serialization/MemoryCacherReadBlocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
// Writes count ints through the cached writer and reads them back from the blocks in place.
std::vector<uint32_t> RoundTrip(BlockMemoryCacheWriter& blocks, uint32_t count, uint32_t salt)
{
    CachedWriter writer;
    writer.InitWrite(blocks);
    for (uint32_t i = 0; i < count; ++i)
        writer.Write(i * 2654435761u + salt);
    EXPECT_TRUE(writer.CompleteWriting());
    EXPECT_EQ(count * sizeof(uint32_t), blocks.GetFileLength());

    MemoryCacherReadBlocks source(blocks.GetBlocks(), blocks.GetFileLength(), BlockMemoryCacheWriter::kCacheSize);
    CachedReader reader;
    reader.InitRead(source, 0, blocks.GetFileLength());
    std::vector<uint32_t> values(count);
    for (uint32_t& value : values)
        reader.Read(value);
    reader.End();
    EXPECT_FALSE(reader.IsOutOfBounds());
    return values;
}

TEST(BlockMemoryCacheWriter, ValuesSpanningManyBlocksReadBackInPlace)
{
    BlockMemoryCacheWriter blocks(kMemTempAlloc, 256);
    const uint32_t count = 1000; // 4,000 bytes: sixteen blocks, the last one partly used
    const std::vector<uint32_t> values = RoundTrip(blocks, count, 7);
    for (uint32_t i = 0; i < count; ++i)
        ASSERT_EQ(i * 2654435761u + 7, values[i]) << i;
    EXPECT_EQ(4000u / 256 + 1, blocks.GetBlockCount());
    EXPECT_EQ(VeltoStr("MemoryStream"), blocks.GetPathName());
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(blocks.GetBlocks()[1]) % 16) << "blocks are 16-byte aligned";
}

TEST(BlockMemoryCacheWriter, AShorterSecondStreamTrimsTheBlocks)
{
    BlockMemoryCacheWriter blocks(kMemTempAlloc);
    RoundTrip(blocks, 1000, 1);
    blocks.Rewind();
    const std::vector<uint32_t> values = RoundTrip(blocks, 10, 2);
    EXPECT_EQ(2u, values[0]);
    EXPECT_EQ(1u, blocks.GetBlockCount());
}
} // namespace
