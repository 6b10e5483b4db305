#include "Runtime/Serialization/CachedReader.h"
#include "Runtime/Serialization/CachedWriter.h"
#include "Runtime/Serialization/FileCacherRead.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/MemoryCacheWriter.h"
#include "Runtime/Serialization/MemoryCacherReadBlocks.h"

#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Helpers/TemporaryFolder.h"
#include "Tests/Runtime/Serialization/SerializationTestSupport.h"

#include <fstream>
#include <string>
#include <vector>

namespace
{
// A memory source with small blocks that counts its calls and can refuse chosen blocks.
class ScriptedSource : public CacheReaderBase
{
public:
    ScriptedSource(size_t length, size_t blockSize)
        : m_Bytes(length)
        , m_BlockSize(blockSize)
    {
        for (size_t i = 0; i < length; ++i)
            m_Bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    }

    bool DirectRead(void* destination, size_t position, size_t size) override
    {
        ++directReads;
        directBytes += size;
        if (failDirectRead)
            return false;
        memcpy(destination, m_Bytes.data() + position, size);
        return true;
    }
    bool LockCacheBlock(int block, uint8_t** begin, uint8_t** end) override
    {
        ++locks;
        if (block == failingBlock)
        {
            *begin = *end = nullptr;
            return false;
        }
        const size_t start = static_cast<size_t>(block) * m_BlockSize;
        *begin = m_Bytes.data() + start;
        *end = *begin + std::min(m_BlockSize, m_Bytes.size() - start);
        return true;
    }
    void UnlockCacheBlock(int) override { ++unlocks; }
    size_t GetCacheSize() const override { return m_BlockSize; }
    VeltoStr GetPathName() const override { return "scripted"; }
    size_t GetFileLength() const override { return m_Bytes.size(); }

    uint8_t ByteAt(size_t position) const { return m_Bytes[position]; }

    int failingBlock = -1;
    bool failDirectRead = false;
    int directReads = 0;
    size_t directBytes = 0;
    int locks = 0;
    int unlocks = 0;

private:
    std::vector<uint8_t> m_Bytes;
    size_t m_BlockSize;
};

std::string WriteFileIn(const TemporaryFolder& folder, const std::vector<uint8_t>& bytes)
{
    const std::string path = folder.Path("cached-reader.bin");
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good()) << path;
    return path;
}
} // namespace

TEST(CachedReader, ValueStraddlingAFileBlockBoundaryIsReassembled)
{
    EnsureSerializationStatics();
    std::vector<uint8_t> bytes(7168 * 2 + 100);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i);
    const uint32_t value = 0xA1B2C3D4u;
    memcpy(&bytes[7166], &value, 4);
    const TemporaryFolder folder;
    const std::string path = WriteFileIn(folder, bytes);
    {
        FileCacherRead file(path.c_str(), 7168, 2);
        EXPECT_EQ(file.GetFileLength(), bytes.size());
        CachedReader reader;
        reader.InitRead(file, 0, bytes.size());
        reader.SetPosition(7166);
        uint32_t read = 0;
        reader.Read(read);
        EXPECT_EQ(read, value);
        EXPECT_EQ(reader.GetPosition(), 7170u);
        // Locking block 1 read block 2 ahead; the short last block ends at the end of the file.
        EXPECT_TRUE(file.GetCachedBlockIndex(0) == 2 || file.GetCachedBlockIndex(1) == 2);
        uint8_t* begin;
        uint8_t* end;
        reader.End();
        ASSERT_TRUE(file.LockCacheBlock(2, &begin, &end));
        EXPECT_EQ(end - begin, 100);
        file.UnlockCacheBlock(2);
        EXPECT_FALSE(reader.IsOutOfBounds());
    }
}

TEST(CachedReader, ReadsAcrossBlocksMatchTheSource)
{
    ScriptedSource source(1000, 64);
    CachedReader reader;
    reader.InitRead(source, 0, 1000);
    struct Case
    {
        size_t position;
        size_t size;
    };
    // Inside a block, from a block end, across several blocks (direct read), to the very end.
    const Case cases[] = { { 3, 10 }, { 64, 1 }, { 60, 300 }, { 128, 256 }, { 990, 10 } };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> out(c.size, 0xEE);
        reader.SetPosition(c.position);
        reader.Read(out.data(), c.size);
        for (size_t i = 0; i < c.size; ++i)
            ASSERT_EQ(out[i], source.ByteAt(c.position + i)) << c.position << "+" << i;
        EXPECT_EQ(reader.GetPosition(), c.position + c.size);
    }
    EXPECT_FALSE(reader.IsOutOfBounds());
    reader.End();
    EXPECT_EQ(source.locks, source.unlocks);
}

