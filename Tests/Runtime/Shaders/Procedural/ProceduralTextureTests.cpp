#include "Runtime/GfxDevice/ImageReference.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Serialization/ObjectStreamBytes.h"
#include "Tests/Runtime/Shaders/Procedural/ProceduralTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

typedef ProceduralTexture::TextureParameters Parameters;

namespace
{
// RGBA32 pixels numbered from 0, four bytes each.
std::vector<uint8_t> NumberedPixels(int count)
{
    std::vector<uint8_t> bytes;
    for (int i = 0; i < count; ++i)
    {
        bytes.push_back(static_cast<uint8_t>(i));
        bytes.push_back(static_cast<uint8_t>(i >> 8));
        bytes.push_back(7);
        bytes.push_back(255);
    }
    return bytes;
}
} // namespace

class ProceduralTextureTest : public ProceduralTest
{
};

TEST_F(ProceduralTextureTest, BakedDataIsUploadedOnceAndThenDropped)
{
    // 4 x 4 and 2 x 2 RGBA32 levels.
    ProceduralTexture* texture = BakedTexture("baked", Parameters(4, 4, 2, kTexFormatRGBA32), NumberedPixels(20));
    texture->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(1u, Device().uploads.size());
    const TextureBytesDevice::Upload& upload = Device().uploads[0];
    EXPECT_EQ(texture->GetTextureID(), upload.texture);
    EXPECT_EQ(4, upload.width);
    EXPECT_EQ(2, upload.mipCount);
    EXPECT_EQ(kTexFormatRGBA32, upload.format);
    EXPECT_EQ(NumberedPixels(20), upload.bytes);
    EXPECT_TRUE(texture->GetBakedData().empty());
    EXPECT_EQ(ProceduralTextureData::kBakedDataUploaded, texture->GetOutputData().m_UploadState);
    EXPECT_EQ(4, texture->GetDataWidth());
    EXPECT_TRUE(texture->HasMipMap());
    EXPECT_EQ(texture->GetInstanceID(), texture->GetOutputData().m_Texture.GetInstanceID());

    // Nothing is left to upload, and reading its pixels waits for a reload.
    texture->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(1u, Device().uploads.size());
    texture->GetOutputData().Format = 1;
    std::vector<ColorRGBA32> pixels(16);
    EXPECT_FALSE(texture->GetPixels32(0, 0, 4, 4, pixels.data()));

    texture->RemoveTexture();
    EXPECT_EQ(1, Device().CountCalls("DeleteTexture"));
    EXPECT_EQ(ProceduralTextureData::kNothingUploaded, texture->GetOutputData().m_UploadState);
    texture->RemoveTexture();
    EXPECT_EQ(1, Device().CountCalls("DeleteTexture")) << "only a texture on the device is deleted";
}

TEST_F(ProceduralTextureTest, WithoutBakedDataTheOnePixelPlaceholderIsShown)
{
    ProceduralTexture* texture = Make<ProceduralTexture>("waiting");
    texture->UploadToGfxDevice();
    EXPECT_TRUE(Device().uploads.empty()) << "a baked width of 0 has nothing to upload";
    texture->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(1u, Device().uploads.size());
    const TextureBytesDevice::Upload& upload = Device().uploads[0];
    EXPECT_EQ((std::vector<uint8_t> { 255, 0, 0, 255 }), upload.bytes);
    EXPECT_EQ(1, upload.width);
    EXPECT_EQ(1, upload.height);
    EXPECT_EQ(kTexFormatARGB32, upload.format);
    EXPECT_EQ(1u, upload.flags);
    EXPECT_EQ(ProceduralTextureData::kPlaceholderUploaded, texture->GetOutputData().m_UploadState);
    EXPECT_EQ(0, texture->GetDataWidth()) << "the placeholder leaves the uploaded size as it was";
    texture->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(1u, Device().uploads.size());
}

