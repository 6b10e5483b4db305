#include "Runtime/GfxDevice/opengles/SparseTextureGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Textures/SparseTexture.h"
#include "Tests/Runtime/GfxDevice/opengles/GLESDeviceTestFixture.h"

#include <vector>

// Sparse textures on the recording GL, where the driver's tile size and sparse level count are
// scripted, and on the system's driver where it offers them.
namespace
{
TEST_F(FakeGLTest, ASparseTextureIsMadeOnlyInWholeTilesAndItsTailIsCommittedOnce)
{
    struct Case
    {
        int width;
        int height;
        int sparseLevels;
        bool created;
        std::vector<int64_t> tailCommit;
    };
    const Case cases[] = {
        { 256, 256, 2, true, { 2, 0, 0, 0, 64, 64, 1, 1 } },
        { 256, 128, 9, true, {} },
        { 512, 64, 8, true, { 8, 0, 0, 0, 2, 1, 1, 1 } },
        { 200, 256, 2, false, {} },
    };
    fake.extensions = "GL_EXT_sparse_texture";
    fake.internalFormatValues[GL_VIRTUAL_PAGE_SIZE_X_EXT] = 128;
    fake.internalFormatValues[GL_VIRTUAL_PAGE_SIZE_Y_EXT] = 64;
    InitAt(kGfxLevelES3);
    ASSERT_EQ(1, Caps().hasSparseTextures);
    const gl::TexFormat format = api.translate->GetFormat(kTexFormatRGBA32, kTexColorSpaceLinear);
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.width);
        fake.ClearCalls();
        console.Clear();
        fake.textureParameters[GL_NUM_SPARSE_LEVELS_EXT] = row.sparseLevels;
        int tileWidth = 0, tileHeight = 0, sparseLevels = -1;
        EXPECT_EQ(row.created,
            api.CreateSparseTexture(
                0, kTexDim2D, format, 9, row.width, row.height, 1, tileWidth, tileHeight, sparseLevels));
        EXPECT_EQ(128, tileWidth);
        EXPECT_EQ(64, tileHeight);
        const std::vector<FakeGL::Call> commits = fake.CallsOf("glTexPageCommitment");
        if (!row.created)
        {
            EXPECT_EQ(0, fake.Count("glTexStorage2D"));
            EXPECT_TRUE(console.Contains("Sparse textures on OpenGL must be multiple of tile size. Tile size for this "
                                         "format is 128x64; trying to create texture of size 200x256"))
                << console.Get();
            continue;
        }
        EXPECT_EQ(row.sparseLevels, sparseLevels);
        const std::vector<FakeGL::Call> storage = fake.CallsOf("glTexStorage2D");
        ASSERT_EQ(1u, storage.size());
        EXPECT_EQ(9, storage[0].args[1]);
        const std::vector<FakeGL::Call> parameters = fake.CallsOf("glTexParameteri");
        ASSERT_EQ(1u, parameters.size());
        EXPECT_EQ((std::vector<int64_t> { GL_TEXTURE_2D, GL_TEXTURE_SPARSE_EXT, 1 }), parameters[0].args);
        if (row.tailCommit.empty())
            EXPECT_TRUE(commits.empty());
        else
        {
            ASSERT_EQ(1u, commits.size());
            EXPECT_EQ(row.tailCommit, std::vector<int64_t>(commits[0].args.begin() + 1, commits[0].args.end()));
        }
    }
}

// The device at OpenGL ES 3.0 with 16x16 tiles and three sparse levels.
class SparseTextureGLESTest : public FakeGLESDeviceTest
{
protected:
    void SetUp() override
    {
        FakeGLESDeviceTest::SetUp();
        fake.extensions = "GL_EXT_sparse_texture";
        fake.internalFormatValues[GL_VIRTUAL_PAGE_SIZE_X_EXT] = 16;
        fake.internalFormatValues[GL_VIRTUAL_PAGE_SIZE_Y_EXT] = 16;
        fake.textureParameters[GL_NUM_SPARSE_LEVELS_EXT] = 3;
        device = VELTO_NEW(GfxDeviceGLES, kMemGfxDevice)();
        ASSERT_TRUE(device->Init(kGfxLevelES3));
        SetGfxDevice(device);
        SetRealGfxDevice(device);
        texture = device->CreateTextureID();
        fake.ClearCalls();
    }

    // The committed pages and the uploaded rectangles of one tile upload.
    void Upload(int tileX, int tileY, int level, const uint8_t* data)
    {
        fake.ClearCalls();
        device->UploadSparseTextureTile(texture, tileX, tileY, level, data, 0, 0);
        commits = fake.CallsOf("glTexPageCommitment");
        uploads = fake.CallsOf("glTexSubImage2D");
    }

    SparseTextureInfo Create(int width)
    {
        return device->CreateSparseTexture(texture, width, 96, kTexFormatRGBA32, 7, kTexColorSpaceLinear);
    }
    void ExpectNoTileWork() const
    {
        EXPECT_TRUE(commits.empty());
        EXPECT_TRUE(uploads.empty());
    }

    TextureID texture = 0;
    std::vector<FakeGL::Call> commits;
    std::vector<FakeGL::Call> uploads;
};

