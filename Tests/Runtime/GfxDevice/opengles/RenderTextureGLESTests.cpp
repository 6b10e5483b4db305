#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Runtime/GfxDevice/opengles/GLESDeviceTestFixture.h"

#include <vector>

namespace
{
// Render textures made active on the driver: what is cleared into them is what reads back.
class RenderTextureGLESTest : public GLESDeviceTest
{
protected:
    void TearDown() override
    {
        if (m_Texture != nullptr)
            DestroySingleObject(m_Texture);
        Texture::CleanupClass();
        GLESDeviceTest::TearDown();
    }

    std::vector<uint8_t> ReadPixel(int x, int y)
    {
        std::vector<uint8_t> pixel(4, 0);
        EXPECT_TRUE(device->CaptureScreenshot(x, y, 1, 1, pixel.data()));
        return pixel;
    }

    RenderTexture* m_Texture = nullptr;
};
} // namespace

TEST_F(RenderTextureGLESTest, AnActiveTargetReadsBackItsClearColourAndTheBackBufferReturns)
{
    ASSERT_TRUE(StartDeviceAt(kGfxLevelES3));
    device->BeginFrame();
    Texture::InitializeClass();
    m_Texture = VELTO_NEW(RenderTexture, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(m_Texture);
    m_Texture->AwakeFromLoad(kDefaultAwakeFromLoad);
    m_Texture->SetWidth(64);
    m_Texture->SetHeight(64);

    ASSERT_TRUE(RenderTexture::SetActive(m_Texture, 0, kCubeFaceUnknown, 0));
    ASSERT_TRUE(m_Texture->IsCreated());
    EXPECT_EQ(m_Texture, RenderTexture::GetActive(0));
    device->Clear(1, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    EXPECT_EQ((std::vector<uint8_t> { 0, 255, 0, 255 }), ReadPixel(10, 10));

    ASSERT_TRUE(RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0));
    EXPECT_EQ(nullptr, RenderTexture::GetActive(0));
    ASSERT_TRUE(device->GetActiveRenderColorSurface(0).IsValid());
    EXPECT_TRUE(device->GetActiveRenderColorSurface(0).object->backBuffer);
    device->Clear(1, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    EXPECT_EQ((std::vector<uint8_t> { 255, 0, 0, 255 }), ReadPixel(1, 1));

    // The texture kept what was cleared into it.
    ASSERT_TRUE(RenderTexture::SetActive(m_Texture, 0, kCubeFaceUnknown, 0));
    EXPECT_EQ((std::vector<uint8_t> { 0, 255, 0, 255 }), ReadPixel(10, 10));
    ASSERT_TRUE(RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0));
}
