#include "Runtime/Textures/Cubemap.h"

#include "Runtime/GfxDevice/AsyncUploadManager.h"
#include "Runtime/GfxDevice/ImageSize.h"
#include "Runtime/GfxDevice/SharedTextureData.h"
#include "Runtime/Textures/TextureUploadHooks.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Serialization/ObjectStreamBytes.h"
#include "Tests/Runtime/Textures/TextureKindTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class CubemapTest : public TextureKindTest
{
protected:
    // "UploadTextureCube(id, bytes, face bytes, size, format, mips, flags, colour space)".
    static std::string CubeUpload(TextureID id, int faceBytes, int size, int format, int mips, unsigned flags)
    {
        char text[160];
        snprintf(text, sizeof text, "UploadTextureCube(%u, %d, %d, %d, %d, %d, %u, 0)", id, faceBytes * 6, faceBytes,
            size, format, mips, flags);
        return text;
    }

    // The stored bytes of a Texture2D followed by a list of instance ids as the cube's source
    // textures: what a cube's file holds.
    static dynamic_array<uint8_t> StoredCube(Texture2D& faces, const std::vector<int32_t>& sources)
    {
        dynamic_array<uint8_t> bytes = WriteObjectStream(faces);
        auto append = [&](const void* data, size_t size)
        {
            const uint8_t* from = static_cast<const uint8_t*>(data);
            bytes.insert(bytes.end(), from, from + size);
        };
        const int32_t count = static_cast<int32_t>(sources.size());
        append(&count, 4);
        for (int32_t source : sources)
        {
            const int64_t pathID = 0;
            append(&source, 4);
            append(&pathID, 8);
        }
        return bytes;
    }
};
} // namespace

TEST_F(CubemapTest, FacesMustBeSquarePowersOfTwoAndThereAreAlwaysSix)
{
    struct Case
    {
        int width, height;
        const char* error;
    };
    const Case cases[] = {
        { 64, 32, "Cubemap faces must be square" },
        { 48, 48, "Texture has non-power of two size" },
        { 32, 48, "Texture has non-power of two size" },
        { 16, 16, kNothingLogged },
    };
    for (const Case& c : cases)
    {
        Cubemap& cube = Make<Cubemap>();
        ConsoleCapture console;
        EXPECT_EQ(c.error == kNothingLogged, cube.InitTexture(c.width, c.height, kTexFormatRGBA32, 0, 1))
            << c.width << " x " << c.height;
        EXPECT_TRUE(console.Logged(c.error));
        if (c.error == kNothingLogged)
            EXPECT_EQ(6, cube.GetImageCount());
        else
            EXPECT_EQ(nullptr, cube.GetSharedTextureData());
    }
}

TEST_F(CubemapTest, UploadsSixFacesAsOneCubeClampedAndDropsAnUnreadableBlock)
{
    Cubemap& cube = Make<Cubemap>();
    ASSERT_TRUE(cube.InitTexture(8, 8, kTexFormatRGBA32, Texture2D::kMipmapMask));
    cube.GetSettings().m_WrapMode = kTexWrapRepeat;
    const int faceBytes = static_cast<int>(CalculateImageMipMapSize(8, 8, kTexFormatRGBA32));
    ASSERT_EQ(faceBytes, cube.GetSharedTextureData()->GetImageSize());
    cube.UploadTexture(false);
    cube.UploadTexture(false);
    const std::vector<std::string> uploads = Calls("UploadTextureCube(");
    ASSERT_EQ(2u, uploads.size());
    EXPECT_EQ(CubeUpload(cube.GetTextureID(), faceBytes, 8, kTexFormatRGBA32, 4, 3), uploads[0]);
    EXPECT_EQ(CubeUpload(cube.GetTextureID(), faceBytes, 8, kTexFormatRGBA32, 4, 1), uploads[1]);
    EXPECT_EQ(kTexWrapClamp, cube.GetSettings().m_WrapMode);
    EXPECT_EQ(&cube, Texture::TextureIDMapFind(cube.GetTextureID()));
    EXPECT_NE(nullptr, cube.GetSharedTextureData());

    cube.SetIsReadable(false);
    cube.UploadTexture(true);
    EXPECT_EQ(CubeUpload(cube.GetTextureID(), faceBytes, 8, kTexFormatRGBA32, 4, 3), Calls("UploadTextureCube(")[2]);
    EXPECT_EQ(nullptr, cube.GetSharedTextureData());
}

TEST_F(CubemapTest, AStoredCubeOfOneImageLogsTheConsistencyMessageAndUploadsNothing)
{
    Texture2D& single = Make<Texture2D>();
    ASSERT_TRUE(single.InitTexture(4, 4, kTexFormatRGBA32, 0));
    Cubemap& cube = Make<Cubemap>();
    ASSERT_TRUE(ReadObjectStream(cube, StoredCube(single, { 0, 0, 0, 0, 0, 0 })));
    ASSERT_EQ(1, cube.GetImageCount());
    Device().ClearCalls();
    ConsoleCapture console;
    cube.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(console.Contains("GetGLWidth() != GetGLHeight() || GetImageCount() != 6"));
    EXPECT_TRUE(Calls("UploadTextureCube(").empty());
    EXPECT_FALSE(cube.IsUploaded());
}

