#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Files/Compression/Compressor.h"
#include "Runtime/Files/Compression/LzmaDecompressor.h"
#include "Tools/DataWriter/LzmaEncoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Compressible but not trivial: repeated phrases with a counter mixed in.
std::vector<uint8_t> MakeSample(size_t size)
{
    std::vector<uint8_t> bytes(size);
    uint32_t seed = 12345;
    for (size_t i = 0; i < size; ++i)
    {
        seed = seed * 1103515245u + 12345u;
        bytes[i] = (i % 64 < 48) ? static_cast<uint8_t>("archive block "[i % 14]) : static_cast<uint8_t>(seed >> 24);
    }
    return bytes;
}
} // namespace

TEST(CompressorFactory, OnlyLz4CompressesAndNoneHasNoDecompressor)
{
    struct Case
    {
        CompressionType type;
        bool hasCompressor;
        bool hasDecompressor;
        CompressionType reportedType;
    };
    const Case cases[] = {
        { kCompressionNone, false, false, kCompressionNone },
        { kCompressionLzma, false, true, kCompressionLzma },
        { kCompressionLz4, true, true, kCompressionLz4 },
        { kCompressionLz4HC, false, true, kCompressionLz4 }, // LZ4HC decodes as LZ4
        { static_cast<CompressionType>(4), false, false, kCompressionNone },
    };
    for (const Case& c : cases)
    {
        ICompressor* compressor = CreateCompressor(c.type, kMemFile);
        IDecompressor* decompressor = CreateDecompressor(c.type, kMemFile);
        EXPECT_EQ(c.hasCompressor, compressor != nullptr) << "type " << c.type;
        EXPECT_EQ(c.hasDecompressor, decompressor != nullptr) << "type " << c.type;
        if (compressor != nullptr)
        {
            EXPECT_EQ(kCompressionLz4, compressor->GetType());
        }
        if (decompressor != nullptr)
        {
            EXPECT_EQ(c.reportedType, decompressor->GetType());
        }
        DestroyCompressor(compressor, kMemFile);
        DestroyDecompressor(decompressor, kMemFile);
    }
}

TEST(Lz4Compressor, RoundTripsAndFailsWhenOutputDoesNotFit)
{
    ICompressor* compressor = CreateCompressor(kCompressionLz4, kMemFile);
    IDecompressor* decompressor = CreateDecompressor(kCompressionLz4, kMemFile);
    const std::vector<uint8_t> sample = MakeSample(100000);

    std::vector<uint8_t> packed(compressor->CalculateCompressedBufferSize(static_cast<uint32_t>(sample.size())));
    uint32_t packedSize = static_cast<uint32_t>(packed.size());
    ASSERT_TRUE(
        compressor->CompressMemory(sample.data(), static_cast<uint32_t>(sample.size()), packed.data(), &packedSize, 5));
    ASSERT_LT(packedSize, sample.size());

    std::vector<uint8_t> unpacked(sample.size());
    uint32_t sourceSize = packedSize;
    uint32_t unpackedSize = static_cast<uint32_t>(unpacked.size());
    ASSERT_TRUE(decompressor->DecompressMemory(packed.data(), &sourceSize, unpacked.data(), &unpackedSize));
    EXPECT_EQ(packedSize, sourceSize); // left as passed in
    EXPECT_EQ(sample, unpacked);

    // A destination one byte too small fails instead of overrunning.
    std::vector<uint8_t> tooSmall(packedSize - 1);
    uint32_t smallSize = static_cast<uint32_t>(tooSmall.size());
    EXPECT_FALSE(compressor->CompressMemory(
        sample.data(), static_cast<uint32_t>(sample.size()), tooSmall.data(), &smallSize, 5));
    EXPECT_EQ(0u, smallSize);

    // Sizes beyond the library's int range are refused before the library sees them.
    uint32_t hugeCapacity = 0x7FFFFFFFu;
    EXPECT_FALSE(decompressor->DecompressMemory(packed.data(), &sourceSize, unpacked.data(), &hugeCapacity));

    // Neither side streams: LZ4 data decodes only in whole blocks.
    void* state = nullptr;
    EXPECT_FALSE(compressor->CompressStreamInit(&state, 1));
    EXPECT_FALSE(decompressor->DecompressStreamInit(&state));
    uint32_t in = packedSize, out = unpackedSize;
    EXPECT_FALSE(decompressor->DecompressStream(state, packed.data(), &in, unpacked.data(), &out, true));
    DestroyCompressor(compressor, kMemFile);
    DestroyDecompressor(decompressor, kMemFile);
}

TEST(Lz4Decompressor, CorruptInputFails)
{
    IDecompressor* decompressor = CreateDecompressor(kCompressionLz4, kMemFile);
    const uint8_t garbage[] = { 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01 };
    uint8_t out[64];
    uint32_t in = sizeof(garbage), outSize = sizeof(out);
    EXPECT_FALSE(decompressor->DecompressMemory(garbage, &in, out, &outSize));
    DestroyDecompressor(decompressor, kMemFile);
}

class LzmaDecompressorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sample = MakeSample(300000);
        packed = LzmaEncode(sample.data(), sample.size());
        ASSERT_GT(packed.size(), 5u);
    }

    LzmaDecompressor decompressor;
    std::vector<uint8_t> sample;
    std::vector<uint8_t> packed;
};

