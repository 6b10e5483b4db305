#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/GLESTestFixtures.h"

#include <vector>

namespace
{
class DeviceStateGLESTest : public FakeGLTest
{
protected:
    void Start(GfxDeviceLevelGL level)
    {
        InitAt(level);
        state.api = &api;
        gles::Invalidate(context, state);
        fake.ClearCalls();
    }

    DeviceStateGLES state;
};

TEST_F(DeviceStateGLESTest, SameTextureOnAUnitBindsOnce)
{
    Start(kGfxLevelES3);
    ASSERT_TRUE(Caps().gles.hasSamplerObject);
    gles::SetTexture(state, 17, kTexDim2D, 3, kBuiltinSamplerBilinearClamp);
    gles::SetTexture(state, 17, kTexDim2D, 3, kBuiltinSamplerBilinearClamp);
    EXPECT_EQ(1, fake.Count("glBindTexture"));
    EXPECT_EQ(1, fake.Count("glBindSampler"));
    EXPECT_EQ(1, fake.Count("glGenSamplers"));
    EXPECT_EQ(4, state.textureUnitsInUse);
}

TEST_F(DeviceStateGLESTest, AHigherUnitRaisesTheUnitsInUse)
{
    Start(kGfxLevelES2);
    gles::SetTexture(state, 9, kTexDim2D, 5, kBuiltinSamplerNone);
    EXPECT_EQ(6, state.textureUnitsInUse);
    EXPECT_EQ(5, state.activeTextureUnit);
    // Without sampler objects nothing is bound and the record stays as it was.
    gles::SetTexture(state, 9, kTexDim2D, 5, kBuiltinSamplerPointRepeat);
    EXPECT_EQ(0, fake.Count("glBindSampler"));
    EXPECT_EQ(kBuiltinSamplerNone, state.textureUnits[5].sampler);
    EXPECT_EQ(1, fake.Count("glBindTexture"));
}

TEST_F(DeviceStateGLESTest, OnlyFourSamplerObjectsEverExist)
{
    Start(kGfxLevelES3);
    for (int round = 0; round < 2; ++round)
    {
        for (unsigned unit = 0; unit < 8; ++unit)
            gles::SetTexture(state, 5, kTexDim2D, unit, static_cast<BuiltinSamplerState>((unit + round) % 5));
    }
    EXPECT_EQ(4, fake.Count("glGenSamplers"));
}

TEST_F(DeviceStateGLESTest, AfterInvalidationTheSameTextureReachesGLAgain)
{
    Start(kGfxLevelES2);
    gles::SetTexture(state, 12, kTexDim2D, 3, kBuiltinSamplerNone);
    gles::Invalidate(context, state);
    gles::SetTexture(state, 12, kTexDim2D, 3, kBuiltinSamplerNone);
    int bindsOfTwelve = 0;
    for (const FakeGL::Call& call : fake.CallsOf("glBindTexture"))
        bindsOfTwelve += call.args[1] == 12 ? 1 : 0;
    EXPECT_EQ(2, bindsOfTwelve);
    EXPECT_EQ(4, state.textureUnitsInUse);
}

TEST_F(DeviceStateGLESTest, InvalidateForgetsUnitsProgramAndStates)
{
    Start(kGfxLevelES2);
    gles::SetTexture(state, 12, kTexDim2D, 2, kBuiltinSamplerNone);
    state.scissorEnabled = true;
    state.renderStates.stencilRef = 3;
    gles::Invalidate(context, state);
    EXPECT_EQ(0, state.textureUnitsInUse);
    EXPECT_EQ(-1, state.activeTextureUnit);
    EXPECT_EQ(-1, state.textureUnits[2].texture);
    EXPECT_EQ(nullptr, state.activeProgram);
    EXPECT_FALSE(state.scissorEnabled);
    EXPECT_EQ(-1, state.renderStates.stencilRef);
    EXPECT_EQ(-1, state.appliedSRGBWrite);
    ASSERT_NE(nullptr, state.renderStates.blendState);
    EXPECT_EQ(15u, state.renderStates.blendState->sourceState.renderTargetWriteMask);
}

TEST_F(DeviceStateGLESTest, UsingAProgramMarksTheMatricesDirty)
{
    Start(kGfxLevelES2);
    state.transformState.dirtyFlags = 0;
    gles::UseGLSLProgram(state, 21, false, 0);
    gles::UseGLSLProgram(state, 21, false, 0);
    EXPECT_EQ(1, fake.Count("glUseProgram"));
    EXPECT_EQ(static_cast<uint32_t>(TransformStateGLES::kAllDirty), state.transformState.dirtyFlags);
}

TEST_F(DeviceStateGLESTest, DriversThatMissUniformChangesGetTheProgramBoundAgain)
{
    Start(kGfxLevelES2);
    gles::UseGLSLProgram(state, 21, false, 0);
    GetGraphicsCaps().gles.rebindProgramOnReuse = true;
    fake.ClearCalls();
    gles::UseGLSLProgram(state, 21, false, 0);
    const std::vector<FakeGL::Call> uses = fake.CallsOf("glUseProgram");
    ASSERT_EQ(2u, uses.size());
    EXPECT_EQ(0, uses[0].args[0]);
    EXPECT_EQ(21, uses[1].args[0]);
    EXPECT_EQ(21u, api.GetCurrentProgram());
    fake.ClearCalls();
    gles::UseGLSLProgram(state, 22, false, 0);
    EXPECT_EQ(1, fake.Count("glUseProgram")) << "a different program is bound once";
}

TEST_F(DeviceStateGLESTest, AnIndexBufferChangeMarksTheMatricesDirty)
{
    Start(kGfxLevelES2);
    DeviceStateGLES* previous = g_DeviceStateGLES;
    g_DeviceStateGLES = &state;
    state.transformState.dirtyFlags = 0;
    api.BindElementArrayBuffer(12);
    EXPECT_EQ(static_cast<uint32_t>(TransformStateGLES::kAllDirty), state.transformState.dirtyFlags);
    state.transformState.dirtyFlags = 0;
    api.BindElementArrayBuffer(12);
    EXPECT_EQ(0u, state.transformState.dirtyFlags) << "a dropped repeat changes nothing";
    EXPECT_EQ(1, fake.Count("glBindBuffer"));
    api.BindArrayBuffer(13);
    EXPECT_EQ(0u, state.transformState.dirtyFlags) << "only index buffers count";
    g_DeviceStateGLES = previous;
}
} // namespace
