#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The pass context belongs to the shader layer; the helpers only hand it on.
alignas(16) unsigned char s_ContextBytes[64];
ShaderPassContext& Context()
{
    return *reinterpret_cast<ShaderPassContext*>(s_ContextBytes);
}

class FakeClearShader : public ScreenClearShader
{
public:
    int GetPassCount() const override { return passCount; }
    const ChannelAssigns* ApplyPass(int pass, ShaderPassContext& context) override
    {
        (void)context;
        appliedPasses.push_back(pass);
        return nullptr;
    }
    int passCount = 8;
    std::vector<int> appliedPasses;
};

FakeClearShader* s_ClearShader = nullptr;
ScreenClearShader* ProvideClearShader()
{
    return s_ClearShader;
}

class GraphicsHelperTest : public GfxDeviceTest
{
protected:
    void SetUp() override
    {
        GfxDeviceTest::SetUp();
        s_ClearShader = &m_Shader;
        SetScreenClearShaderProvider(ProvideClearShader);
    }
    void TearDown() override
    {
        SetScreenClearShaderProvider(nullptr);
        s_ClearShader = nullptr;
        GfxDeviceTest::TearDown();
    }
    FakeClearShader m_Shader;
};
} // namespace

TEST_F(GraphicsHelperTest, ClearByDrawingQuadUsesThePassOfTheLowThreeFlags)
{
    Matrix4x4f projection(Matrix4x4f::kIdentity);
    projection.SetPosition(Vector3f(6, 0, 0));
    Device().SetProjectionMatrix(projection);
    Device().SetWireframe(true);
    const unsigned flags[] = { 5, 13, 7, 0 };
    for (unsigned flag : flags)
        GraphicsHelper::ClearByDrawingQuad(flag, ColorRGBAf(1, 0, 0, 1), 1.0f, 0, Context());
    EXPECT_EQ((std::vector<int> { 5, 5, 7, 0 }), m_Shader.appliedPasses);
    ASSERT_EQ(4u, Device().GetDraws().size());
    EXPECT_EQ(4u, Device().GetDraws()[0].ranges[0].vertexCount);
    // The quad is drawn without wireframe, and the caller's state comes back.
    const std::vector<std::string>& calls = Device().GetCalls();
    EXPECT_EQ(4, std::count(calls.begin(), calls.end(), "SetWireframe(0)"));
    EXPECT_TRUE(Device().GetWireframe());
    EXPECT_EQ(6.0f, Device().GetProjectionMatrix()[12]);
}

TEST_F(GraphicsHelperTest, ClearByDrawingQuadNeedsAClearShaderOfEightPasses)
{
    m_Shader.passCount = 7;
    GraphicsHelper::ClearByDrawingQuad(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0, Context());
    s_ClearShader = nullptr;
    GraphicsHelper::ClearByDrawingQuad(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0, Context());
    EXPECT_TRUE(m_Shader.appliedPasses.empty());
    EXPECT_TRUE(Device().GetDraws().empty());
}

TEST_F(GraphicsHelperTest, SetRenderTargetsMovesTheSurfacesPendingActions)
{
    RenderSurfaceBase color0 = {}, color1 = {}, depth = {};
    color0.loadAction = 1;
    color0.storeAction = 2;
    color1.loadAction = 2;
    color1.storeAction = 1;
    depth.loadAction = 1;
    depth.storeAction = 3;
    RenderSurfaceHandle colors[] = { RenderSurfaceHandle(&color0), RenderSurfaceHandle(&color1) };

    GfxRenderTargetSetup built;
    MoveSurfacesIntoRenderTargetSetup(built, 2, colors, RenderSurfaceHandle(&depth));
    EXPECT_EQ(1, built.colorLoadAction[0]);
    EXPECT_EQ(2, built.colorStoreAction[0]);
    EXPECT_EQ(2, built.colorLoadAction[1]);
    EXPECT_EQ(1, built.colorStoreAction[1]);
    EXPECT_EQ(1, built.depthLoadAction);
    EXPECT_EQ(3, built.depthStoreAction);
    EXPECT_EQ(0, color0.loadAction + color0.storeAction + color1.loadAction + color1.storeAction);
    EXPECT_EQ(0, depth.loadAction + depth.storeAction);

    GraphicsHelper::SetRenderTargets(Device(), 2, colors, RenderSurfaceHandle(&depth), 3, kCubeFaceUnknown, 0);
    EXPECT_EQ(1, Device().CountCalls("SetRenderTargets"));
    EXPECT_EQ(3, Device().GetActiveRenderTargetCount() + 1);
    EXPECT_EQ(&color1, Device().GetActiveRenderColorSurface(1).object);
}
