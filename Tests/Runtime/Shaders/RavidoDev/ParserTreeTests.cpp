#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Shaders/RavidoDev/ParserShader.h"
#include "Runtime/Shaders/ShaderErrors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using RavidoDev::ParserBindChannels;
using RavidoDev::ParserProperty;
using RavidoDev::ParserSubProgram;

namespace
{
TEST(ParserPropertyTest, FlagAttributesAreSortedOut)
{
    const std::vector<std::string> attributes
        = { "Header(Main)", "sRGB", "Normal", "normal", "hideininspector", "Space", "HDR" };
    const ParserProperty property("_T", "Tex", ParserProperty::kTexture, attributes);
    EXPECT_EQ(static_cast<uint32_t>(ParserProperty::kGamma | ParserProperty::kNormal | ParserProperty::kHideInInspector
                  | ParserProperty::kHDR),
        property.flags);
    EXPECT_EQ((std::vector<std::string> { "Header(Main)", "Space" }), property.attributes);
}

TEST(ParserSubProgramTest, ParametersGoToTheLastConstantBuffer)
{
    ParserSubProgram sub;
    sub.AddVectorParam(kShaderParamFloat, 0, 4, "_Before");
    sub.SetConstBuffer("First", 32);
    sub.AddVectorParam(kShaderParamFloat, 0, 4, "_InFirst");
    sub.AddMatrixParam(kShaderParamFloat, 16, "_MatrixInFirst", 4);
    sub.SetConstBuffer("Second", 16);
    sub.AddVectorParam(kShaderParamInt, 0, 2, "_InSecond");
    ASSERT_EQ(1u, sub.vectorParams.size());
    EXPECT_EQ("_Before", sub.vectorParams[0].name);
    EXPECT_TRUE(sub.matrixParams.empty());
    ASSERT_EQ(2u, sub.constantBuffers.size());
    EXPECT_EQ("_InFirst", sub.constantBuffers[0].vectorParams[0].name);
    EXPECT_EQ(1u, sub.constantBuffers[0].matrixParams.size());
    EXPECT_EQ("_InSecond", sub.constantBuffers[1].vectorParams[0].name);
}

TEST(ParserBindChannelsTest, CheckedBindingsFollowTheChannelKinds)
{
    const struct
    {
        ShaderChannel channel;
        int component;
        bool accepted;
    } cases[] = {
        { kShaderChannelVertex, kVertexCompVertex, true },
        { kShaderChannelNormal, kVertexCompNormal, true },
        { kShaderChannelColor, kVertexCompColor, true },
        { kShaderChannelTexCoord1, kVertexCompTexCoord, true },
        { kShaderChannelTangent, 11, true },
        { kShaderChannelVertex, kVertexCompAttrib0 + 3, true },
        { kShaderChannelColor, kVertexCompNone, true },
        { kShaderChannelVertex, kVertexCompNormal, false },
        { kShaderChannelTangent, kVertexCompColor, false },
        { kShaderChannelNone, kVertexCompVertex, false },
    };
    for (const auto& c : cases)
    {
        ShaderErrors errors;
        ParserBindChannels channels;
        const VertexComponent component = static_cast<VertexComponent>(c.component);
        EXPECT_EQ(c.accepted, channels.Bind(c.channel, component, true, &errors)) << c.channel << " " << c.component;
        EXPECT_EQ(!c.accepted, errors.HasErrors());
        EXPECT_EQ(c.accepted && c.component >= 0 ? 1u << c.component : 0u, channels.componentMask);
    }
}

TEST(ParserBindChannelsTest, MergeCopiesOnlyBoundComponents)
{
    ParserBindChannels base;
    base.Bind(kShaderChannelVertex, kVertexCompVertex, false, nullptr);
    ParserBindChannels other;
    other.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0, false, nullptr);
    base.MergeWith(other);
    EXPECT_EQ(kShaderChannelVertex, base.components[kVertexCompVertex]);
    EXPECT_EQ(kShaderChannelTexCoord0, base.components[kVertexCompTexCoord0]);
    EXPECT_EQ((1u << kVertexCompVertex) | (1u << kVertexCompTexCoord0), base.componentMask);
    EXPECT_EQ((1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0), base.channelMask);
}

// A copy owns copies of everything below it: destroying the original leaves it whole.
TEST(ParserShaderTest, CopiesAreDeep)
{
    RavidoDev::ParserShader* original = VELTO_NEW(RavidoDev::ParserShader, kMemShader)();
    original->name = "Deep";
    RavidoDev::ParserSubShader* subShader = VELTO_NEW(RavidoDev::ParserSubShader, kMemShader)();
    RavidoDev::ParserPass* pass = VELTO_NEW(RavidoDev::ParserPass, kMemShader)();
    pass->programs[1] = VELTO_NEW(RavidoDev::ParserProgram, kMemShader)();
    pass->programs[1]->subPrograms.push_back(VELTO_NEW(ParserSubProgram, kMemShader)());
    pass->programs[1]->subPrograms[0]->gpuProgramIndex = 7;
    subShader->passes.push_back(pass);
    RavidoDev::ParserGrabPass* grab = VELTO_NEW(RavidoDev::ParserGrabPass, kMemShader)();
    grab->textureName = "_Grab";
    subShader->passes.push_back(grab);
    original->subShaders.push_back(subShader);

    RavidoDev::ParserShader* copy = VELTO_NEW(RavidoDev::ParserShader, kMemShader)(*original);
    VELTO_DELETE(original, kMemShader);
    ASSERT_EQ(1u, copy->subShaders.size());
    ASSERT_EQ(2u, copy->subShaders[0]->passes.size());
    const RavidoDev::ParserPass* copiedPass = static_cast<const RavidoDev::ParserPass*>(copy->subShaders[0]->passes[0]);
    EXPECT_EQ(7, copiedPass->programs[1]->subPrograms[0]->gpuProgramIndex);
    EXPECT_EQ("_Grab", static_cast<const RavidoDev::ParserGrabPass*>(copy->subShaders[0]->passes[1])->textureName);
    EXPECT_EQ("Deep", copy->name);
    VELTO_DELETE(copy, kMemShader);
}
} // namespace