TEST_F(CubemapTest, SourceTexturesAreStoredWithTheFacesAndReadAtTheirStoredCount)
{
    Cubemap& cube = Make<Cubemap>();
    ASSERT_TRUE(cube.InitTexture(4, 4, kTexFormatRGBA32, 0));
    Texture2D& face = Make<Texture2D>();
    cube.SetSourceTexture(kCubeFaceNY, PPtr<Texture2D>(&face));
    memset(cube.GetWritableImageData(5), 0x5A, 64);
    Cubemap& copy = Make<Cubemap>();
    ASSERT_TRUE(ReadObjectStream(copy, WriteObjectStream(cube)));
    ASSERT_EQ(6u, copy.GetSourceTextureCount());
    EXPECT_EQ(&face, copy.GetSourceTexture(kCubeFaceNY).Resolve());
    EXPECT_EQ(nullptr, copy.GetSourceTexture(kCubeFacePX).Resolve());
    ASSERT_EQ(6, copy.GetImageCount());
    EXPECT_EQ(0x5A, copy.GetSharedTextureData()->GetData()[5 * 64 + 63]);

    Texture2D& faces = Make<Texture2D>();
    ASSERT_TRUE(faces.InitTexture(4, 4, kTexFormatRGBA32, 0, 6));
    Cubemap& three = Make<Cubemap>();
    ASSERT_TRUE(ReadObjectStream(three, StoredCube(faces, { 0, face.GetInstanceID(), 0 })));
    ASSERT_EQ(3u, three.GetSourceTextureCount());
    EXPECT_EQ(&face, three.GetSourceTexture(kCubeFaceNX).Resolve());
}

TEST_F(CubemapTest, MipmapsAreRebuiltPerFaceButNeverForCompressedCubes)
{
    Cubemap& cube = Make<Cubemap>();
    ASSERT_TRUE(cube.InitTexture(2, 2, kTexFormatAlpha8, Texture2D::kMipmapMask));
    for (int face = 0; face < 6; ++face)
        memset(cube.GetWritableImageData(face), face * 40, 4);
    cube.RebuildMipMap();
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(face * 40, cube.GetSharedTextureData()->GetData()[face * 5 + 4]) << face;

    Cubemap& compressed = Make<Cubemap>();
    ASSERT_TRUE(compressed.InitTexture(8, 8, kTexFormatDXT5, Texture2D::kMipmapMask));
    memset(compressed.GetWritableImageData(0), 0x11, compressed.GetSharedTextureData()->GetImageSize() * 6);
    ConsoleCapture console;
    compressed.RebuildMipMap();
    EXPECT_TRUE(console.Contains("Rebuilding mipmaps of compressed textures is not supported"));
    EXPECT_EQ(
        0x11, compressed.GetSharedTextureData()->GetData()[compressed.GetSharedTextureData()->GetImageSize() - 1]);
}

TEST_F(CubemapTest, ACubeOfSixFacesWithoutPixelsRebuildsNoMipmaps)
{
    // A stored 4 x 4 RGBA32 cube of three levels and six faces whose file holds no pixel (a
    // damaged file): the description stays, the buffer is empty.
    Texture2D& faces = Make<Texture2D>();
    ASSERT_TRUE(faces.InitTexture(4, 4, kTexFormatRGBA32, Texture2D::kMipmapMask, 6));
    dynamic_array<uint8_t> bytes = StoredCube(faces, { 0, 0, 0, 0, 0, 0 });
    const size_t kInlineBytesOffset = 60;
    const int32_t imagesBytes = 6 * 84;
    ASSERT_EQ(0, std::memcmp(bytes.data() + kInlineBytesOffset, &imagesBytes, 4));
    const int32_t none = 0;
    std::memcpy(bytes.data() + kInlineBytesOffset, &none, 4);
    bytes.erase(bytes.begin() + kInlineBytesOffset + 4, bytes.begin() + kInlineBytesOffset + 4 + imagesBytes);
    Cubemap& cube = Make<Cubemap>();
    ASSERT_TRUE(ReadObjectStream(cube, bytes));
    ASSERT_NE(nullptr, cube.GetSharedTextureData());
    ASSERT_EQ(6, cube.GetImageCount());
    ASSERT_TRUE(cube.HasMipMap());
    ASSERT_EQ(0u, cube.GetSharedTextureData()->GetDataSize());
    // Scripts reach the rebuild through Apply.
    ConsoleCapture console;
    cube.RebuildMipMap();
    EXPECT_TRUE(console.Contains("Cubemap must have 6 faces"));
    EXPECT_EQ(0u, cube.GetSharedTextureData()->GetDataSize());
}

