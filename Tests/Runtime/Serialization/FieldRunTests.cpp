// A run of basic fields is read with one copy by the native streamed reader when it lies whole in
// the reader's block, and field by field otherwise: whatever the block size and wherever the data
// ends, the fields, the position after them and the corrupt-file flag are those of the read one
// field at a time.
#include "Runtime/Serialization/CacheReaderBase.h"
#include "Runtime/Serialization/FieldRun.h"
#include "Runtime/Serialization/StreamedBinaryRead.h"

#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Fields whose transfer either uses runs or reads one field at a time.
template<bool kRuns>
struct RunRecord
{
    DECLARE_SERIALIZE(RunRecord)
    uint32_t lead = 0;
    // Back to back in memory as in the stream.
    uint32_t count = 0;
    float weight = 0.0f;
    int16_t offset = 0;
    bool enabled = false;
    bool looping = false;
    // Padding after the byte in memory, none in the stream: never copied at once.
    uint8_t flags = 0;
    uint32_t after = 0;

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(lead, "lead");
        if constexpr (kRuns)
        {
            TransferFieldRun(transfer, VELTO_RUN_FIELD(count), VELTO_RUN_FIELD(weight), VELTO_RUN_FIELD(offset),
                VELTO_RUN_FIELD(enabled), VELTO_RUN_FIELD(looping));
            TransferFieldRun(transfer, VELTO_RUN_FIELD(flags), VELTO_RUN_FIELD(after));
        }
        else
        {
            transfer.Transfer(count, "count");
            transfer.Transfer(weight, "weight");
            transfer.Transfer(offset, "offset");
            transfer.Transfer(enabled, "enabled");
            transfer.Transfer(looping, "looping");
            transfer.Transfer(flags, "flags");
            transfer.Transfer(after, "after");
        }
    }
};

// Bytes in memory with blocks of any size.
class FieldRunSource : public CacheReaderBase
{
public:
    FieldRunSource(const std::vector<uint8_t>& bytes, size_t blockSize)
        : m_Bytes(bytes)
        , m_BlockSize(blockSize)
    {
    }
    bool DirectRead(void* destination, size_t position, size_t size) override
    {
        memcpy(destination, m_Bytes.data() + position, size);
        return true;
    }
    bool LockCacheBlock(int block, uint8_t** begin, uint8_t** end) override
    {
        const size_t start = static_cast<size_t>(block) * m_BlockSize;
        *begin = m_Bytes.data() + start;
        *end = *begin + std::min(m_BlockSize, m_Bytes.size() - start);
        return true;
    }
    void UnlockCacheBlock(int) override { }
    size_t GetCacheSize() const override { return m_BlockSize; }
    VeltoStr GetPathName() const override { return "field-run"; }
    size_t GetFileLength() const override { return m_Bytes.size(); }

private:
    std::vector<uint8_t> m_Bytes;
    size_t m_BlockSize;
};

struct RunReadResult
{
    RunRecord<false> fields; // the values, whichever transfer read them
    size_t position = 0;
    bool outOfBounds = false;
    std::string log;
};

template<bool kSwap, bool kRuns>
RunReadResult ReadRunRecord(const std::vector<uint8_t>& bytes, size_t blockSize)
{
    RunRecord<kRuns> record;
    FieldRunSource source(bytes, blockSize);
    ConsoleCapture console;
    StreamedBinaryRead<kSwap> reader;
    reader.Init(0, kMemDefault);
    reader.GetCachedReader().InitRead(source, 0, bytes.size());
    reader.Transfer(record, "Base");
    RunReadResult result;
    result.outOfBounds = reader.GetCachedReader().IsOutOfBounds();
    result.position = reader.GetCachedReader().End();
    result.log = console.Take();
    result.fields.lead = record.lead;
    result.fields.count = record.count;
    result.fields.weight = record.weight;
    result.fields.offset = record.offset;
    result.fields.enabled = record.enabled;
    result.fields.looping = record.looping;
    result.fields.flags = record.flags;
    result.fields.after = record.after;
    return result;
}