TEST_F(LzmaDecompressorTest, MemoryDecodeCountsPropertyBytes)
{
    std::vector<uint8_t> out(sample.size());
    uint32_t in = static_cast<uint32_t>(packed.size());
    uint32_t outSize = static_cast<uint32_t>(out.size());
    ASSERT_TRUE(decompressor.DecompressMemory(packed.data(), &in, out.data(), &outSize));
    EXPECT_EQ(sample.size(), outSize);
    EXPECT_LE(in, packed.size());
    EXPECT_GT(in, 5u);
    EXPECT_EQ(sample, out);

    // A smaller destination stops early with what fits (finish mode "any").
    std::vector<uint8_t> part(1000);
    in = static_cast<uint32_t>(packed.size());
    outSize = static_cast<uint32_t>(part.size());
    ASSERT_TRUE(decompressor.DecompressMemory(packed.data(), &in, part.data(), &outSize));
    EXPECT_EQ(1000u, outSize);
    EXPECT_EQ(0, std::memcmp(part.data(), sample.data(), part.size()));
}

TEST_F(LzmaDecompressorTest, StreamNeedsPropertiesFirst)
{
    void* state = nullptr;
    ASSERT_TRUE(decompressor.DecompressStreamInit(&state));
    uint8_t out[16];
    uint32_t in = 4, outSize = sizeof(out);
    EXPECT_FALSE(decompressor.DecompressStream(state, packed.data(), &in, out, &outSize, false));
    in = 5;
    outSize = sizeof(out);
    ASSERT_TRUE(decompressor.DecompressStream(state, packed.data(), &in, out, &outSize, false));
    EXPECT_EQ(5u, in);
    EXPECT_EQ(0u, outSize);
    decompressor.DecompressStreamDeinit(state);
    EXPECT_FALSE(decompressor.DecompressStream(nullptr, packed.data(), &in, out, &outSize, false));
}

TEST_F(LzmaDecompressorTest, StreamInPiecesEqualsOneCall)
{
    // Uneven input pieces and a small output window exercise every way a call can stop.
    const uint32_t inputPieces[] = { 5, 1, 7, 4096, 3, 65536 };
    for (uint32_t outputWindow : { 1000u, 131072u })
    {
        void* state = nullptr;
        ASSERT_TRUE(decompressor.DecompressStreamInit(&state));
        std::vector<uint8_t> out;
        std::vector<uint8_t> window(outputWindow);
        size_t inputPos = 0;
        size_t pieceIndex = 0;
        size_t pending = 0; // bytes offered but not consumed yet
        int guard = 0;
        while (out.size() < sample.size() && guard++ < 100000)
        {
            if (pending == 0 || inputPos + pending >= packed.size())
            {
                const size_t piece = inputPieces[pieceIndex++ % (sizeof(inputPieces) / sizeof(inputPieces[0]))];
                pending = std::min(packed.size() - inputPos, pending + piece);
            }
            uint32_t in = static_cast<uint32_t>(pending);
            uint32_t outSize = outputWindow;
            const bool isLast = inputPos + pending == packed.size();
            ASSERT_TRUE(
                decompressor.DecompressStream(state, packed.data() + inputPos, &in, window.data(), &outSize, isLast));
            inputPos += in;
            pending -= in;
            out.insert(out.end(), window.begin(), window.begin() + outSize);
        }
        EXPECT_EQ(sample, out) << "window " << outputWindow;
        // Reinitialising the same state starts a new stream.
        ASSERT_TRUE(decompressor.DecompressStreamInit(&state));
        uint32_t in = static_cast<uint32_t>(packed.size());
        uint32_t outSize = 64;
        ASSERT_TRUE(decompressor.DecompressStream(state, packed.data(), &in, window.data(), &outSize, false));
        EXPECT_EQ(0, std::memcmp(window.data(), sample.data(), 64));
        decompressor.DecompressStreamDeinit(state);
    }
}

TEST_F(LzmaDecompressorTest, CorruptPropertiesFail)
{
    std::vector<uint8_t> bad = packed;
    bad[0] = 0xFF; // lc/lp/pb beyond their range
    std::vector<uint8_t> out(100);
    uint32_t in = static_cast<uint32_t>(bad.size()), outSize = 100;
    EXPECT_FALSE(decompressor.DecompressMemory(bad.data(), &in, out.data(), &outSize));
    void* state = nullptr;
    decompressor.DecompressStreamInit(&state);
    in = static_cast<uint32_t>(bad.size());
    outSize = 100;
    EXPECT_FALSE(decompressor.DecompressStream(state, bad.data(), &in, out.data(), &outSize, false));
    decompressor.DecompressStreamDeinit(state);
}

TEST_F(LzmaDecompressorTest, StreamWithOutputLimitDecodesAHugeDictionaryClaimTheSame)
{
    // A crafted stream may claim a 4 GiB dictionary; with the limit told, the window shrinks to
    // the output and the bytes decode exactly as before.
    std::vector<uint8_t> claimed = packed;
    for (int i = 1; i < 5; ++i)
        claimed[i] = 0xFF;
    for (uint64_t limit : { uint64_t(sample.size()), uint64_t(sample.size()) * 3 })
    {
        void* state = nullptr;
        ASSERT_TRUE(decompressor.DecompressStreamInit(&state));
        decompressor.SetStreamOutputLimit(state, limit);
        std::vector<uint8_t> out(sample.size());
        uint32_t in = static_cast<uint32_t>(claimed.size());
        uint32_t outSize = static_cast<uint32_t>(out.size());
        ASSERT_TRUE(decompressor.DecompressStream(state, claimed.data(), &in, out.data(), &outSize, true));
        EXPECT_EQ(sample.size(), outSize) << limit;
        EXPECT_EQ(sample, out) << limit;
        decompressor.DecompressStreamDeinit(state);
    }
}