TEST(CachedReader, WholeBlocksAtABoundaryGoThroughOneDirectRead)
{
    ScriptedSource source(1000, 64);
    CachedReader reader;
    reader.InitRead(source, 0, 1000);
    reader.SetPosition(128);
    std::vector<uint8_t> out(64 * 3 + 5);
    reader.Read(out.data(), out.size());
    EXPECT_EQ(source.directReads, 1);
    EXPECT_EQ(source.directBytes, 64u * 3);
    EXPECT_EQ(out.back(), source.ByteAt(128 + out.size() - 1));
    reader.End();
}

TEST(ReadFileCacheRange, WholeBlocksComeInOneDirectReadAndTheBytesMatch)
{
    struct Case
    {
        size_t position;
        size_t size;
        size_t directBytes; // the whole blocks inside the range
    };
    // Inside a block, short of one whole block, exactly one block, a head and a tail around one
    // block, the whole source with its short last block, and nothing at all.
    const Case cases[] = { { 3, 10, 0 }, { 60, 60, 0 }, { 64, 64, 64 }, { 60, 100, 64 }, { 10, 990, 896 },
        { 0, 1000, 960 }, { 128, 0, 0 } };
    for (const Case& c : cases)
    {
        ScriptedSource source(1000, 64);
        std::vector<uint8_t> out(c.size, 0xEE);
        EXPECT_TRUE(ReadFileCacheRange(source, out.data(), c.position, c.size)) << c.position;
        for (size_t i = 0; i < c.size; ++i)
            ASSERT_EQ(out[i], source.ByteAt(c.position + i)) << c.position << "+" << i;
        EXPECT_EQ(source.directBytes, c.directBytes) << c.position;
        EXPECT_LE(source.directReads, 1) << c.position;
        EXPECT_EQ(source.locks, source.unlocks) << c.position;
    }
}

TEST(ReadFileCacheRange, AFailedPartFailsTheRead)
{
    ScriptedSource direct(1000, 64);
    direct.failDirectRead = true;
    std::vector<uint8_t> out(500);
    EXPECT_FALSE(ReadFileCacheRange(direct, out.data(), 10, out.size()));

    ScriptedSource head(1000, 64);
    head.failingBlock = 0;
    EXPECT_FALSE(ReadFileCacheRange(head, out.data(), 10, out.size()));

    ScriptedSource tail(1000, 64);
    tail.failingBlock = 7; // holds the last 62 bytes of [10, 510)
    EXPECT_FALSE(ReadFileCacheRange(tail, out.data(), 10, out.size()));
}

TEST(CachedReader, ReadingPastTheEndLogsOnceAndYieldsZeros)
{
    ScriptedSource source(16, 8);
    CachedReader reader;
    reader.InitRead(source, 0, 16);
    reader.SetPosition(14);
    ConsoleCapture console;
    uint32_t value = 0xFFFFFFFFu;
    reader.Read(value);
    uint64_t later = 0xFFFFFFFFFFFFFFFFull;
    reader.Read(later);
    const std::string log = console.Take();
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(later, 0u);
    EXPECT_TRUE(reader.IsOutOfBounds());
    EXPECT_EQ(CountOccurrences(log, CorruptedMessage("scripted")), 1);
    reader.End();
}

TEST(CachedReader, RangeLimitsAreCheckedAtBothEnds)
{
    ScriptedSource source(100, 16);
    {
        CachedReader reader;
        reader.InitRead(source, 20, 10);
        ConsoleCapture console;
        reader.SetPosition(10); // before the range start: logged, cursor stays
        const std::string log = console.Take();
        EXPECT_EQ(CountOccurrences(log, "[Position out of bounds!]"), 1);
        EXPECT_EQ(reader.GetPosition(), 20u);
        reader.End();
    }
    {
        // The first block is clipped to the range: the fast path cannot read past it.
        CachedReader reader;
        reader.InitRead(source, 20, 10);
        uint8_t bytes[12];
        ConsoleCapture console;
        reader.Read(bytes, sizeof(bytes));
        EXPECT_TRUE(reader.IsOutOfBounds());
        EXPECT_EQ(bytes[0], 0);
        reader.End();
    }
}

