#include "Tools/GameData/Import/AssetImport.h"
#include "Tools/GameData/Import/ImportFile.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/ImageOperations.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/ImageSize.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Textures/DXTCompression.h"
#include "Runtime/Textures/ImageDecoder.h"
#include "Runtime/Textures/LoadImageIntoTexture.h"
#include "Runtime/Textures/Texture2D.h"

#include <android/ETC1/etc1.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// An image file's pixels as RGBA32, rows bottom first as textures hold them.
struct DecodedTextureImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    bool opaque = true;
};

// stb reads a cut TGA's missing pixels as zeros, where a cut PNG is refused: whether the file holds
// every pixel its header gives, raw or in run-length packets, after its id and colour map.
bool TgaHoldsEveryPixel(const std::vector<unsigned char>& bytes)
{
    if (bytes.size() < 18)
        return false;
    const auto word = [&bytes](size_t at) { return size_t(bytes[at]) | size_t(bytes[at + 1]) << 8; };
    const size_t mapEntryBytes = (size_t(bytes[7]) + 7) / 8;
    size_t at = 18 + bytes[0] + (bytes[1] != 0 ? word(5) * mapEntryBytes : 0);
    const size_t pixelBytes = (size_t(bytes[16]) + 7) / 8;
    const size_t pixels = word(12) * word(14);
    if (bytes[2] < 8)
        return at <= bytes.size() && pixels * pixelBytes <= bytes.size() - at;
    for (size_t done = 0; done < pixels;)
    {
        if (at >= bytes.size())
            return false;
        const unsigned char packet = bytes[at++];
        const size_t run = (packet & 127u) + 1;
        const size_t stored = (packet & 128u) != 0 ? pixelBytes : run * pixelBytes;
        if (stored > bytes.size() - at)
            return false;
        at += stored;
        done += run;
    }
    return true;
}

bool DecodeTga(
    const std::string& path, const std::vector<unsigned char>& bytes, DecodedTextureImage& image, std::string& error)
{
    int width = 0, height = 0, channels = 0;
    // stb reads TGA without a signature: without this test any bytes could pass for one. Sides are
    // held to what the PNG and JPEG decoders take, so no header's word allocates gigabytes.
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels)
        || width > ImageDecoder::kMaxImageSide || height > ImageDecoder::kMaxImageSide)
    {
        error = path + ": the TGA data is damaged or of an unsupported kind";
        return false;
    }
    if (!TgaHoldsEveryPixel(bytes))
    {
        error = path + ": the TGA data is damaged (cut short of its pixels)";
        return false;
    }
    unsigned char* decoded
        = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (decoded == nullptr)
    {
        error = path + ": the TGA data is damaged (" + stbi_failure_reason() + ")";
        return false;
    }
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height * 4);
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int row = 0; row < height; ++row)
        memcpy(image.pixels.data() + (height - 1 - row) * rowBytes, decoded + row * rowBytes, rowBytes);
    stbi_image_free(decoded);
    return true;
}

// The sides a PNG or JPEG header states, read without decoding; false when it states none.
bool ReadImageHeaderSides(const std::vector<unsigned char>& bytes, uint32_t& width, uint32_t& height)
{
    static const unsigned char kPngSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    const auto bigEndian = [&bytes](size_t at, int count)
    {
        uint32_t value = 0;
        for (int k = 0; k < count; ++k)
            value = value << 8 | bytes[at + size_t(k)];
        return value;
    };
    if (bytes.size() >= 24 && memcmp(bytes.data(), kPngSignature, 8) == 0 && memcmp(bytes.data() + 12, "IHDR", 4) == 0)
    {
        width = bigEndian(16, 4);
        height = bigEndian(20, 4);
        return true;
    }
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return false;
    // A JPEG's segments, up to its frame header.
    for (size_t at = 2; at + 4 <= bytes.size();)
    {
        if (bytes[at] != 0xFF)
            return false;
        const unsigned char marker = bytes[at + 1];
        if (marker == 0xFF)
        {
            ++at; // a fill byte
            continue;
        }
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame)
        {
            if (at + 9 > bytes.size())
                return false;
            height = bigEndian(at + 5, 2);
            width = bigEndian(at + 7, 2);
            return true;
        }
        const uint32_t length = bigEndian(at + 2, 2);
        if (marker == 0xDA || marker == 0xD9 || length < 2)
            return false;
        at += 2 + length;
    }
    return false;
}

