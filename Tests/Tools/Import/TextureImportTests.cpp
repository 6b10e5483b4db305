// Image files the builder imports: each format's pixels arrive bottom row first with a mip chain of
// halvings, the compressed storages decode close to the image, and a file that cannot be read
// makes nothing.
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/GfxDevice/TextureTypes.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Helpers/TemporaryFolderTest.h"
#include "Tests/Runtime/Serialization/ObjectStreamBytes.h"
#include "Tools/DataWriter/ImageFileWriter.h"
#include "Tools/GameData/Import/AssetImport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{
using ImportImageEncoder = std::function<std::vector<unsigned char>(const imagefiles::Pixels&)>;

class TextureImportTest : public TemporaryFolderTest
{
protected:
    void TearDown() override
    {
        for (ImportedAsset& asset : m_Assets)
            for (Object* object : asset.objects)
                DestroySingleObject(object);
    }

    std::string WriteFile(const std::string& name, const std::vector<unsigned char>& bytes)
    {
        WriteText(Path(name), std::string(bytes.begin(), bytes.end()));
        return Path(name);
    }

    // The texture of one file, or null with the reader's error recorded as a test failure.
    Texture2D* Import(const std::string& path, ImportedTextureStorage storage, bool mipmaps = true)
    {
        AssetImportSettings settings;
        settings.textureStorage = storage;
        settings.textureMipmaps = mipmaps;
        m_Assets.emplace_back();
        std::string error;
        if (!ImportAsset(path, settings, m_Assets.back(), error))
        {
            ADD_FAILURE() << error;
            return nullptr;
        }
        EXPECT_EQ(1u, m_Assets.back().objects.size());
        return dynamic_cast<Texture2D*>(m_Assets.back().objects.at(0));
    }

    static std::vector<ColorRGBA32> Level(const Texture2D& texture, int level)
    {
        // Compressed levels below a block decode into a whole 4 x 4 block.
        const int least = IsAnyCompressedTextureFormat(texture.GetTextureFormat()) ? 4 : 1;
        const int width = std::max(least, texture.GetDataWidth() >> level);
        const int height = std::max(least, texture.GetDataHeight() >> level);
        std::vector<ColorRGBA32> pixels(static_cast<size_t>(width) * height);
        EXPECT_TRUE(texture.GetPixels32(level, pixels.data(), static_cast<int>(pixels.size()))) << level;
        return pixels;
    }

    static Texture2D* MakeImportedTextureForTest()
    {
        Texture2D* texture = VELTO_NEW(Texture2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(texture);
        texture->Reset();
        return texture;
    }

    std::vector<ImportedAsset> m_Assets;
};

int ImportedChannelDifference(const ColorRGBA32& a, const ColorRGBA32& b)
{
    return std::max(
        std::max(std::abs(a.r - b.r), std::abs(a.g - b.g)), std::max(std::abs(a.b - b.b), std::abs(a.a - b.a)));
}

// The largest channel difference between a level's pixels and the mean of the 2 x 2 pixels above.
int LargestDifferenceFromTheMeanAbove(
    const std::vector<ColorRGBA32>& above, int aboveWidth, const std::vector<ColorRGBA32>& level, int width, int height)
{
    int largest = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            int sums[4] = { 0, 0, 0, 0 };
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                {
                    const ColorRGBA32& p = above[static_cast<size_t>((2 * y + dy) * aboveWidth + 2 * x + dx)];
                    sums[0] += p.r, sums[1] += p.g, sums[2] += p.b, sums[3] += p.a;
                }
            const ColorRGBA32 mean(static_cast<uint8_t>(sums[0] / 4), static_cast<uint8_t>(sums[1] / 4),
                static_cast<uint8_t>(sums[2] / 4), static_cast<uint8_t>(sums[3] / 4));
            largest = std::max(largest, ImportedChannelDifference(mean, level[static_cast<size_t>(y * width + x)]));
        }
    return largest;
}
} // namespace

