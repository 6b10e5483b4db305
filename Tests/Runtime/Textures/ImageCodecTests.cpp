#include "Runtime/Textures/ImageCodec.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>
#include <string>
#include <zlib.h>

namespace
{
// A w x h RGBA image whose pixel (x, y) is (x, y, x + y, 255 - x).
ImageBuffer MakeGradient(int width, int height)
{
    ImageBuffer image;
    image.width = width;
    image.height = height;
    image.bytesPerPixel = 4;
    image.pixels.resize_initialized(static_cast<size_t>(width) * height * 4, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint8_t* pixel = image.Row(y) + x * 4;
            pixel[0] = static_cast<uint8_t>(x);
            pixel[1] = static_cast<uint8_t>(y);
            pixel[2] = static_cast<uint8_t>(x + y);
            pixel[3] = static_cast<uint8_t>(255 - x);
        }
    return image;
}

dynamic_array<uint8_t> EncodedGradient(int width, int height)
{
    dynamic_array<uint8_t> bytes;
    EXPECT_TRUE(EncodePNGRGB(MakeGradient(width, height), bytes));
    return bytes;
}

TEST(ImageCodec, APNGRoundTripKeepsTheColoursRowsAndSizeAndMakesAlphaOpaque)
{
    const dynamic_array<uint8_t> bytes = EncodedGradient(7, 5);
    // 24-bit RGB: colour type 2 in the header chunk.
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(8, bytes[24]);
    EXPECT_EQ(2, bytes[25]);

    ImageBuffer decoded;
    ASSERT_EQ(kImageDecoded, DecodeImageRGBA(bytes.data(), bytes.size(), decoded));
    ASSERT_EQ(7, decoded.width);
    ASSERT_EQ(5, decoded.height);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
        {
            const uint8_t* pixel = decoded.Row(y) + x * 4;
            EXPECT_EQ(x, pixel[0]);
            EXPECT_EQ(y, pixel[1]);
            EXPECT_EQ(x + y, pixel[2]);
            EXPECT_EQ(255, pixel[3]);
        }
}

// A 4 x 2 grey JPEG of one level, as a camera or an image editor writes it.
std::string EncodedGreyJPEG(uint8_t level)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 4;
    info.image_height = 2;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    unsigned char row[12];
    memset(row, level, sizeof(row));
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW rows[] = { row };
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    free(buffer);
    return bytes;
}

TEST(ImageCodec, AJPEGDecodesToOpaqueRGBAOfItsSize)
{
    const std::string jpeg = EncodedGreyJPEG(200);
    ImageBuffer image;
    ASSERT_EQ(kImageDecoded, DecodeImageRGBA(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size(), image));
    EXPECT_EQ(4, image.width);
    EXPECT_EQ(2, image.height);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const uint8_t* pixel = image.Row(y) + x * 4;
            EXPECT_NEAR(200, pixel[0], 2);
            EXPECT_NEAR(200, pixel[1], 2);
            EXPECT_EQ(255, pixel[3]);
        }
    const std::string cut = jpeg.substr(0, jpeg.size() / 3);
    EXPECT_EQ(kImageCorrupt, DecodeImageRGBA(reinterpret_cast<const uint8_t*>(cut.data()), cut.size(), image));
}

TEST(ImageCodec, BrokenImageFilesAreRefusedWithTheirReason)
{
    const dynamic_array<uint8_t> png = EncodedGradient(16, 16);
    const std::string good(png.begin(), png.end());
    std::string badCRC = good;
    badCRC[30] = static_cast<char>(badCRC[30] ^ 0x55);
    std::string hugeHeader = good;
    // Width 65536 in the header chunk, with the chunk's checksum made to fit.
    hugeHeader[17] = 1;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(hugeHeader.data() + 12), 17);
    for (int index = 0; index < 4; ++index)
        hugeHeader[29 + index] = static_cast<char>((crc >> (24 - 8 * index)) & 0xFF);
    struct Case
    {
        const char* name;
        std::string bytes;
        ImageDecodeResult expected;
    };
    const Case cases[] = {
        { "empty", std::string(), kImageUnknownFormat },
        { "text named .png", "this is not an image", kImageUnknownFormat },
        { "signature only", good.substr(0, 8), kImageCorrupt },
        { "cut in the header", good.substr(0, 20), kImageCorrupt },
        { "cut in the pixels", good.substr(0, good.size() - 20), kImageCorrupt },
        { "corrupt header chunk", badCRC, kImageCorrupt },
        { "too large", hugeHeader, kImageTooLarge },
        { "jpeg signature only", std::string("\xFF\xD8\xFF", 3), kImageCorrupt },
    };
    for (const Case& c : cases)
    {
        ImageBuffer image;
        EXPECT_EQ(c.expected, DecodeImageRGBA(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), image))
            << c.name;
    }
}
} // namespace
