#include "Runtime/Textures/Texture2D.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestFixture.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Serialization/ObjectStreamBytes.h"
#include "Tests/Runtime/Textures/TextureClassForTests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
class Texture2DTest : public GfxDeviceTest
{
protected:
    void SetUp() override
    {
        GfxDeviceTest::SetUp();
        m_TextureClass.reset(new TextureClassForTests());
    }

    void TearDown() override
    {
        for (Texture2D* texture : m_Textures)
            DestroySingleObject(texture);
        m_TextureClass.reset();
        GfxDeviceTest::TearDown();
    }

    Texture2D& Make()
    {
        Texture2D* texture = VELTO_NEW(Texture2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(texture);
        m_Textures.push_back(texture);
        return *texture;
    }

    std::vector<std::string> Uploads()
    {
        std::vector<std::string> uploads;
        for (const std::string& call : Device().GetCalls())
            if (call.rfind("UploadTexture2D(", 0) == 0)
                uploads.push_back(call);
        return uploads;
    }

    // "UploadTexture2D(id, 2, bytes, width, height, format, mips, flags, usage, colour space)".
    static std::string Upload(TextureID id, int64_t bytes, int width, int height, int format, int mips, unsigned flags)
    {
        char text[200];
        snprintf(text, sizeof text, "UploadTexture2D(%u, 2, %lld, %d, %d, %d, %d, %u, 0, 0)", id,
            static_cast<long long>(bytes), width, height, format, mips, flags);
        return text;
    }

    std::vector<Texture2D*> m_Textures;
    std::unique_ptr<TextureClassForTests> m_TextureClass;
};

void Patch(dynamic_array<uint8_t>& bytes, size_t offset, int32_t value)
{
    memcpy(bytes.data() + offset, &value, 4);
}

// Field offsets of a texture written with an empty name.
enum
{
    kWidthOffset = 4,
    kHeightOffset = 8,
    kImageSizeOffset = 12,
    kFormatOffset = 16,
    kMipCountOffset = 20,
    kImageCountOffset = 28,
    kInlineBytesOffset = 60
};
} // namespace

TEST_F(Texture2DTest, TheMasterLimitSkipsTopLevelsButKeepsEightByEight)
{
    struct Case
    {
        int side, mips, limit;
        int uploadedSide, uploadedMips;
    };
    const Case cases[] = {
        { 512, 10, 2, 128, 8 },
        { 16, 5, 2, 8, 4 },
        { 4, 3, 2, 4, 3 },
    };
    for (const Case& c : cases)
    {
        Texture2D& texture = Make();
        ASSERT_TRUE(texture.InitTexture(c.side, c.side, kTexFormatAlpha8, Texture2D::kMipmapMask, 1, c.mips));
        Texture::SetMasterTextureLimit(c.limit, false);
        Device().ClearCalls();
        texture.UploadTexture(false);
        const int64_t whole = CalculateImageMipMapSize(c.side, c.side, kTexFormatAlpha8);
        const int64_t skipped = CalculateMipMapOffset(c.side, c.side, kTexFormatAlpha8, c.mips - c.uploadedMips);
        ASSERT_EQ(1u, Uploads().size()) << c.side;
        EXPECT_EQ(Upload(texture.GetTextureID(), whole - skipped, c.uploadedSide, c.uploadedSide, kTexFormatAlpha8,
                      c.uploadedMips, 1 | 2 | 16),
            Uploads()[0])
            << c.side;
    }
}