TEST_F(CubemapTest, StreamedCubesUploadThroughTheTextureLayersCubeHook)
{
    InstallTextureUploadHooks();
    AsyncUploadTextureHooks& hooks = GetAsyncUploadTextureHooks();
    ASSERT_NE(nullptr, hooks.uploadCube);
    uint8_t faces[6 * 16] = {};
    EXPECT_EQ(
        1, hooks.uploadCube(7, faces, sizeof faces, 16, 2, 2, 1, kTexFormatRGBA32, 3, kTexColorSpaceLinear, Device()));
    RemoveTextureUploadHooks();
    EXPECT_EQ(nullptr, hooks.uploadCube);
    EXPECT_EQ(std::vector<std::string> { "UploadTextureCube(7, 96, 16, 2, 4, 1, 3, 0)" }, Calls("UploadTextureCube("));
}

TEST_F(CubemapTest, SmoothingTheEdgesWorksOnEveryLevelAtThatLevelsSize)
{
    Cubemap& flat = Make<Cubemap>();
    ASSERT_TRUE(flat.InitTexture(2, 2, kTexFormatRGBA32, 0));
    Cubemap& cube = Make<Cubemap>();
    ASSERT_TRUE(cube.InitTexture(2, 2, kTexFormatRGBA32, Texture2D::kMipmapMask));
    const int imageSize = cube.GetSharedTextureData()->GetImageSize();
    for (Cubemap* each : { &flat, &cube })
        for (int face = 0; face < 6; ++face)
            memset(each->GetWritableImageData(face), face * 40, each->GetSharedTextureData()->GetImageSize());
    const std::vector<uint8_t> before(
        cube.GetSharedTextureData()->GetData(), cube.GetSharedTextureData()->GetData() + imageSize * 6);
    // Nothing to do without mipmaps or without a width.
    EXPECT_EQ(0, flat.FixupEdges(2));
    EXPECT_EQ(40, flat.GetSharedTextureData()->GetData()[flat.GetSharedTextureData()->GetImageSize()]);
    cube.FixupEdges(0);
    EXPECT_EQ(before,
        std::vector<uint8_t>(
            cube.GetSharedTextureData()->GetData(), cube.GetSharedTextureData()->GetData() + imageSize * 6));

    cube.FixupEdges(1);
    const uint8_t* data = cube.GetSharedTextureData()->GetData();
    // The 1 x 1 level of every face is the mean of the six; every 2 x 2 texel is a corner, the
    // mean of the three faces that meet there: (0, 0) of +Z is the corner of -X, +Y and +Z, (0, 1)
    // that of -X, -Y and +Z.
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(100, data[face * imageSize + 16]) << face;
    EXPECT_NEAR((40 + 80 + 160) / 3.0, data[4 * imageSize], 1.0);
    EXPECT_NEAR((40 + 120 + 160) / 3.0, data[4 * imageSize + 8], 1.0);
}

TEST_F(CubemapTest, SmoothingTheEdgesOfAStoredCubeOfOneImageTouchesOnlyThatImage)
{
    // A damaged cube whose block holds one mipmapped face: the other five are not there to read.
    Texture2D& single = Make<Texture2D>();
    ASSERT_TRUE(single.InitTexture(4, 4, kTexFormatRGBA32, Texture2D::kMipmapMask, 1));
    memset(single.GetWritableImageData(0), 60, single.GetSharedTextureData()->GetImageSize());
    Cubemap& cube = Make<Cubemap>();
    ASSERT_TRUE(ReadObjectStream(cube, StoredCube(single, { 0, 0, 0, 0, 0, 0 })));
    ASSERT_EQ(1, cube.GetImageCount());
    ASSERT_GT(cube.CountMipmaps(), 1);
    ConsoleCapture console;
    EXPECT_EQ(0, cube.FixupEdges(1));
    // Every level stops at the first missing face.
    EXPECT_EQ(cube.CountMipmaps(), console.Count("Can't draw into cubemap"));
}

TEST_F(CubemapTest, AStoredCubeThatIsNotSquareRebuildsItsMipmapsInsideItsFaces)
{
    Texture2D& faces = Make<Texture2D>();
    ASSERT_TRUE(faces.InitTexture(8, 2, kTexFormatAlpha8, Texture2D::kMipmapMask, 6));
    for (int face = 0; face < 6; ++face)
        memset(faces.GetWritableImageData(face), 10 * (face + 1), 16);
    Cubemap& cube = Make<Cubemap>();
    ASSERT_TRUE(ReadObjectStream(cube, StoredCube(faces, { 0, 0, 0, 0, 0, 0 })));
    cube.RebuildMipMap();
    // Level 1 of each 8 x 2 face is 4 x 1, right after its 16 texels, with the face's value.
    const int imageSize = cube.GetSharedTextureData()->GetImageSize();
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(10 * (face + 1), cube.GetSharedTextureData()->GetData()[face * imageSize + 16]) << face;
    ConsoleCapture console;
    cube.UploadTexture(false);
    EXPECT_TRUE(console.Contains("GetGLWidth() != GetGLHeight() || GetImageCount() != 6"));
}