TEST(CachedReader, AFailedBlockReadIsNeverTakenForData)
{
    ScriptedSource source(64, 16);
    source.failingBlock = 1;
    CachedReader reader;
    reader.InitRead(source, 0, 64);
    reader.SetPosition(14);
    ConsoleCapture console;
    uint32_t straddling = 0xFFFFFFFFu;
    reader.Read(straddling); // needs block 1, which cannot be read
    uint32_t next = 0xFFFFFFFFu;
    reader.Read(next);
    const std::string log = console.Take();
    EXPECT_EQ(straddling, 0u);
    EXPECT_EQ(next, 0u);
    EXPECT_EQ(CountOccurrences(log, CorruptedMessage("scripted")), 1);
    reader.End();
    EXPECT_EQ(source.locks - 1, source.unlocks); // the failed lock holds nothing

    ScriptedSource direct(256, 16);
    direct.failDirectRead = true;
    CachedReader bulk;
    bulk.InitRead(direct, 0, 256);
    std::vector<uint8_t> out(128, 0xEE);
    console.Clear();
    bulk.Read(out.data(), out.size());
    EXPECT_EQ(std::count(out.begin(), out.end(), 0), 128);
    bulk.End();
}

TEST(FileCacherRead, DirectReadPastTheFileIsRefusedWithoutUnderflow)
{
    EnsureSerializationStatics();
    const TemporaryFolder folder;
    const std::string path = WriteFileIn(folder, std::vector<uint8_t>(100, 1));
    {
        FileCacherRead file(path.c_str(), 64, 2);
        uint8_t out[8];
        ConsoleCapture console;
        EXPECT_FALSE(file.DirectRead(out, 200, 4)); // position beyond the length
        EXPECT_FALSE(file.DirectRead(out, 98, 4));
        const std::string log = console.Take();
        EXPECT_EQ(CountOccurrences(log, "m_FileSize - position < size"), 2);
        EXPECT_TRUE(file.DirectRead(out, 96, 4));
    }
}

TEST(FileCacherRead, MissingFileYieldsZerosAndTheMessage)
{
    EnsureSerializationStatics();
    const TemporaryFolder folder;
    FileCacherRead file(folder.Path("missing").c_str(), 64, 2);
    EXPECT_EQ(file.GetFileLength(), 0u);
    CachedReader reader;
    ConsoleCapture console;
    reader.InitRead(file, 0, 16);
    uint32_t value = 7;
    reader.Read(value);
    const std::string log = console.Take();
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(CountOccurrences(log, "[Position out of bounds!]"), 1);
    reader.End();
}

TEST(CachedReader, AlignmentAndSkipping)
{
    ScriptedSource source(100, 16);
    CachedReader reader;
    reader.InitRead(source, 0, 100);
    reader.Align4Read();
    EXPECT_EQ(reader.GetPosition(), 0u);
    reader.Skip(5);
    reader.Align4Read();
    EXPECT_EQ(reader.GetPosition(), 8u);
    reader.Skip(30); // leaves the block
    EXPECT_EQ(reader.GetPosition(), 38u);
    uint8_t byte;
    reader.Read(byte);
    EXPECT_EQ(byte, source.ByteAt(38));
    EXPECT_EQ(reader.End(), 39u);
}

TEST(CachedReader, ElementCountsAreBoundedByTheRemainingBytes)
{
    ScriptedSource source(100, 16);
    CachedReader reader;
    reader.InitRead(source, 0, 40);
    reader.SetPosition(8);
    EXPECT_TRUE(reader.CanReadElements(8, 4));
    ConsoleCapture console;
    EXPECT_FALSE(reader.CanReadElements(9, 4));
    EXPECT_TRUE(reader.IsOutOfBounds());

    CachedReader other;
    other.InitRead(source, 0, 40);
    console.Clear();
    EXPECT_FALSE(other.CanReadElements(-1, 1));
    reader.End();
    other.End();
}

// The bound is the shorter of the range and the source, and a count whose byte size would wrap
// is refused rather than passed as a small one.
TEST(CachedReader, ElementCountsStopAtTheSourceEndAndNeverWrap)
{
    struct Row
    {
        const char* what;
        long long count;
        size_t elementSize;
        bool fits;
    };
    // A 100-byte source read through a range of 1,000 bytes, from position 20: 80 bytes are left.
    const Row rows[] = {
        { "exactly what the source holds", 20, 4, true },
        { "one more than the source holds, within the range", 21, 4, false },
        { "elements of no size", 1000000, 0, true },
        { "a byte size that wraps to a small number", (1ll << 62) + 1, 4, false },
        { "the largest count", 0x7FFFFFFFFFFFFFFFll, 1, false },
    };
    ScriptedSource source(100, 16);
    for (const Row& row : rows)
    {
        CachedReader reader;
        reader.InitRead(source, 0, 1000);
        reader.SetPosition(20);
        ConsoleCapture console;
        EXPECT_EQ(row.fits, reader.CanReadElements(row.count, row.elementSize)) << row.what;
        EXPECT_EQ(!row.fits, reader.IsOutOfBounds()) << row.what;
        reader.End();
    }
}