bool DecodePngOrJpeg(
    const std::string& path, const std::vector<unsigned char>& bytes, DecodedTextureImage& image, std::string& error)
{
    // A header claiming more than the decoder takes is refused for its size, which is what is
    // wrong with it, rather than as damaged data.
    uint32_t width = 0, height = 0;
    if (ReadImageHeaderSides(bytes, width, height)
        && (width > uint32_t(ImageDecoder::kMaxImageSide) || height > uint32_t(ImageDecoder::kMaxImageSide)))
    {
        error = path + ": the image is " + std::to_string(width) + " x " + std::to_string(height)
            + " pixels, past the largest side of " + std::to_string(ImageDecoder::kMaxImageSide);
        return false;
    }
    Image decoded;
    if (bytes.empty() || !DecodeImageBuffer(bytes.data(), bytes.size(), kTexFormatRGBA32, decoded))
    {
        error = path + ": the image data is damaged or not PNG or JPEG";
        return false;
    }
    image.width = decoded.GetWidth();
    image.height = decoded.GetHeight();
    image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4);
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    for (int row = 0; row < image.height; ++row)
        memcpy(image.pixels.data() + row * rowBytes, decoded.GetImageData() + row * decoded.GetRowBytes(), rowBytes);
    return true;
}

bool DecodeTextureBytes(const std::string& path, const std::string& extension, const std::vector<unsigned char>& bytes,
    DecodedTextureImage& image, std::string& error)
{
    if (!(extension == "tga" ? DecodeTga(path, bytes, image, error) : DecodePngOrJpeg(path, bytes, image, error)))
        return false;
    for (size_t k = 3; k < image.pixels.size() && image.opaque; k += 4)
        image.opaque = image.pixels[k] == 255;
    return true;
}

int LevelSide(int side, int level)
{
    return std::max(1, side >> level);
}

// Level 0 in the format with the levels below it made by halving, one after the other.
std::vector<uint8_t> UncompressedChain(const DecodedTextureImage& image, TextureFormat format, int mipCount)
{
    const int64_t size = mipCount > 1 ? CalculateImageMipMapSize(image.width, image.height, format)
                                      : CalculateImageSize(image.width, image.height, format);
    std::vector<uint8_t> chain(static_cast<size_t>(size));
    ConvertPixels(image.pixels.data(), kTexFormatRGBA32, chain.data(), format, image.width * image.height);
    if (mipCount > 1)
        CreateMipMap(chain.data(), image.width, image.height, 1, format);
    return chain;
}

// ETC sizes each level as width x height / 2 bytes once a side reaches 4: the encoder's block grid
// agrees with that only while the sides that large are multiples of 4.
bool EtcLevelsFitTheirBlocks(const DecodedTextureImage& image, int mipCount)
{
    for (int level = 0; level < mipCount; ++level)
    {
        const int width = LevelSide(image.width, level), height = LevelSide(image.height, level);
        if ((width >= 4 && width % 4 != 0) || (height >= 4 && height % 4 != 0))
            return false;
    }
    return true;
}

// RGB24 rows into ETC1 blocks, row of blocks after row. A block the image covers only in part
// repeats the image's last column and row into the rest: the encoder's own handling of part blocks
// (a mask of the covered pixels) gives colours far from them.
void EncodeEtcLevel(const uint8_t* pixels, int width, int height, uint8_t* blocks)
{
    etc1_byte block[ETC1_DECODED_BLOCK_SIZE];
    for (int y = 0; y < height; y += 4)
        for (int x = 0; x < width; x += 4)
        {
            for (int by = 0; by < 4; ++by)
                for (int bx = 0; bx < 4; ++bx)
                {
                    const int sx = std::min(x + bx, width - 1), sy = std::min(y + by, height - 1);
                    memcpy(block + 3 * (4 * by + bx), pixels + 3 * (static_cast<size_t>(sy) * width + sx), 3);
                }
            etc1_encode_block(block, 0xFFFF, blocks);
            blocks += ETC1_ENCODED_BLOCK_SIZE;
        }
}