// A process with no device (a tool, or a reader of outside files) loads procedural textures
// without showing them, baked or waiting, and shows them once a device is there.
TEST_F(ProceduralTextureTest, WithoutADeviceNothingIsUploadedUntilOneIsThere)
{
    ProceduralTexture* baked = BakedTexture("baked", Parameters(2, 2, 1, kTexFormatRGBA32), NumberedPixels(4));
    ProceduralTexture* waiting = Make<ProceduralTexture>("waiting");
    SetGfxDevice(nullptr);
    baked->AwakeFromLoad(kDefaultAwakeFromLoad);
    waiting->AwakeFromLoad(kDefaultAwakeFromLoad);
    SetGfxDevice(&Device());
    EXPECT_TRUE(Device().uploads.empty());
    EXPECT_EQ(ProceduralTextureData::kNothingUploaded, waiting->GetOutputData().m_UploadState);
    EXPECT_FALSE(baked->GetBakedData().empty()) << "the baked data waits for a device";
    baked->AwakeFromLoad(kDefaultAwakeFromLoad);
    waiting->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(2u, Device().uploads.size());
}

// Baked data from a file is checked against the chain its parameters describe before it goes to
// the device; data that cannot hold it shows the placeholder with an error naming the texture.
TEST_F(ProceduralTextureTest, BakedDataThatDoesNotHoldItsChainShowsThePlaceholder)
{
    struct Case
    {
        const char* what;
        Parameters parameters;
        int pixels;
    };
    const Case cases[] = {
        { "one byte short of the second level", Parameters(4, 4, 2, kTexFormatRGBA32), 19 },
        { "a format the device does not know", Parameters(4, 4, 1, 999), 16 },
        { "no levels", Parameters(4, 4, 0, kTexFormatRGBA32), 16 },
        { "a negative height", Parameters(4, -4, 1, kTexFormatRGBA32), 16 },
        { "more levels than a texture has", Parameters(1, 1, 40, kTexFormatRGBA32), 40 },
    };
    for (const Case& c : cases)
    {
        ProceduralTexture* texture = BakedTexture("damaged", c.parameters, NumberedPixels(c.pixels));
        Device().uploads.clear();
        ConsoleCapture console;
        texture->AwakeFromLoad(kDefaultAwakeFromLoad);
        ASSERT_EQ(1u, Device().uploads.size()) << c.what;
        EXPECT_EQ(1, Device().uploads[0].width) << c.what;
        EXPECT_EQ(ProceduralTextureData::kPlaceholderUploaded, texture->GetOutputData().m_UploadState) << c.what;
        EXPECT_EQ(1, console.Count("baked data of procedural texture damaged")) << c.what << ": " << console.Get();
    }
}

TEST_F(ProceduralTextureTest, PixelReadsNeedARawOutputOfAReadableMaterialInAnRGBAFormat)
{
    ProceduralMaterial* material = Make<ProceduralMaterial>("Bricks");
    struct Case
    {
        int format;
        bool readable;
        TextureFormat baked;
        const char* logged;
        bool read;
    };
    const Case cases[] = {
        { 0, true, kTexFormatRGBA32, "Substance Bricks should be set to RAW in order to use GetPixels32", false },
        { 1, false, kTexFormatRGBA32, "The isReadable property of Substance Bricks should be set to true", false },
        { 1, true, kTexFormatRGB24, kNothingLogged, false },
        { 1, true, kTexFormatARGB32, kNothingLogged, true },
        { 1, true, kTexFormatRGBA32, kNothingLogged, true },
    };
    for (const Case& c : cases)
    {
        const int bytesPerPixel = c.baked == kTexFormatRGB24 ? 3 : 4;
        std::vector<uint8_t> bytes = NumberedPixels(64 * 64);
        bytes.resize(static_cast<size_t>(64 * 64 * bytesPerPixel));
        ProceduralTexture* texture = BakedTexture("output", Parameters(64, 64, 1, c.baked), bytes);
        texture->SetOwner(material);
        texture->GetOutputData().Format = c.format;
        material->GetProceduralData().m_Flags = c.readable ? ProceduralMaterialData::kFlagReadable : 0;
        // The rectangle is not used: the whole 64 x 64 level is written.
        std::vector<ColorRGBA32> colors(64 * 64, ColorRGBA32(1, 2, 3, 4));
        ConsoleCapture console;
        EXPECT_EQ(c.read, texture->GetPixels32(10, 10, 4, 4, colors.data())) << c.format << c.readable;
        EXPECT_TRUE(console.Logged(c.logged));
        if (c.read && c.baked == kTexFormatRGBA32)
        {
            EXPECT_EQ(ColorRGBA32(0, 0, 7, 255), colors[0]);
            EXPECT_EQ(ColorRGBA32(255, 15, 7, 255), colors[64 * 64 - 1]);
        }
    }
}