TEST_F(Texture2DTest, ATextureTooLargeAtEveryLevelBecomesOneTexel)
{
    GetGraphicsCaps().maxTextureSize = 2048;
    Texture2D& texture = Make();
    ASSERT_TRUE(texture.InitTexture(4096, 4096, kTexFormatAlpha8, 0, 1, 1, 0));
    texture.UploadTexture(false);
    ASSERT_EQ(1u, Uploads().size());
    EXPECT_EQ(Upload(texture.GetTextureID(), 4, 1, 1, kTexFormatARGB32, 1, 1 | 2 | 16), Uploads()[0]);

    Texture2D& withMips = Make();
    ASSERT_TRUE(withMips.InitTexture(4096, 4096, kTexFormatAlpha8, Texture2D::kMipmapMask, 1, -1, 0));
    Device().ClearCalls();
    withMips.UploadTexture(false);
    ASSERT_EQ(1u, Uploads().size());
    EXPECT_NE(std::string::npos, Uploads()[0].find(", 2048, 2048, 1, 12,"));
}

TEST_F(Texture2DTest, WithoutNonPowerOfTwoSupportAScaledAndAPaddedCopyAreUploaded)
{
    GetGraphicsCaps().npot = 0;
    Texture2D& texture = Make();
    ASSERT_TRUE(texture.InitTexture(100, 60, kTexFormatRGBA32, 0, 1, 1, 0));
    EXPECT_EQ(128, texture.GetGLWidth());
    EXPECT_EQ(64, texture.GetGLHeight());
    texture.UploadTexture(false);
    const std::vector<std::string> uploads = Uploads();
    ASSERT_EQ(2u, uploads.size());
    EXPECT_EQ(Upload(texture.GetTextureID(), 128 * 64 * 4, 128, 64, kTexFormatRGBA32, 1, 1 | 2 | 16), uploads[0]);
    EXPECT_EQ(Upload(texture.GetUnscaledTextureID(), 128 * 64 * 4, 128, 64, kTexFormatRGBA32, 1, 1 | 2), uploads[1]);
    EXPECT_NE(texture.GetTextureID(), texture.GetUnscaledTextureID());
    EXPECT_TRUE(texture.HasUnscaledTexture());

    // With full support the data size is uploaded as it is, once.
    GetGraphicsCaps().npot = 2;
    Texture2D& plain = Make();
    ASSERT_TRUE(plain.InitTexture(100, 60, kTexFormatRGBA32, 0, 1, 1, 0));
    Device().ClearCalls();
    plain.UploadTexture(false);
    ASSERT_EQ(1u, Uploads().size());
    EXPECT_EQ(plain.GetTextureID(), plain.GetUnscaledTextureID());
}

// Interleaved blocks are not rows of blocks: copying rows into the padded copy read past the
// texture's pixels and wrote past the copy. The copy is refused by name and uploads cleared.
TEST_F(Texture2DTest, APaddedCopyOfBlocksNotStoredInRowsIsRefusedByName)
{
    GetGraphicsCaps().npot = 0;
    ConsoleCapture console;
    Texture2D& texture = Make();
    ASSERT_TRUE(texture.InitTexture(1025, 255, kTexFormatPVRTC_RGB2, 0, 1, 1, 0));
    texture.UploadTexture(false);
    EXPECT_TRUE(console.Contains("Texture of 1025x255 in format 30 cannot be padded to 2048x256"));
    EXPECT_EQ(2u, Uploads().size());
    GetGraphicsCaps().npot = 2;
}

TEST_F(Texture2DTest, InitTextureRefusesSizesAndFormatsItCannotHold)
{
    Texture2D& texture = Make();
    struct Case
    {
        int width, height;
        TextureFormat format;
        const char* error;
    };
    const Case cases[] = {
        { 16385, 1, kTexFormatRGBA32, "Texture has out of range width / height" },
        { -1, 1, kTexFormatRGBA32, "Texture has out of range width / height" },
        { 1, 1, 0, "TextureFormat is invalid!" },
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        EXPECT_FALSE(texture.InitTexture(c.width, c.height, c.format, 0, 1, 1, 0));
        EXPECT_TRUE(console.Contains(c.error)) << c.error;
    }
    // 16384 x 16384 RGBA float is 4 GiB: refused without a message, and nothing is kept.
    ASSERT_TRUE(texture.InitTexture(4, 4, kTexFormatRGBA32, 0, 1, 1, 0));
    ConsoleCapture console;
    EXPECT_FALSE(texture.InitTexture(16384, 16384, kTexFormatRGBAFloat, 0, 1, 1, 0));
    EXPECT_EQ(4, texture.GetDataWidth());
    ASSERT_NE(nullptr, texture.GetSharedTextureData());
    EXPECT_EQ(64, texture.GetSharedTextureData()->GetImageSize());
}