TEST_F(SparseTextureGLESTest, TilesOfSparseLevelsAreCommittedAndTheTailIsOnlyFilled)
{
    const SparseTextureInfo info = Create(96);
    EXPECT_EQ(16, info.tileWidth);
    EXPECT_EQ(16, info.tileHeight);
    ASSERT_TRUE(gles::HasSparseTextureGLES(texture));
    const std::vector<uint8_t> pixels(16 * 16 * 4, 0x7F);

    Upload(2, 1, 1, pixels.data());
    ASSERT_EQ(1u, commits.size());
    EXPECT_EQ((std::vector<int64_t> { 1, 32, 16, 0, 16, 16, 1, 1 }),
        std::vector<int64_t>(commits[0].args.begin() + 1, commits[0].args.end()));
    ASSERT_EQ(1u, uploads.size());
    EXPECT_EQ((std::vector<int64_t> { 1, 32, 16, 16, 16 }),
        std::vector<int64_t>(uploads[0].args.begin() + 1, uploads[0].args.begin() + 6));

    // Level 3 of 96 texels is 12 wide and lies in the always resident tail.
    Upload(0, 0, 3, pixels.data());
    EXPECT_TRUE(commits.empty());
    ASSERT_EQ(1u, uploads.size());
    EXPECT_EQ((std::vector<int64_t> { 3, 0, 0, 12, 12 }),
        std::vector<int64_t>(uploads[0].args.begin() + 1, uploads[0].args.begin() + 6));

    // No data gives the tile's pages back.
    Upload(2, 1, 1, nullptr);
    ASSERT_EQ(1u, commits.size());
    EXPECT_EQ(0, commits[0].args.back());
    EXPECT_TRUE(uploads.empty());

    device->DeleteTexture(texture);
    EXPECT_FALSE(gles::HasSparseTextureGLES(texture));
    Upload(2, 1, 1, pixels.data());
    ExpectNoTileWork();
}

TEST_F(SparseTextureGLESTest, ASparseTextureObjectTakesTheDriversTilesAndCommitsThePagesOfItsUploads)
{
    Texture::InitializeClass();
    SparseTexture* sparse = VELTO_NEW(SparseTexture, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(sparse);
    sparse->Reset();
    ASSERT_EQ(1, GetGraphicsCaps().hasSparseTextures);
    ASSERT_TRUE(sparse->InitTexture(96, 96, kTexFormatRGBA32, -1, true));
    EXPECT_EQ(16, sparse->GetTileWidth());
    EXPECT_EQ(16, sparse->GetTileHeight());
    EXPECT_EQ(7, sparse->CountMipmaps());
    EXPECT_TRUE(gles::HasSparseTextureGLES(sparse->GetTextureID()));
    const std::vector<uint8_t> pixels(16 * 16 * 4, 0x7F);
    fake.ClearCalls();
    EXPECT_TRUE(sparse->UploadTile(2, 1, 1, pixels.data(), static_cast<unsigned>(pixels.size())));
    EXPECT_EQ(1, fake.Count("glTexPageCommitment"));
    EXPECT_EQ(1, fake.Count("glTexSubImage2D"));
    fake.ClearCalls();
    // Tile 6 is past the six tiles of 96 texels: refused before the driver is asked.
    EXPECT_FALSE(sparse->UploadTile(6, 0, 0, pixels.data(), static_cast<unsigned>(pixels.size())));
    EXPECT_EQ(0, fake.Count("glTexPageCommitment"));
    sparse->UnloadFromGfxDevice(false);
    EXPECT_FALSE(gles::HasSparseTextureGLES(sparse->GetTextureID()));
    DestroySingleObject(sparse);
    Texture::CleanupClass();
}

TEST_F(SparseTextureGLESTest, ARefusedSizeGetsNoEntryAndItsTilesDoNothing)
{
    const SparseTextureInfo info = Create(100);
    EXPECT_EQ(1, info.tileWidth);
    EXPECT_EQ(1, info.tileHeight);
    EXPECT_FALSE(gles::HasSparseTextureGLES(texture));
    const uint8_t pixel[4] = {};
    Upload(0, 0, 0, pixel);
    ExpectNoTileWork();
    device->DeleteTexture(texture);
}

TEST_F(FakeGLESDeviceTest, WithoutSparseSupportNoTextureIsMadeSparse)
{
    fake.extensions = "GL_EXT_sparse_texture";
    StartDevice();
    ASSERT_EQ(0, GetGraphicsCaps().hasSparseTextures) << "OpenGL ES 2.0 cannot ask for the tile size";
    const TextureID texture = device->CreateTextureID();
    const SparseTextureInfo info
        = device->CreateSparseTexture(texture, 64, 64, kTexFormatRGBA32, 1, kTexColorSpaceLinear);
    EXPECT_EQ(1, info.tileWidth);
    EXPECT_EQ(0, fake.Count("glTexPageCommitment"));
    EXPECT_FALSE(gles::HasSparseTextureGLES(texture));
}
TEST_F(GLESDeviceTest, ASparseTextureOnTheDriverTakesATileAndGivesItBack)
{
    device = VELTO_NEW(GfxDeviceGLES, kMemGfxDevice)();
    ASSERT_TRUE(device->Init(kGfxLevelES3));
    SetGfxDevice(device);
    SetRealGfxDevice(device);
    if (GetGraphicsCaps().hasSparseTextures == 0)
        GTEST_SKIP() << "the driver has no sparse textures on OpenGL ES";
    const TextureID texture = device->CreateTextureID();
    const SparseTextureInfo tile
        = device->CreateSparseTexture(texture, 1024, 1024, kTexFormatRGBA32, 1, kTexColorSpaceLinear);
    ASSERT_GT(tile.tileWidth, 1);
    const std::vector<uint8_t> pixels(static_cast<size_t>(tile.tileWidth) * tile.tileHeight * 4, 0x40);
    device->UploadSparseTextureTile(texture, 1, 1, 0, pixels.data(), 0, 0);
    device->UploadSparseTextureTile(texture, 1, 1, 0, nullptr, 0, 0);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), device->GetApi().glGetError());
    device->DeleteTexture(texture);
}
} // namespace
