#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/TextureDecompression.h"
#include "Runtime/Loading/BackgroundJobQueue.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Textures/DXTCompression.h"
#include "Runtime/Textures/ImageDecoder.h"
#include "Runtime/Textures/ImageEncoding.h"
#include "Runtime/Textures/LoadImageIntoTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Textures/TexturePixelTestFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include <zlib.h>

namespace
{
class ImageCodingTest : public TexturePixelTest
{
protected:
    Texture2D& Make() { return MakeTexture(); }
    static ImageReference Level0(Texture2D& texture)
    {
        ImageReference level;
        EXPECT_TRUE(texture.GetWriteImageReference(&level, 0, 0));
        return level;
    }
};

// Pixels whose bytes all differ: RGBA32 rows, bottom first.
std::vector<uint8_t> PatternRGBA(int width, int height)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i * 37 + 11);
    return pixels;
}

TEST_F(ImageCodingTest, APNGLoadsBackWithTheSamePixels)
{
    std::vector<uint8_t> pixels = PatternRGBA(5, 3);
    dynamic_array<uint8_t> png(kMemTempAlloc);
    ASSERT_TRUE(ConvertImageToPNGBuffer(ImageReference(5, 3, 20, kTexFormatRGBA32, pixels.data()), png));
    Texture2D& texture = Make();
    ASSERT_TRUE(LoadMemoryBufferIntoTexture(texture, png.data(), png.size(), kLoadImageUncompressed, false));
    ASSERT_EQ(kTexFormatARGB32, texture.GetDataFormat());
    ASSERT_EQ(5, texture.GetDataWidth());
    const ImageReference level = Level0(texture);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
        {
            const uint8_t* from = &pixels[(y * 5 + x) * 4];
            const uint8_t* to = level.GetRowPtr(y) + x * 4;
            ASSERT_EQ((std::vector<uint8_t> { from[3], from[0], from[1], from[2] }), (std::vector<uint8_t>(to, to + 4)))
                << x << "," << y;
        }
}

TEST_F(ImageCodingTest, APNGWithoutAlphaLoadsOpaque)
{
    uint8_t rgb[3] = { 10, 20, 30 };
    dynamic_array<uint8_t> png(kMemTempAlloc);
    ASSERT_TRUE(ConvertImageToPNGBuffer(ImageReference(1, 1, 3, kTexFormatRGB24, rgb), png));
    Texture2D& texture = Make();
    ASSERT_TRUE(LoadMemoryBufferIntoTexture(texture, png.data(), png.size(), kLoadImageUncompressed, false));
    const uint8_t* pixel = Level0(texture).GetImageData();
    EXPECT_EQ((std::vector<uint8_t> { 255, 10, 20, 30 }), (std::vector<uint8_t>(pixel, pixel + 4)));
}

TEST_F(ImageCodingTest, FilesStartWithTheLastRowInMemory)
{
    std::vector<uint8_t> pixels = PatternRGBA(2, 2);
    dynamic_array<uint8_t> png(kMemTempAlloc);
    ASSERT_TRUE(ConvertImageToPNGBuffer(ImageReference(2, 2, 8, kTexFormatRGBA32, pixels.data()), png));
    PngDecoder decoder;
    decoder.SetData(png.data(), static_cast<unsigned>(png.size()));
    ASSERT_EQ(2, decoder.GetHeight());
    std::vector<uint8_t> rows(16, 0);
    decoder.DecodePixels(rows.data(), 8, false, kTexFormatRGBA32);
    ASSERT_FALSE(decoder.HasError());
    EXPECT_EQ(
        std::vector<uint8_t>(pixels.begin() + 8, pixels.end()), std::vector<uint8_t>(rows.begin(), rows.begin() + 8));
}