// The whole baked level is written, so a destination of another size goes through an image of
// the baked size and is scaled from it; it is never written past.
TEST_F(ProceduralTextureTest, ExtractingIntoAnImageOfAnotherSizeScalesFromTheBakedLevel)
{
    ProceduralMaterial* material = Make<ProceduralMaterial>("Bricks");
    material->GetProceduralData().m_Flags = ProceduralMaterialData::kFlagReadable;
    std::vector<uint8_t> bytes(16 * 16 * 4, 200);
    ProceduralTexture* texture = BakedTexture("output", Parameters(16, 16, 1, kTexFormatRGBA32), bytes);
    texture->SetOwner(material);
    texture->GetOutputData().Format = 1;

    Image small(4, 4, kTexFormatRGBA32);
    ASSERT_TRUE(texture->ExtractImageImpl(&small, ImageReference::kBlitBilinearScale, false, 0));
    EXPECT_EQ(200, small.GetImageData()[0]);
    EXPECT_EQ(200, small.GetImageData()[4 * 4 * 4 - 1]);

    Image same(16, 16, kTexFormatRGBA32);
    ASSERT_TRUE(texture->ExtractImageImpl(&same, ImageReference::kBlitCopy, false, 0));
    EXPECT_EQ(200, same.GetImageData()[16 * 16 * 4 - 1]);

    Image alpha(16, 16, kTexFormatAlpha8);
    ASSERT_TRUE(texture->ExtractImageImpl(&alpha, ImageReference::kBlitCopy, false, 0));
    EXPECT_EQ(200, alpha.GetImageData()[0]);
}

TEST_F(ProceduralTextureTest, AnExtractionThatCannotReadPixelsSaysSoAndLeavesTheDestination)
{
    ProceduralMaterial* material = Make<ProceduralMaterial>("Bricks");
    material->GetProceduralData().m_Flags = ProceduralMaterialData::kFlagReadable;
    ProceduralTexture* texture
        = BakedTexture("output", Parameters(4, 4, 1, kTexFormatRGB24), std::vector<uint8_t>(48, 9));
    texture->SetOwner(material);
    texture->GetOutputData().Format = 1;
    Image destination(4, 4, kTexFormatRGBA32);
    destination.ClearImage(ColorRGBA32(1, 1, 1, 1));
    ConsoleCapture console;
    EXPECT_FALSE(texture->ExtractImageImpl(&destination, ImageReference::kBlitCopy, false, 0));
    EXPECT_EQ(1, console.Count("Texture data not accessible.")) << console.Get();
    EXPECT_EQ(1, destination.GetImageData()[0]);
}