TEST_F(TextureImportTest, EachFormatGivesSevenMipsEachTheMeanOfTheLevelAbove)
{
    struct Case
    {
        const char* name;
        ImportImageEncoder encode;
        bool alpha;
        TextureFormat format;
        int level0Tolerance; // JPEG is lossy
    };
    const Case cases[] = {
        { "pattern.png", imagefiles::WritePng, false, kTexFormatRGB24, 0 },
        { "alpha.PNG", imagefiles::WritePng, true, kTexFormatRGBA32, 0 },
        { "pattern.jpg", [](const imagefiles::Pixels& p) { return imagefiles::WriteJpeg(p); }, false, kTexFormatRGB24,
            6 },
        { "pattern.tga", imagefiles::WriteTga, true, kTexFormatRGBA32, 0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const imagefiles::Pixels source = imagefiles::TestPattern(64, 64, c.alpha);
        Texture2D* texture = Import(WriteFile(c.name, c.encode(source)), ImportedTextureStorage::kUncompressed);
        ASSERT_NE(nullptr, texture);
        EXPECT_EQ(c.format, texture->GetTextureFormat());
        EXPECT_EQ(64, texture->GetDataWidth());
        EXPECT_EQ(64, texture->GetDataHeight());
        ASSERT_EQ(7, texture->CountMipmaps());
        EXPECT_EQ(std::string(c.name).substr(0, std::string(c.name).find('.')), texture->GetName());

        std::vector<ColorRGBA32> above = Level(*texture, 0);
        int largest = 0;
        for (size_t k = 0; k < above.size(); ++k)
        {
            const unsigned char* expected = source.rgba.data() + 4 * k;
            largest = std::max(largest,
                ImportedChannelDifference(above[k], ColorRGBA32(expected[0], expected[1], expected[2], expected[3])));
        }
        EXPECT_LE(largest, c.level0Tolerance) << "level 0 is the file's image, bottom row first";
        for (int level = 1; level < 7; ++level)
        {
            const int side = 64 >> level;
            const std::vector<ColorRGBA32> pixels = Level(*texture, level);
            ASSERT_EQ(static_cast<size_t>(side * side), pixels.size());
            EXPECT_LE(LargestDifferenceFromTheMeanAbove(above, side * 2, pixels, side, side), 1) << "level " << level;
            above = pixels;
        }
    }
}

TEST_F(TextureImportTest, CompressedStoragesDecodeWithinEightOfTheImageAtEveryLevel)
{
    struct Case
    {
        ImportedTextureStorage storage;
        bool alpha;
        TextureFormat format;
    };
    const Case cases[] = {
        { ImportedTextureStorage::kDXT, false, kTexFormatDXT1 },
        { ImportedTextureStorage::kDXT, true, kTexFormatDXT5 },
        { ImportedTextureStorage::kETC, false, kTexFormatETC_RGB4 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        const std::string path = WriteFile(c.alpha ? "alpha.tga" : "opaque.png",
            c.alpha ? imagefiles::WriteTga(imagefiles::TestPattern(64, 64, true))
                    : imagefiles::WritePng(imagefiles::TestPattern(64, 64, false)));
        Texture2D* plain = Import(path, ImportedTextureStorage::kUncompressed);
        Texture2D* compressed = Import(path, c.storage);
        ASSERT_NE(nullptr, plain);
        ASSERT_NE(nullptr, compressed);
        EXPECT_EQ(c.format, compressed->GetTextureFormat());
        ASSERT_EQ(7, compressed->CountMipmaps());
        for (int level = 0; level < 7; ++level)
        {
            const int side = 64 >> level;
            const std::vector<ColorRGBA32> expected = Level(*plain, level);
            const std::vector<ColorRGBA32> decoded = Level(*compressed, level);
            const int decodedWidth = std::max(4, side);
            int largest = 0;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                    largest = std::max(largest,
                        ImportedChannelDifference(expected[static_cast<size_t>(y * side + x)],
                            decoded[static_cast<size_t>(y * decodedWidth + x)]));
            EXPECT_LE(largest, 8) << "level " << level;
        }
    }
}

TEST_F(TextureImportTest, WithoutMipmapsATextureHoldsOneLevel)
{
    const std::string path = WriteFile("flat.png", imagefiles::WritePng(imagefiles::TestPattern(12, 8, false)));
    for (ImportedTextureStorage storage : { ImportedTextureStorage::kUncompressed, ImportedTextureStorage::kDXT })
    {
        Texture2D* texture = Import(path, storage, false);
        ASSERT_NE(nullptr, texture);
        EXPECT_EQ(1, texture->CountMipmaps());
        EXPECT_EQ(12, texture->GetDataWidth());
    }
}

TEST_F(TextureImportTest, FilesThatCannotBeTexturesNameTheFileAndMakeNothing)
{
    const std::vector<unsigned char> png = imagefiles::WritePng(imagefiles::TestPattern(64, 64, false));
    std::vector<unsigned char> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    std::vector<unsigned char> badSignature = png;
    badSignature[1] = 'X';
    const std::vector<unsigned char> tga = imagefiles::WriteTga(imagefiles::TestPattern(64, 64, false));
    const std::vector<unsigned char> truncatedTga(tga.begin(), tga.begin() + static_cast<long>(tga.size() / 2));
    // A well-formed header (its check sum made again) claiming 100,000 x 100,000 pixels.
    std::vector<unsigned char> huge = png;
    for (size_t side : { size_t(16), size_t(20) })
    {
        const uint32_t pixels = 100000;
        for (size_t k = 0; k < 4; ++k)
            huge[side + k] = static_cast<unsigned char>(pixels >> (24 - 8 * k));
    }
    const uint32_t headerCRC = CRCDone(CRCFeed(CRCBegin(), huge.data() + 12, 17));
    for (size_t k = 0; k < 4; ++k)
        huge[29 + k] = static_cast<unsigned char>(headerCRC >> (24 - 8 * k));
    // A JPEG whose frame header claims 60,000 x 50,000.
    std::vector<unsigned char> hugeJpeg = imagefiles::WriteJpeg(imagefiles::TestPattern(16, 16, false));
    for (size_t at = 2; at + 9 < hugeJpeg.size(); ++at)
        if (hugeJpeg[at] == 0xFF && hugeJpeg[at + 1] == 0xC0)
        {
            const unsigned char sides[4] = { 50000 >> 8, 50000 & 0xFF, 60000 >> 8, 60000 & 0xFF };
            std::copy(sides, sides + 4, hugeJpeg.begin() + static_cast<long>(at + 5));
            break;
        }
    struct Case
    {
        const char* name;
        std::vector<unsigned char> bytes;
        ImportedTextureStorage storage;
        const char* says;
    };
    const Case cases[] = {
        { "truncated.png", truncated, ImportedTextureStorage::kUncompressed, "damaged" },
        { "signature.png", badSignature, ImportedTextureStorage::kUncompressed, "damaged" },
        { "empty.jpg", {}, ImportedTextureStorage::kUncompressed, "damaged" },
        { "huge.png", huge, ImportedTextureStorage::kUncompressed,
            "the image is 100000 x 100000 pixels, past the largest side of 8192" },
        { "huge.jpg", hugeJpeg, ImportedTextureStorage::kUncompressed,
            "the image is 60000 x 50000 pixels, past the largest side of 8192" },
        { "noise.tga", { 1, 2, 3, 4, 5, 6, 7 }, ImportedTextureStorage::kUncompressed, "TGA" },
        { "truncated.tga", truncatedTga, ImportedTextureStorage::kUncompressed, "TGA data is damaged" },
        { "last-byte-cut.tga", std::vector<unsigned char>(tga.begin(), tga.end() - 1),
            ImportedTextureStorage::kUncompressed, "TGA data is damaged" },
        { "alpha.tga", imagefiles::WriteTga(imagefiles::TestPattern(64, 64, true)), ImportedTextureStorage::kETC,
            "ETC storage keeps no alpha" },
        { "odd.png", imagefiles::WritePng(imagefiles::TestPattern(24, 24, false)), ImportedTextureStorage::kETC,
            "multiples of 4" },
    };
    const size_t before = Object::GetLoadedObjectCount();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = WriteFile(c.name, c.bytes);
        AssetImportSettings settings;
        settings.textureStorage = c.storage;
        ImportedAsset asset;
        std::string error;
        EXPECT_FALSE(ImportTexture(path, settings, asset, error));
        EXPECT_EQ(0u, error.find(path + ": ")) << error;
        EXPECT_NE(std::string::npos, error.find(c.says)) << error;
        EXPECT_TRUE(asset.objects.empty());
    }
    ImportedAsset asset;
    std::string error;
    EXPECT_FALSE(ImportTexture(Path("missing.png"), AssetImportSettings(), asset, error));
    EXPECT_EQ(0u, error.find(Path("missing.png") + ": cannot open the file")) << error;
    EXPECT_EQ(before, Object::GetLoadedObjectCount());
}

// What the builder writes is what the player reads: format, size, every level's pixels.
TEST_F(TextureImportTest, AnImportedTextureReadsBackFromItsStoredFormAsImported)
{
    const std::string path = WriteFile("stored.tga", imagefiles::WriteTga(imagefiles::TestPattern(64, 32, true)));
    for (ImportedTextureStorage storage : { ImportedTextureStorage::kUncompressed, ImportedTextureStorage::kDXT })
    {
        Texture2D* imported = Import(path, storage);
        ASSERT_NE(nullptr, imported);
        m_Assets.emplace_back();
        Texture2D* read = MakeImportedTextureForTest();
        m_Assets.back().objects.push_back(read);
        ASSERT_TRUE(ReadObjectStream(*read, WriteObjectStream(*imported)));
        EXPECT_EQ(imported->GetTextureFormat(), read->GetTextureFormat());
        EXPECT_EQ(64, read->GetDataWidth());
        EXPECT_EQ(32, read->GetDataHeight());
        ASSERT_EQ(7, read->CountMipmaps());
        EXPECT_STREQ("stored", read->GetName());
        for (int level = 0; level < 7; ++level)
        {
            const std::vector<ColorRGBA32> expected = Level(*imported, level), got = Level(*read, level);
            EXPECT_TRUE(expected.size() == got.size()
                && std::equal(expected.begin(), expected.end(), got.begin(),
                    [](const ColorRGBA32& a, const ColorRGBA32& b) { return ImportedChannelDifference(a, b) == 0; }))
                << "level " << level;
        }
    }
}