TEST_F(ImageCodingTest, AJPEGCutShortDecodesWhatArrived)
{
    // Noise, so that the pixel data and not the tables make up the file. The file's top rows,
    // first in the file, are the memory's last rows.
    const int kSize = 128;
    std::vector<uint8_t> rgb(kSize * kSize * 3);
    uint32_t state = 99;
    for (uint8_t& byte : rgb)
    {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    dynamic_array<uint8_t> jpeg(kMemTempAlloc);
    ASSERT_TRUE(
        ConvertImageToJPGBuffer(ImageReference(kSize, kSize, kSize * 3, kTexFormatRGB24, rgb.data()), jpeg, 90));
    Texture2D& whole = Make();
    ASSERT_TRUE(LoadMemoryBufferIntoTexture(whole, jpeg.data(), jpeg.size(), kLoadImageUncompressed, false));
    Texture2D& cut = Make();
    ASSERT_TRUE(LoadMemoryBufferIntoTexture(cut, jpeg.data(), jpeg.size() / 2, kLoadImageUncompressed, false));
    ASSERT_EQ(kTexFormatRGB24, cut.GetDataFormat());
    ASSERT_EQ(kSize, cut.GetDataWidth()) << "not the error image";
    const uint8_t* top = Level0(cut).GetRowPtr(kSize - 1);
    const uint8_t* expected = Level0(whole).GetRowPtr(kSize - 1);
    EXPECT_EQ(std::vector<uint8_t>(expected, expected + kSize * 3), std::vector<uint8_t>(top, top + kSize * 3));
}

TEST_F(ImageCodingTest, AnythingElseGivesTheErrorImage)
{
    const uint8_t gif[] = { 'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0 };
    // A PNG signature with nothing behind it fails to decode.
    const uint8_t brokenPng[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0 };
    struct Case
    {
        const char* what;
        const uint8_t* data;
        size_t size;
    };
    const Case cases[]
        = { { "GIF", gif, sizeof(gif) }, { "broken PNG", brokenPng, sizeof(brokenPng) }, { "nothing", nullptr, 0 } };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.what);
        Texture2D& texture = Make();
        ASSERT_TRUE(LoadMemoryBufferIntoTexture(texture, row.data, row.size, kLoadImageUncompressed, false));
        ASSERT_EQ(kTexFormatRGB24, texture.GetDataFormat());
        ASSERT_EQ(8, texture.GetDataWidth());
        ASSERT_EQ(8, texture.GetDataHeight());
        const ImageReference level = Level0(texture);
        // Row 0: W W W R R W W W; row 7: W W R R R R W W.
        EXPECT_EQ(255, level.GetRowPtr(0)[0 * 3 + 1]);
        EXPECT_EQ(0, level.GetRowPtr(0)[3 * 3 + 1]);
        EXPECT_EQ(255, level.GetRowPtr(0)[3 * 3 + 0]);
        EXPECT_EQ(0, level.GetRowPtr(7)[2 * 3 + 2]);
        EXPECT_EQ(255, level.GetRowPtr(7)[6 * 3 + 2]);
    }
}

TEST_F(ImageCodingTest, CompressedLoadsBecomeDXT5WhereTheDeviceSamplesIt)
{
    std::vector<uint8_t> pixels(8 * 8 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4)
        pixels[i] = 255, pixels[i + 1] = 0, pixels[i + 2] = 0, pixels[i + 3] = 255;
    dynamic_array<uint8_t> png(kMemTempAlloc);
    ASSERT_TRUE(ConvertImageToPNGBuffer(ImageReference(8, 8, 32, kTexFormatRGBA32, pixels.data()), png));

    Texture2D& plain = Make();
    ASSERT_TRUE(LoadMemoryBufferIntoTexture(plain, png.data(), png.size(), kLoadImageDXTCompress, false));
    EXPECT_EQ(kTexFormatARGB32, plain.GetDataFormat()) << "no DXT on the device: stored as decoded";

    GetGraphicsCaps().hasS3TCCompression = true;
    Texture2D& texture = Make();
    ASSERT_TRUE(LoadMemoryBufferIntoTexture(texture, png.data(), png.size(), kLoadImageDXTCompress, false));
    ASSERT_EQ(kTexFormatDXT5, texture.GetDataFormat());
    std::vector<uint32_t> decoded(64);
    ASSERT_TRUE(DecompressTextureFormatChecked(kTexFormatDXT5, 8, 8, texture.GetWritableImageData(0),
        static_cast<size_t>(CalculateImageSize(8, 8, kTexFormatDXT5)), 8, 8, decoded.data()));
    for (uint32_t pixel : decoded)
        ASSERT_EQ(0xFF0000FFu, pixel);
}