bool EncodeTextureData(const std::string& path, const DecodedTextureImage& image, ImportedTextureStorage storage,
    int mipCount, TextureFormat& format, std::vector<uint8_t>& data, std::string& error)
{
    switch (storage)
    {
    case ImportedTextureStorage::kUncompressed:
        format = image.opaque ? kTexFormatRGB24 : kTexFormatRGBA32;
        data = UncompressedChain(image, format, mipCount);
        return true;
    case ImportedTextureStorage::kDXT:
    {
        format = image.opaque ? kTexFormatDXT1 : kTexFormatDXT5;
        const std::vector<uint8_t> chain = UncompressedChain(image, kTexFormatRGBA32, mipCount);
        data.assign(static_cast<size_t>(CalculateMipMapOffset(image.width, image.height, format, mipCount)), 0);
        for (int level = 0; level < mipCount; ++level)
            FastCompressImage(LevelSide(image.width, level), LevelSide(image.height, level),
                chain.data() + CalculateMipMapOffset(image.width, image.height, kTexFormatRGBA32, level),
                data.data() + CalculateMipMapOffset(image.width, image.height, format, level), !image.opaque, false);
        return true;
    }
    case ImportedTextureStorage::kETC:
    {
        if (!image.opaque)
        {
            error = path
                + ": ETC storage keeps no alpha and the image has transparent pixels; store it as \"none\" or \"dxt\"";
            return false;
        }
        if (!EtcLevelsFitTheirBlocks(image, mipCount))
        {
            error = path + ": ETC storage needs sides that stay multiples of 4 down the mip chain (such as powers of "
                + "two); the image is " + std::to_string(image.width) + " x " + std::to_string(image.height);
            return false;
        }
        format = kTexFormatETC_RGB4;
        const std::vector<uint8_t> chain = UncompressedChain(image, kTexFormatRGB24, mipCount);
        data.assign(static_cast<size_t>(CalculateMipMapOffset(image.width, image.height, format, mipCount)), 0);
        for (int level = 0; level < mipCount; ++level)
            EncodeEtcLevel(chain.data() + CalculateMipMapOffset(image.width, image.height, kTexFormatRGB24, level),
                LevelSide(image.width, level), LevelSide(image.height, level),
                data.data() + CalculateMipMapOffset(image.width, image.height, format, level));
        return true;
    }
    }
    error = path + ": unknown texture storage";
    return false;
}
} // namespace

bool ImportTexture(
    const std::string& path, const AssetImportSettings& settings, ImportedAsset& asset, std::string& error)
{
    std::vector<unsigned char> bytes;
    return ReadImportFile(path, bytes, error)
        && ImportTextureData(path, ImportFileExtension(path), bytes, settings, asset, error);
}

bool ImportTextureData(const std::string& path, const std::string& extension, const std::vector<unsigned char>& bytes,
    const AssetImportSettings& settings, ImportedAsset& asset, std::string& error)
{
    DecodedTextureImage image;
    if (!DecodeTextureBytes(path, extension, bytes, image, error))
        return false;
    const int mipCount = settings.textureMipmaps ? CalculateMipMapCount3D(image.width, image.height, 1) : 1;
    TextureFormat format = kTexFormatRGBA32;
    std::vector<uint8_t> data;
    if (!EncodeTextureData(path, image, settings.textureStorage, mipCount, format, data, error))
        return false;

    Texture2D* texture = MakeImportedObject<Texture2D>();
    const int flags = (mipCount > 1 ? Texture2D::kMipmapMask : 0) | Texture2D::kNoFillMask;
    if (!texture->InitTexture(image.width, image.height, format, flags, 1, mipCount)
        || texture->GetWritableImageData(0) == nullptr)
    {
        DestroySingleObject(texture);
        error = path + ": a texture of " + std::to_string(image.width) + " x " + std::to_string(image.height)
            + " cannot be made";
        return false;
    }
    memcpy(texture->GetWritableImageData(0), data.data(), data.size());
    texture->SetName(ImportObjectName(path).c_str());
    asset.objects.push_back(texture);
    return true;
}
