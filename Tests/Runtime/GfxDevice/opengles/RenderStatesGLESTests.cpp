#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/opengles/RenderStatesGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/GLESTestFixtures.h"

namespace
{
class RenderStatesFakeTest : public FakeGLTest
{
protected:
    void Ready()
    {
        InitAt(kGfxLevelES3);
        gles::InvalidatePipelineStates(states);
    }
    RenderStatesGLES states;
};

TEST_F(RenderStatesFakeTest, EqualDescriptionsAreOneStateAndInvalidationsDoNotGrowTheSets)
{
    Ready();
    GfxBlendState first;
    first.srcBlend = 5;
    first.dstBlend = 10;
    GfxBlendState second;
    second.dstBlend = 10;
    second.srcBlend = 5;
    EXPECT_EQ(gles::CreateBlendState(states, first), gles::CreateBlendState(states, second));
    GfxStencilState stencil;
    stencil.stencilEnable = 1;
    EXPECT_EQ(gles::CreateStencilState(states, stencil), gles::CreateStencilState(states, GfxStencilState(stencil)));

    const size_t sizes[] = { states.depthStates.size(), states.blendStates.size(), states.stencilStates.size(),
        states.rasterStates.size() };
    for (int repeat = 0; repeat < 3; ++repeat)
        gles::InvalidatePipelineStates(states);
    EXPECT_EQ(sizes[0], states.depthStates.size());
    EXPECT_EQ(sizes[1], states.blendStates.size());
    EXPECT_EQ(sizes[2], states.stencilStates.size());
    EXPECT_EQ(sizes[3], states.rasterStates.size());
}

TEST_F(RenderStatesFakeTest, DepthBiasIsTheTruncatedSum)
{
    Ready();
    GfxRasterState desc;
    desc.depthBias = 1;
    const DeviceRasterStateGLES* base = gles::CreateRasterState(states, desc);
    EXPECT_EQ(1, gles::AddDepthBias(states, base, 0.6f, 0)->sourceState.depthBias);
    EXPECT_EQ(0, gles::AddDepthBias(states, base, -1.5f, 0)->sourceState.depthBias);
    EXPECT_FLOAT_EQ(2.5f, gles::AddDepthBias(states, base, 0, 2.5f)->sourceState.slopeScaledDepthBias);
}

TEST_F(RenderStatesFakeTest, AForcedCullModeTakesEffectAtOnceAndARepeatTouchesNoGL)
{
    Ready();
    GfxRasterState desc;
    gles::SetRasterState(states, api, gles::CreateRasterState(states, desc));
    fake.ClearCalls();
    gles::SetForceCullMode(states, api, kCullFront);
    EXPECT_EQ(1, fake.Count("glCullFace"));
    EXPECT_EQ(kCullFront, states.rasterState->sourceState.cullMode);
    fake.ClearCalls();
    gles::SetForceCullMode(states, api, kCullFront);
    EXPECT_EQ(0, fake.TotalCalls());
    gles::SetRasterState(states, api, gles::CreateRasterState(states, desc));
    EXPECT_EQ(0, fake.TotalCalls()) << "the forced state is already current";
}

TEST_F(RenderStatesFakeTest, DepthStatesChangeOnlyTheFieldsThatDiffer)
{
    Ready();
    GfxDepthState less;
    less.depthFunc = 2;
    less.depthWrite = true;
    gles::SetDepthState(states, api, gles::CreateDepthState(states, less));
    EXPECT_EQ(1, fake.Count("glEnable"));
    EXPECT_EQ(1, fake.Count("glDepthFunc"));
    EXPECT_EQ(1, fake.Count("glDepthMask"));
    fake.ClearCalls();
    GfxDepthState off;
    off.depthFunc = 0;
    off.depthWrite = false;
    gles::SetDepthState(states, api, gles::CreateDepthState(states, off));
    EXPECT_EQ(1, fake.Count("glDisable"));
    EXPECT_EQ(0, fake.Count("glDepthFunc"));
    EXPECT_EQ(1, fake.Count("glDepthMask")) << "the mask follows even with the test off";
}

TEST_F(RenderStatesFakeTest, BlendStatesAndTheirOverrides)
{
    Ready();
    GfxBlendState masked;
    masked.renderTargetWriteMask = 0;
    masked.srcBlend = 5;
    masked.dstBlend = 10;
    gles::SetBlendState(states, api, gles::CreateBlendState(states, masked));
    EXPECT_EQ(states.defaultBlendState, states.blendState) << "a zero write mask sets the default state";

    GfxBlendState alpha;
    alpha.srcBlend = 5;
    alpha.dstBlend = 10;
    fake.ClearCalls();
    gles::SetBlendState(states, api, gles::CreateBlendState(states, alpha));
    EXPECT_EQ(1, fake.Count("glBlendFuncSeparate"));
    EXPECT_EQ(1, fake.Count("glBlendEquationSeparate"));
    EXPECT_TRUE(api.IsEnabled(gl::kBlend));

    GetGraphicsCaps().hasBlendMinMax = false;
    GfxBlendState minimum = alpha;
    minimum.blendOp = 3;
    fake.ClearCalls();
    gles::SetBlendState(states, api, gles::CreateBlendState(states, minimum));
    EXPECT_EQ(0, fake.Count("glBlendEquationSeparate")) << "min/max without support keeps the equation";
}

TEST_F(RenderStatesFakeTest, ClearingEnablesEveryWriteItNeeds)
{
    Ready();
    gles::ClearCurrentFramebuffer(states, api, true, true, true, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    EXPECT_EQ(15u, states.blendState->sourceState.renderTargetWriteMask);
    EXPECT_TRUE(states.depthState->sourceState.depthWrite);
    EXPECT_EQ(255, states.stencilState->sourceState.writeMask);
    const std::vector<FakeGL::Call> clears = fake.CallsOf("glClear");
    ASSERT_EQ(1u, clears.size());
    EXPECT_EQ(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, clears[0].args[0]);
}
} // namespace