TEST_F(Texture2DTest, LoadRawTextureDataNeedsABlockAndAWholeImage)
{
    Texture2D& empty = Make();
    const uint8_t bytes[16] = { 1, 2, 3, 4 };
    EXPECT_FALSE(empty.LoadRawTextureData(bytes, sizeof bytes));
    Texture2D& texture = Make();
    ASSERT_TRUE(texture.InitTexture(2, 2, kTexFormatRGBA32, 0, 1, 1, 0));
    EXPECT_FALSE(texture.LoadRawTextureData(bytes, 15));
    EXPECT_TRUE(texture.LoadRawTextureData(bytes, 16));
    EXPECT_EQ(3, texture.GetSharedTextureData()->GetData()[2]);
}

TEST_F(Texture2DTest, ApplyWithoutReadabilityDropsTheCopyAndLaterReloadsDoNothing)
{
    Texture2D& texture = Make();
    ASSERT_TRUE(texture.InitTexture(8, 8, kTexFormatRGBA32, 0, 1, 1, 0));
    texture.Apply(false, true);
    EXPECT_EQ(1u, Uploads().size());
    EXPECT_EQ(nullptr, texture.GetSharedTextureData());
    Device().ClearCalls();
    texture.UploadToGfxDevice();
    EXPECT_TRUE(Uploads().empty());
}

TEST_F(Texture2DTest, WrittenTexturesReadBackWithTheirPixels)
{
    Texture2D& texture = Make();
    ASSERT_TRUE(texture.InitTexture(4, 4, kTexFormatRGBA32, Texture2D::kMipmapMask, 1, -1, 0));
    texture.GetWritableImageData(0)[0] = 77;
    const dynamic_array<uint8_t> bytes = WriteObjectStream(texture);
    int32_t width;
    memcpy(&width, bytes.data() + kWidthOffset, 4);
    ASSERT_EQ(4, width);
    Texture2D& copy = Make();
    ConsoleCapture console;
    ReadObjectStream(copy, bytes);
    EXPECT_FALSE(console.Contains("corrupted"));
    ASSERT_NE(nullptr, copy.GetSharedTextureData());
    EXPECT_EQ(3, copy.GetSharedTextureData()->GetMipCount());
    EXPECT_EQ(84, copy.GetSharedTextureData()->GetImageSize());
    EXPECT_EQ(77, copy.GetSharedTextureData()->GetData()[0]);
}

TEST_F(Texture2DTest, ReadersRefuseSizesThatDoNotAddUp)
{
    Texture2D& texture = Make();
    ASSERT_TRUE(texture.InitTexture(4, 4, kTexFormatRGBA32, Texture2D::kMipmapMask, 1, -1, 0));
    const dynamic_array<uint8_t> good = WriteObjectStream(texture);
    struct Case
    {
        const char* what;
        size_t offset;
        int32_t value;
    };
    const Case cases[] = {
        { "image size below the chain", kImageSizeOffset, 16 },
        { "more inline bytes than the images", kInlineBytesOffset, 84 * 2 },
        { "fewer inline bytes than the images", kImageCountOffset, 1000 },
        { "width out of range", kWidthOffset, 16385 },
        { "invalid format", kFormatOffset, 28 },
        { "image count past 32 bits", kImageCountOffset, 0x7FFFFFFF },
        { "image size above the longest chain", kImageSizeOffset, 0x7FFFFFF0 },
        { "more levels than the size has", kMipCountOffset, 1000000000 },
        { "no mip level", kMipCountOffset, 0 },
    };
    for (const Case& c : cases)
    {
        dynamic_array<uint8_t> bytes = good;
        Patch(bytes, c.offset, c.value);
        Texture2D& copy = Make();
        ConsoleCapture console;
        ReadObjectStream(copy, bytes);
        EXPECT_TRUE(console.Contains("is corrupted!")) << c.what;
        EXPECT_EQ(nullptr, copy.GetSharedTextureData()) << c.what;
        EXPECT_EQ(0, copy.GetDataWidth()) << c.what;
    }
}