TEST(DXTCompressionTest, EdgeBlocksRepeatTheirPixelsAndDecodeToTheColour)
{
    // A flat 6 x 5 image: 2 x 2 blocks of 16 bytes.
    std::vector<uint8_t> pixels(6 * 5 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4)
        pixels[i] = 40, pixels[i + 1] = 120, pixels[i + 2] = 200, pixels[i + 3] = 128;
    std::vector<uint8_t> blocks(4 * 16 + 1, 0xEE);
    FastCompressImage(6, 5, pixels.data(), blocks.data(), true, true);
    EXPECT_EQ(0xEE, blocks.back()) << "written past four blocks";
    std::vector<uint32_t> decoded(8 * 8);
    ASSERT_TRUE(DecompressTextureFormatChecked(kTexFormatDXT5, 8, 8, blocks.data(), 64, 8, 8, decoded.data()));
    for (uint32_t pixel : decoded)
    {
        EXPECT_NEAR(40, static_cast<int>(pixel & 0xFF), 8);
        EXPECT_NEAR(120, static_cast<int>((pixel >> 8) & 0xFF), 4);
        EXPECT_NEAR(200, static_cast<int>((pixel >> 16) & 0xFF), 8);
        EXPECT_NEAR(128, static_cast<int>(pixel >> 24), 4);
    }

    // Without alpha: DXT1 blocks of 8 bytes; a 0 size writes nothing.
    std::vector<uint8_t> one(9, 0xEE);
    FastCompressImage(1, 1, pixels.data(), one.data(), false, false);
    EXPECT_EQ(0xEE, one[8]);
    std::vector<uint8_t> none(8, 0xEE);
    FastCompressImage(0, 4, pixels.data(), none.data(), false, false);
    EXPECT_EQ(std::vector<uint8_t>(8, 0xEE), none);
}

TEST(DXTCompressionTest, PartialBlocksPadColumnsAndRows)
{
    // A 6 x 5 image whose red is the column (or the row): the right-hand blocks' rows are columns
    // 4, 5, 4, 5 and the bottom blocks' rows are all row 4.
    for (const bool byColumn : { true, false })
    {
        SCOPED_TRACE(byColumn ? "columns" : "rows");
        std::vector<uint8_t> pixels(6 * 5 * 4, 255);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x)
                pixels[(y * 6 + x) * 4] = static_cast<uint8_t>((byColumn ? x : y) * 50);
        std::vector<uint8_t> blocks(4 * 16);
        FastCompressImage(6, 5, pixels.data(), blocks.data(), true, false);
        std::vector<uint32_t> decoded(8 * 8);
        ASSERT_TRUE(DecompressTextureFormatChecked(kTexFormatDXT5, 8, 8, blocks.data(), 64, 8, 8, decoded.data()));
        auto red = [&](int x, int y) { return static_cast<int>(decoded[y * 8 + x] & 0xFF); };
        if (byColumn)
        {
            EXPECT_EQ(red(4, 0), red(6, 0));
            EXPECT_EQ(red(5, 0), red(7, 0));
            EXPECT_LT(red(4, 0) + 20, red(5, 0));
        }
        else
            for (int y = 5; y < 8; ++y)
                EXPECT_EQ(red(0, 4), red(0, y)) << y;
    }
}
} // namespace

namespace
{
void PutBigEndian(dynamic_array<uint8_t>& bytes, size_t offset, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * (count - 1 - i)));
}

// A small PNG whose header claims the size; the header's CRC is made to match.
dynamic_array<uint8_t> PNGClaiming(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> pixels = PatternRGBA(2, 2);
    dynamic_array<uint8_t> png(kMemTempAlloc);
    EXPECT_TRUE(ConvertImageToPNGBuffer(ImageReference(2, 2, 8, kTexFormatRGBA32, pixels.data()), png));
    // Signature (8), length (4), "IHDR" at 12, width at 16, height at 20, CRC at 29.
    PutBigEndian(png, 16, width, 4);
    PutBigEndian(png, 20, height, 4);
    PutBigEndian(png, 29, static_cast<uint32_t>(crc32(0, png.data() + 12, 17)), 4);
    return png;
}