TEST_F(ProceduralTextureTest, TheStoredFormReadsBackAndAFormatOutsideItsRangeBecomesZero)
{
    ProceduralTexture* written = BakedTexture("output", Parameters(2, 2, 1, kTexFormatRGBA32), NumberedPixels(4));
    ProceduralMaterial* material = Make<ProceduralMaterial>("Bricks");
    written->SetSubstanceMaterial(material);
    ProceduralTextureData& data = written->GetOutputData();
    data.m_SubstanceTextureUID = 0x1234567800000009ull;
    data.Type = 3;
    data.AlphaSource = 2;
    data.m_AlphaSourceUID = 0xABCD000000000000ull;
    data.AlphaSourceIsGrayscale = false;
    data.m_AlphaSourceIsInverted = true;
    data.m_Mipmaps = 5;
    data.Format = 2;
    written->SetUsageModeNoDirtyNoApply(3);
    written->SetStoredColorSpaceNoDirtyNoApply(1);
    const dynamic_array<uint8_t> bytes = WriteObjectStream(*written);

    ProceduralTexture* read = Make<ProceduralTexture>("");
    ASSERT_TRUE(ReadObjectStream(*read, bytes));
    EXPECT_STREQ("output", read->GetName());
    EXPECT_EQ(material->GetInstanceID(), read->GetSubstanceMaterialPPtr().GetInstanceID());
    const ProceduralTextureData& back = read->GetOutputData();
    EXPECT_EQ(0x1234567800000009ull, back.m_SubstanceTextureUID);
    EXPECT_EQ(3, back.Type);
    EXPECT_EQ(2, back.AlphaSource);
    EXPECT_EQ(0xABCD000000000000ull, back.m_AlphaSourceUID);
    EXPECT_FALSE(back.AlphaSourceIsGrayscale);
    EXPECT_TRUE(back.m_AlphaSourceIsInverted);
    EXPECT_EQ(5, back.m_Mipmaps);
    EXPECT_EQ(2, back.Format);
    EXPECT_EQ(NumberedPixels(4), read->GetBakedData());
    EXPECT_EQ(2, read->GetBakedParameters().width);
    EXPECT_EQ(kTexFormatRGBA32, read->GetBakedParameters().textureFormat);
    EXPECT_EQ(3, read->GetUsageMode());
    EXPECT_EQ(1, read->GetStoredColorSpace());

    written->GetOutputData().Format = 7;
    ProceduralTexture* clamped = Make<ProceduralTexture>("");
    ASSERT_TRUE(ReadObjectStream(*clamped, WriteObjectStream(*written)));
    EXPECT_EQ(0, clamped->GetOutputData().Format);
}

// The device takes the usage mode and the colour space as enumerations: a stored one outside them
// is an error and reads as 0.
TEST_F(ProceduralTextureTest, StoredUsageModesAndColourSpacesOutsideTheKnownOnesReadAsZero)
{
    struct Case
    {
        int usageMode;
        int colorSpace;
        int readUsageMode;
        int readColorSpace;
        const char* error;
    };
    const Case cases[] = {
        { 15, 2, 15, 2, kNothingLogged },
        { 16, 1, 0, 1, "Texture usage mode 16 is out of range" },
        { 256, 0, 0, 0, "Texture usage mode 256 is out of range" },
        { -1, 0, 0, 0, "Texture usage mode -1 is out of range" },
        { 6, 3, 6, 0, "Texture colour space 3 is out of range" },
        { 0, -2147483647 - 1, 0, 0, "Texture colour space -2147483648 is out of range" },
    };
    for (const Case& c : cases)
    {
        ProceduralTexture* written = Make<ProceduralTexture>("modes");
        written->SetUsageModeNoDirtyNoApply(c.usageMode);
        written->SetStoredColorSpaceNoDirtyNoApply(c.colorSpace);
        const dynamic_array<uint8_t> bytes = WriteObjectStream(*written);
        ProceduralTexture* read = Make<ProceduralTexture>("");
        ConsoleCapture console;
        ASSERT_TRUE(ReadObjectStream(*read, bytes));
        EXPECT_EQ(c.readUsageMode, read->GetUsageMode()) << c.usageMode;
        EXPECT_EQ(c.readColorSpace, read->GetStoredColorSpace()) << c.colorSpace;
        EXPECT_TRUE(console.Logged(c.error));
    }
}

TEST_F(ProceduralTextureTest, ANormalMapOutputNeverKeepsAFormatWithoutAlpha)
{
    ProceduralTexture* texture = Make<ProceduralTexture>("normal");
    texture->SetUsageModeNoDirtyNoApply(3);
    texture->AwakeFromLoadThreaded();
    EXPECT_EQ(kTexFormatRGBA32, texture->GetOutputData().m_TextureFormat);
    EXPECT_EQ(3, texture->GetOutputData().m_UsageMode);
    EXPECT_EQ(kTexFormatRGBA32, GetSubstanceTextureFormat(3, true));
}
