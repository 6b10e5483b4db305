#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Shaders/RavidoDev/Pass.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Tests/Runtime/Textures/RenderTextureTestFixture.h"

#include <gtest/gtest.h>

namespace
{
bool CameraRectForGrabTests(RectT<int>& rect)
{
    rect = RectT<int>(0, 0, 64, 32);
    return true;
}

struct GrabPassReleaser
{
    void operator()(RavidoDev::Pass* pass) const { pass->Release(); }
};
typedef std::unique_ptr<RavidoDev::Pass, GrabPassReleaser> GrabPassPtr;

GrabPassPtr NewGrabPass(const char* textureName)
{
    GrabPassPtr pass(VELTO_NEW(RavidoDev::Pass, kMemShader)(RavidoDev::Pass::kPassGrab));
    if (textureName != nullptr)
        pass->SetGrabTextureName(RavidoDev::FastPropertyName(textureName));
    return pass;
}
} // namespace

// Grab passes on a recording device while a 64 x 32 camera renders, with the process's texture
// pool; the frame's grabs are cleared and the pool stopped afterwards.
class GrabPassTest : public RenderTextureTest
{
protected:
    void SetUp() override
    {
        RenderTextureTest::SetUp();
        RenderBufferManager::InitRenderBufferManager();
        RenderTexture::SetCurrentCameraRectQuery(&CameraRectForGrabTests);
    }
    void TearDown() override
    {
        RavidoDev::ClearGrabPassFrameState();
        RenderBufferManager::CleanupRenderBufferManager();
        RenderTextureTest::TearDown();
    }

    ShaderPassContext m_Context;
};

TEST_F(GrabPassTest, PassesGrabbingUnderOneNameGrabOncePerCamera)
{
    GrabPassPtr first = NewGrabPass("_Behind");
    GrabPassPtr second = NewGrabPass("_Behind");
    EXPECT_EQ(nullptr, first->ApplyPass(0, nullptr, m_Context, nullptr, 0));
    second->ApplyPass(0, nullptr, m_Context, nullptr, 0);
    EXPECT_EQ(1, Device().CountCalls("GrabIntoRenderTexture"));
    const int behind = m_Context.properties.FindPropertyIndex(
        RavidoDev::FastPropertyName("_Behind"), ShaderPropertySheet::kPropTexture);
    EXPECT_NE(-1, behind);
    RavidoDev::ClearGrabPassFrameState();
    second->ApplyPass(0, nullptr, m_Context, nullptr, 0);
    EXPECT_EQ(2, Device().CountCalls("GrabIntoRenderTexture"));
}

TEST_F(GrabPassTest, AnUnnamedPassGrabsEveryTimeIntoTheGrabTexture)
{
    GrabPassPtr pass = NewGrabPass(nullptr);
    pass->ApplyPass(0, nullptr, m_Context, nullptr, 0);
    pass->ApplyPass(0, nullptr, m_Context, nullptr, 0);
    EXPECT_EQ(2, Device().CountCalls("GrabIntoRenderTexture"));
    EXPECT_NE(-1,
        m_Context.properties.FindPropertyIndex(
            RavidoDev::FastPropertyName("_GrabTexture"), ShaderPropertySheet::kPropTexture));
}

TEST_F(GrabPassTest, WithoutACameraNothingIsGrabbed)
{
    RenderTexture::SetCurrentCameraRectQuery(nullptr);
    GrabPassPtr pass = NewGrabPass(nullptr);
    pass->ApplyPass(0, nullptr, m_Context, nullptr, 0);
    EXPECT_EQ(0, Device().CountCalls("GrabIntoRenderTexture"));
}