void ExpectSameRead(const RunReadResult& oneByOne, const RunReadResult& runs)
{
    EXPECT_EQ(oneByOne.fields.lead, runs.fields.lead);
    EXPECT_EQ(oneByOne.fields.count, runs.fields.count);
    EXPECT_EQ(oneByOne.fields.weight, runs.fields.weight);
    EXPECT_EQ(oneByOne.fields.offset, runs.fields.offset);
    EXPECT_EQ(oneByOne.fields.enabled, runs.fields.enabled);
    EXPECT_EQ(oneByOne.fields.looping, runs.fields.looping);
    EXPECT_EQ(oneByOne.fields.flags, runs.fields.flags);
    EXPECT_EQ(oneByOne.fields.after, runs.fields.after);
    EXPECT_EQ(oneByOne.position, runs.position);
    EXPECT_EQ(oneByOne.outOfBounds, runs.outOfBounds);
    EXPECT_EQ(oneByOne.log, runs.log);
}

// lead, then the 12-byte run at 4 (count, weight, offset, two bools: 7 and 0), then the byte and
// the word of the run that is never copied at once: 21 bytes.
std::vector<uint8_t> RunRecordBytes()
{
    std::vector<uint8_t> bytes;
    auto put = [&bytes](const void* value, size_t size)
    {
        const uint8_t* first = static_cast<const uint8_t*>(value);
        bytes.insert(bytes.end(), first, first + size);
    };
    const uint32_t lead = 0x01020304u, count = 0xA1B2C3D4u, after = 0x0BADF00Du;
    const float weight = -2.5f;
    const int16_t offset = -300;
    const uint8_t enabled = 7, looping = 0, flags = 0x81;
    put(&lead, 4);
    put(&count, 4);
    put(&weight, 4);
    put(&offset, 2);
    put(&enabled, 1);
    put(&looping, 1);
    put(&flags, 1);
    put(&after, 4);
    return bytes;
}

TEST(FieldRunTest, ReadsAsFieldsOneByOneInEveryBlockLayoutAndAtTheEndOfTheData)
{
    struct Case
    {
        const char* name;
        size_t blockSize;
        size_t length; // bytes of the record's data that exist
    };
    const Case cases[] = {
        { "the run whole in one block", 256, 21 },
        { "the run crossing a block", 8, 21 },
        { "the run ending a block", 16, 21 },
        { "the run starting a block", 4, 21 },
        { "the data ending inside the run", 256, 10 },
        { "the data ending inside the run in a later block", 8, 13 },
        { "the data ending before the run", 256, 4 },
        { "the data ending after the run", 256, 17 },
    };
    const std::vector<uint8_t> all = RunRecordBytes();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes(all.begin(), all.begin() + c.length);
        const RunReadResult oneByOne = ReadRunRecord<false, false>(bytes, c.blockSize);
        const RunReadResult runs = ReadRunRecord<false, true>(bytes, c.blockSize);
        ExpectSameRead(oneByOne, runs);
        EXPECT_EQ(c.length < all.size(), runs.outOfBounds);
        {
            SCOPED_TRACE("byte-swapped");
            ExpectSameRead(
                ReadRunRecord<true, false>(bytes, c.blockSize), ReadRunRecord<true, true>(bytes, c.blockSize));
        }
    }

    const RunReadResult whole = ReadRunRecord<false, true>(all, 256);
    EXPECT_EQ(0xA1B2C3D4u, whole.fields.count);
    EXPECT_EQ(-2.5f, whole.fields.weight);
    EXPECT_EQ(-300, whole.fields.offset);
    uint8_t enabledByte = 0;
    memcpy(&enabledByte, &whole.fields.enabled, 1);
    EXPECT_EQ(1, enabledByte) << "the stored 7 reads as true, a bool's one byte";
    EXPECT_FALSE(whole.fields.looping);
    EXPECT_EQ(0x81, whole.fields.flags);
    EXPECT_EQ(0x0BADF00Du, whole.fields.after);
    EXPECT_EQ(21u, whole.position);
    EXPECT_TRUE(whole.log.empty()) << whole.log;
}
} // namespace