// A small JPEG whose frame header claims the size.
dynamic_array<uint8_t> JPEGClaiming(uint16_t width, uint16_t height)
{
    std::vector<uint8_t> pixels(8 * 8 * 3, 200);
    dynamic_array<uint8_t> jpeg(kMemTempAlloc);
    EXPECT_TRUE(ConvertImageToJPGBuffer(ImageReference(8, 8, 24, kTexFormatRGB24, pixels.data()), jpeg, 90));
    for (size_t i = 0; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0)
        {
            // Marker, length (2), precision (1), height (2), width (2).
            PutBigEndian(jpeg, i + 5, height, 2);
            PutBigEndian(jpeg, i + 7, width, 2);
            break;
        }
    return jpeg;
}
} // namespace

TEST_F(ImageCodingTest, HeadersClaimingHugeImagesAreRefusedBeforeAnythingIsAllocated)
{
    struct Case
    {
        const char* what;
        dynamic_array<uint8_t> bytes;
        bool tooLarge;
        bool errorImage;
    };
    // The 8192-wide JPEG decodes what its data holds; the 2^31 - 1 high PNG is refused by the
    // library itself.
    const Case cases[] = {
        { "PNG of 16384 x 16384", PNGClaiming(16384, 16384), true, true },
        { "PNG of 8193 x 1", PNGClaiming(8193, 1), true, true },
        { "PNG of 1 x 2^31 - 1", PNGClaiming(1, 0x7FFFFFFF), false, true },
        { "PNG of 8192 x 1", PNGClaiming(8192, 1), false, true },
        { "JPEG of 8 x 60000", JPEGClaiming(8, 60000), true, true },
        { "JPEG of 8192 x 8", JPEGClaiming(8192, 8), false, false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Texture2D& texture = Make();
        ConsoleCapture console;
        ASSERT_TRUE(
            LoadMemoryBufferIntoTexture(texture, c.bytes.data(), c.bytes.size(), kLoadImageUncompressed, false));
        EXPECT_EQ(c.tooLarge, console.Contains("Image is too large to decode")) << console.Get();
        EXPECT_EQ(c.errorImage, texture.GetDataWidth() == 8 && texture.GetDataFormat() == kTexFormatRGB24)
            << texture.GetDataWidth();
    }
}

TEST_F(ImageCodingTest, ATextureLoadedOnAnotherThreadGetsItsIdAndUploadOnTheMainThread)
{
    std::vector<uint8_t> pixels = PatternRGBA(4, 4);
    dynamic_array<uint8_t> png(kMemTempAlloc);
    ASSERT_TRUE(ConvertImageToPNGBuffer(ImageReference(4, 4, 16, kTexFormatRGBA32, pixels.data()), png));
    BackgroundJobQueue& queue = GetBackgroundJobQueue();
    const bool started = queue.Initialize();
    std::atomic<Texture2D*> loaded { nullptr };
    std::atomic<bool> finished { false };
    std::thread loader(
        [&]
        {
            loaded = CreateTextureFromBufferOnBackgroundThread(png.data(), png.size(), false);
            finished = true;
        });
    // The main thread's frames run the queued step.
    while (!finished)
    {
        queue.ExecuteMainThreadJobs();
        std::this_thread::yield();
    }
    loader.join();
    Texture2D* texture = loaded;
    ASSERT_NE(nullptr, texture);
    m_Textures.push_back(texture);
    EXPECT_NE(0, texture->GetInstanceID());
    EXPECT_EQ(texture, Object::IDToPointer(texture->GetInstanceID()));
    EXPECT_TRUE(texture->IsUploaded());
    EXPECT_EQ(pixels[3], Level0(*texture).GetRowPtr(0)[0]);

    // On the main thread the step runs at once; non-readable pixels go with the upload.
    Texture2D* direct = CreateTextureFromBufferOnBackgroundThread(png.data(), png.size(), true);
    ASSERT_NE(nullptr, direct);
    m_Textures.push_back(direct);
    EXPECT_NE(0, direct->GetInstanceID());
    EXPECT_TRUE(direct->IsUploaded());
    EXPECT_FALSE(direct->IsReadable());
    EXPECT_EQ(nullptr, direct->GetSharedTextureData());
    if (started)
        queue.Shutdown();
}