TEST_F(Texture2DTest, AReadableTextureWithoutInlinePixelsGetsNoBuffer)
{
    // Its sizes promise pixels that no byte of the file holds: a damaged file could make them
    // gigabytes.
    Texture2D& texture = Make();
    ASSERT_TRUE(texture.InitTexture(4, 4, kTexFormatRGBA32, Texture2D::kMipmapMask, 1, -1, 0));
    ASSERT_TRUE(texture.IsReadable());
    dynamic_array<uint8_t> bytes = WriteObjectStream(texture);
    Patch(bytes, kInlineBytesOffset, 0);
    bytes.erase(bytes.begin() + kInlineBytesOffset + 4, bytes.begin() + kInlineBytesOffset + 4 + 84);
    Texture2D& copy = Make();
    ConsoleCapture console;
    EXPECT_TRUE(ReadObjectStream(copy, bytes));
    EXPECT_FALSE(console.Contains("corrupted")) << console.Get();
    ASSERT_NE(nullptr, copy.GetSharedTextureData()) << "the description stays";
    EXPECT_EQ(84, copy.GetSharedTextureData()->GetImageSize());
    EXPECT_EQ(0u, copy.GetSharedTextureData()->GetDataSize());

    // A script's Apply rebuilds the mipmaps: there are no pixels to write them behind.
    copy.RebuildMipMap();
    EXPECT_EQ(0u, copy.GetSharedTextureData()->GetDataSize());
}

TEST_F(Texture2DTest, ATextureReadWithoutPixelsUploadsItsScaledAndPaddedCopiesWithoutPixels)
{
    // Sizes the device cannot take as they are: the upload makes a scaled and a padded copy, which
    // were filled from the missing pixels (a compressed copy read them from a null block).
    GetGraphicsCaps().npot = 0;
    struct Case
    {
        const char* what;
        int width, height;
        TextureFormat format;
    };
    const Case cases[] = {
        { "compressed, padded to whole blocks", 6, 6, kTexFormatDXT1 },
        { "uncompressed, not a power of two", 100, 60, kTexFormatRGBA32 },
    };
    for (const Case& c : cases)
    {
        Texture2D& texture = Make();
        ASSERT_TRUE(texture.InitTexture(c.width, c.height, c.format, 0, 1, 1, 0)) << c.what;
        const size_t pixelBytes = static_cast<size_t>(texture.GetSharedTextureData()->GetImageSize());
        dynamic_array<uint8_t> bytes = WriteObjectStream(texture);
        Patch(bytes, kInlineBytesOffset, 0);
        bytes.erase(bytes.begin() + kInlineBytesOffset + 4, bytes.begin() + kInlineBytesOffset + 4 + pixelBytes);
        Texture2D& copy = Make();
        ConsoleCapture console;
        ASSERT_TRUE(ReadObjectStream(copy, bytes)) << c.what << console.Get();
        ASSERT_EQ(0u, copy.GetSharedTextureData()->GetDataSize()) << c.what;
        Device().ClearCalls();
        copy.UploadTexture(false);
        EXPECT_EQ(2u, Uploads().size()) << c.what;
        ASSERT_NE(nullptr, copy.GetSharedTextureData()) << c.what;
        EXPECT_EQ(0u, copy.GetSharedTextureData()->GetDataSize()) << c.what;
    }
}
