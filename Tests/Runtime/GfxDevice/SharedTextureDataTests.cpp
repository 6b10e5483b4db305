#include "Runtime/GfxDevice/SharedTextureData.h"

#include "Runtime/GfxDevice/FileTextureUploadInstruction.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Owned by the test: released at the end of the scope.
struct ScopedBlock
{
    explicit ScopedBlock(SharedTextureData* data)
        : block(data)
    {
    }
    ~ScopedBlock() { block->Release(); }
    SharedTextureData* block;
};

SharedTextureData* MakeBlock(int width, int height, TextureFormat format, bool mips, int images = 1)
{
    const int64_t size
        = mips ? CalculateImageMipMapSize(width, height, format) : CalculateImageSize(width, height, format);
    const int mipCount = mips ? CalculateMipMapCount3D(width, height, 1) : 1;
    return VELTO_NEW(SharedTextureData, kMemTexture)(
        kMemTexture, width, height, format, static_cast<int>(size), images, mipCount, true, true);
}
} // namespace

TEST(SharedTextureDataTest, BuffersCarryOneSparePixel)
{
    ScopedBlock rgba(MakeBlock(4, 4, kTexFormatRGBA32, false));
    EXPECT_EQ(68u, rgba.block->GetDataSize());
    EXPECT_EQ(0xCD, rgba.block->GetData()[67]);
    ScopedBlock dxt(MakeBlock(4, 4, kTexFormatDXT5, false));
    EXPECT_EQ(16u, dxt.block->GetDataSize());
    EXPECT_FALSE(dxt.block->GetImageReference(0, 0).GetImageData() != nullptr);
}

TEST(SharedTextureDataTest, ViewsAddressEachLevelOfEachImage)
{
    ScopedBlock block(MakeBlock(16, 4, kTexFormatAlpha8, true, 2));
    const ImageReference last = block.block->GetImageReference(1, 5);
    EXPECT_EQ(1, last.GetWidth());
    EXPECT_EQ(1, last.GetHeight());
    // Levels 16x4, 8x2, 4x1, 2x1 come before the last: 64 + 16 + 4 + 2 bytes.
    EXPECT_EQ(
        block.block->GetData() + block.block->GetImageSize() + 86, block.block->GetImageReference(1, 4).GetImageData());
    ImageReference empty;
    SharedTextureData none(kMemTexture);
    EXPECT_FALSE(none.GetImageReference(&empty, 0, 0));
}

TEST(SharedTextureDataTest, ViewsOutsideTheBufferAreRefused)
{
    // A description as a damaged file may give it: the image size is smaller than the levels need.
    SharedTextureData* cut
        = VELTO_NEW(SharedTextureData, kMemTexture)(kMemTexture, 16, 16, kTexFormatAlpha8, 20, 1, 5, true, true);
    ScopedBlock shortImage(cut);
    ScopedBlock block(MakeBlock(16, 4, kTexFormatAlpha8, true, 2));
    struct Case
    {
        const ScopedBlock& block;
        int image;
        int level;
    };
    const Case cases[] = {
        { block, 2, 0 }, // past the image count
        { block, -1, 0 },
        { block, 1, 7 }, // a level past the chain and past the buffer's end
        { block, 0, -1 },
        { shortImage, 0, 0 }, // a level larger than the buffer
        { shortImage, 0, 1 },
    };
    for (const Case& row : cases)
    {
        ImageReference view;
        EXPECT_FALSE(row.block.block->GetImageReference(&view, row.image, row.level))
            << "image " << row.image << " level " << row.level;
    }
    ImageReference inside;
    EXPECT_TRUE(block.block->GetImageReference(&inside, 1, 5)) << "the last level of the last image";
}

TEST(SharedTextureDataTest, ClonesAreIndependentCopies)
{
    ScopedBlock block(MakeBlock(2, 2, kTexFormatAlpha8, false));
    block.block->GetData()[0] = 7;
    ScopedBlock copy(block.block->Clone());
    copy.block->GetData()[0] = 9;
    EXPECT_EQ(7, block.block->GetData()[0]);
    EXPECT_EQ(block.block->GetDataSize(), copy.block->GetDataSize());
    EXPECT_EQ(1, copy.block->GetRefCount());
}

TEST(SharedTextureDataTest, SourceLevelForABlit)
{
    EXPECT_EQ(2, SourceMipLevelForBlit(256, 64, 64, 64));
    EXPECT_EQ(0, SourceMipLevelForBlit(100, 100, 200, 200));
    EXPECT_EQ(1, SourceMipLevelForBlit(100, 100, 50, 50));
}

TEST(SharedTextureDataTest, ExtractionPadsAPlainCopy)
{
    ScopedBlock block(MakeBlock(3, 3, kTexFormatAlpha8, false));
    for (int i = 0; i < 9; ++i)
        block.block->GetData()[i] = static_cast<uint8_t>(i + 1);
    uint8_t pixels[16] = {};
    ImageReference destination(4, 4, 4, kTexFormatAlpha8, pixels);
    EXPECT_TRUE(TextureOp<SharedTextureData>::ExtractImage(block.block, &destination, 0, false, 0));
    EXPECT_EQ((std::vector<uint8_t> { 1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 9, 7, 8, 9, 9 }),
        std::vector<uint8_t>(pixels, pixels + 16));

    // Compressed levels wait for the software decoders.
    ScopedBlock dxt(MakeBlock(4, 4, kTexFormatDXT1, false));
    EXPECT_FALSE(TextureOp<SharedTextureData>::ExtractImage(dxt.block, &destination, 0, false, 0));
}

TEST(SharedTextureDataTest, CompressedExtractionRefusesLevelsThatAreNotBlockRows)
{
    // The block copy of this image would read four times its bytes.
    ScopedBlock pvrtc(MakeBlock(1025, 255, kTexFormatPVRTC_RGB2, false));
    std::vector<uint8_t> destination(static_cast<size_t>(CalculateImageSize(2048, 256, kTexFormatPVRTC_RGB2)), 0x77);
    EXPECT_FALSE(TextureOp<SharedTextureData>::ExtractCompressedImage(pvrtc.block, destination.data(), 2048, 256, 0));
    EXPECT_EQ(0x77, destination[0]);

    ScopedBlock dxt(MakeBlock(4, 4, kTexFormatDXT1, false));
    std::vector<uint8_t> padded(32, 0x77);
    EXPECT_TRUE(TextureOp<SharedTextureData>::ExtractCompressedImage(dxt.block, padded.data(), 8, 8, 0));
}

TEST(SharedTextureDataTest, CompressedExtractionCopiesBlocksOfTheBestLevel)
{
    ScopedBlock block(MakeBlock(8, 8, kTexFormatDXT1, true));
    memset(block.block->GetData(), 0x11, 32);
    memset(block.block->GetData() + 32, 0x22, 8);
    std::vector<uint8_t> destination(16, 0x77);
    TextureOp<SharedTextureData>::ExtractCompressedImage(block.block, destination.data(), 4, 8, 0);
    EXPECT_EQ(0x22, destination[0]);
    EXPECT_EQ(0, destination[8]);

    TextureData record;
    record.data = block.block->GetData();
    record.imageSize = static_cast<uint32_t>(block.block->GetImageSize());
    record.width = record.height = 8;
    record.imageCount = 1;
    record.format = kTexFormatDXT1;
    record.mipCount = block.block->GetMipCount();
    std::vector<uint8_t> fromRecord(32, 0x77);
    TextureOp<TextureData>::ExtractCompressedImage(&record, fromRecord.data(), 8, 8, 0);
    EXPECT_EQ(0x11, fromRecord[31]);
}
