// The builder's reflection cube shaders: each one pass over everything, writing no depth.
#include "Runtime/Shaders/RavidoDev/IntShader.h"
#include "Runtime/Shaders/RavidoDev/Pass.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"
#include "Tools/DataWriter/CubemapShaders.h"
#include "Tools/DataWriter/SkyboxTestShaders.h"

#include <gtest/gtest.h>

#include <cstdio>

TEST_F(ShaderAssetTest, TheBuildersCubeShadersParseAsOnePassOverEverything)
{
    struct Case
    {
        ShaderDataWriter::StoredShader stored;
        const char* name;
    };
    Case cases[] = { { CubemapShaders::MakeCubeCopyShader(), "Hidden/CubeCopy" },
        { CubemapShaders::MakeCubeBlurShader(), "Hidden/CubeBlur" },
        { CubemapShaders::MakeCubeBlendShader(), "Hidden/CubeBlend" } };
    for (Case& c : cases)
    {
        Shader& shader = Read(c.stored);
        shader.AwakeFromLoad(kDefaultAwakeFromLoad);
        ASSERT_TRUE(shader.IsSupported()) << c.name;
        EXPECT_STREQ(c.name, shader.GetName());
        const RavidoDev::SubShader& passes = shader.GetRuntimeShader()->GetActiveSubShader();
        ASSERT_EQ(1, passes.GetPassCount()) << c.name;
        EXPECT_TRUE(passes.GetPass(0)->GetState().m_Depth.depthWrite.IsConstant(0.0f)) << c.name;
        EXPECT_TRUE(passes.GetPass(0)->GetState().m_Depth.depthFunc.IsConstant(8.0f)) << c.name;
    }
}