TEST(MemoryCacheReader, BlocksOf256BytesWithAShortLastBlock)
{
    std::vector<uint8_t> bytes(600, 3);
    MemoryCacheReader memory(bytes.data(), bytes.size());
    const long expected[] = { 256, 256, 88 };
    for (int block = 0; block < 3; ++block)
    {
        uint8_t* begin;
        uint8_t* end;
        ASSERT_TRUE(memory.LockCacheBlock(block, &begin, &end));
        EXPECT_EQ(end - begin, expected[block]);
        memory.UnlockCacheBlock(block);
    }
    uint8_t* begin;
    uint8_t* end;
    EXPECT_FALSE(memory.LockCacheBlock(3, &begin, &end));
    EXPECT_EQ(begin, nullptr);
    EXPECT_EQ(memory.GetPathName(), "MemoryStream");

    uint8_t out = 0;
    EXPECT_TRUE(ReadFileCache(memory, &out, 0, 0));
    EXPECT_EQ(memory.GetLockCount(), 0);
}

TEST(MemoryCacherReadBlocks, LocksTheGivenBlocks)
{
    uint8_t first[16], second[16];
    memset(first, 1, sizeof(first));
    memset(second, 2, sizeof(second));
    uint8_t* blocks[] = { first, second };
    MemoryCacherReadBlocks source(blocks, 20, 16);
    CachedReader reader;
    reader.InitRead(source, 0, 20);
    uint8_t out[20];
    reader.Read(out, sizeof(out));
    EXPECT_EQ(out[15], 1);
    EXPECT_EQ(out[16], 2);
    EXPECT_FALSE(reader.IsOutOfBounds());
    reader.End();
}

TEST(CachedWriter, FillsBlocksAndAligns)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter memory(bytes);
    CachedWriter writer;
    writer.InitWrite(memory);
    uint8_t chunk[252];
    memset(chunk, 9, sizeof(chunk));
    writer.Write(chunk, sizeof(chunk));
    const uint32_t value = 0x01020304u;
    writer.Write(value); // ends exactly at the block limit
    EXPECT_EQ(writer.GetPosition(), 256u);
    uint8_t tail[2] = { 5, 6 };
    writer.Write(tail, 2);
    writer.Align4Write();
    EXPECT_EQ(writer.GetPosition(), 260u);
    writer.Align4Write();
    EXPECT_EQ(writer.GetPosition(), 260u);
    const uint16_t straddle = 0xBEEF;
    std::vector<uint8_t> big(600, 4);
    writer.Write(big.data(), big.size());
    writer.Write(straddle);
    ASSERT_TRUE(writer.CompleteWriting());
    ASSERT_EQ(bytes.size(), 862u);
    EXPECT_EQ(bytes.capacity(), 862u);
    uint32_t readBack;
    memcpy(&readBack, &bytes[252], 4);
    EXPECT_EQ(readBack, value);
    EXPECT_EQ(bytes[258], 0);
    EXPECT_EQ(bytes[259], 0);
    uint16_t lastValue;
    memcpy(&lastValue, &bytes[860], 2);
    EXPECT_EQ(lastValue, straddle);
}

TEST(CachedReader, AfterAFailedReadEvenReadsThatFitInTheBlockYieldZeros)
{
    // The failed read leaves the cursor where bytes still follow in the block; they must not be
    // handed out as the next values. A count refused as too large has the same effect.
    struct Case
    {
        const char* what;
        void (*fail)(CachedReader& reader);
    };
    const Case cases[] = {
        { "value past the end",
            [](CachedReader& reader)
            {
                reader.SetPosition(12);
                uint64_t wide;
                reader.Read(wide);
            } },
        { "count past the end", [](CachedReader& reader) { reader.CanReadElements(1000, 4); } },
    };
    for (const Case& c : cases)
    {
        ScriptedSource source(16, 16);
        CachedReader reader;
        reader.InitRead(source, 0, 16);
        reader.SetPosition(8);
        ConsoleCapture console;
        c.fail(reader);
        uint32_t next = 0xFFFFFFFFu;
        reader.Read(next);
        uint8_t bytes[2] = { 0xFF, 0xFF };
        reader.Read(bytes, sizeof(bytes));
        const std::string log = console.Take();
        EXPECT_EQ(next, 0u) << c.what;
        EXPECT_EQ(bytes[0] | bytes[1], 0) << c.what;
        EXPECT_EQ(CountOccurrences(log, CorruptedMessage("scripted")), 1) << c.what;
        reader.End();
    }
}
