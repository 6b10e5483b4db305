#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/SparseTexture.h"
#include "Runtime/Textures/Texture3D.h"
#include "Tests/Runtime/GfxDevice/opengles/GLESDeviceTestFixture.h"

#include <cstring>
#include <vector>

namespace
{
template<class TextureType>
TextureType* MakeTextureObject()
{
    TextureType* texture = VELTO_NEW(TextureType, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(texture);
    texture->Reset();
    return texture;
}

// Cube, volume and sparse textures on the driver.
class TextureKindsGLESTest : public GLESDeviceTest
{
protected:
    void TearDown() override
    {
        for (Texture* texture : m_Textures)
            DestroySingleObject(texture);
        Texture::CleanupClass();
        GLESDeviceTest::TearDown();
    }
    template<class TextureType>
    TextureType& Make()
    {
        TextureType* texture = MakeTextureObject<TextureType>();
        m_Textures.push_back(texture);
        return *texture;
    }

    std::vector<Texture*> m_Textures;
};

} // namespace

TEST_F(TextureKindsGLESTest, CubeAndVolumeTexturesUploadOnTheDriverAndSparseOnesAreRefused)
{
    ASSERT_TRUE(StartDeviceAt(kGfxLevelES3));
    Texture::InitializeClass();
    Cubemap& cube = Make<Cubemap>();
    ASSERT_TRUE(cube.InitTexture(8, 8, kTexFormatRGBA32, Texture2D::kMipmapMask));
    memset(cube.GetWritableImageData(0), 0x80, cube.GetSharedTextureData()->GetImageSize() * 6);
    cube.UploadTexture(false);
    EXPECT_TRUE(cube.IsUploaded());
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), device->GetApi().glGetError());

    if (GetGraphicsCaps().has3DTexture)
    {
        Texture3D& volume = Make<Texture3D>();
        ASSERT_TRUE(volume.InitTexture(4, 4, 4, kTexFormatRGBA32, true));
        volume.UploadTexture(false);
        EXPECT_TRUE(volume.IsUploaded());
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), device->GetApi().glGetError());
    }

    if (GetGraphicsCaps().hasSparseTextures != 0)
        GTEST_SKIP() << "the driver has sparse textures";
    SparseTexture& sparse = Make<SparseTexture>();
    console.Clear();
    EXPECT_FALSE(sparse.InitTexture(256, 256, kTexFormatRGBA32, -1, true));
    EXPECT_TRUE(console.Contains("Sparse textures are not supported"));
}
