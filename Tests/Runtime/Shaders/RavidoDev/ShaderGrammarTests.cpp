#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Tests/Runtime/Shaders/RavidoDev/ShaderTextTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using RavidoDev::ParserFloatValue;
using RavidoDev::ParserPass;
using RavidoDev::ParserProperty;
using RavidoDev::ParserShader;
using RavidoDev::ParserShaderState;
using RavidoDev::ParserSubProgram;

namespace
{
typedef ShaderTextTest ShaderGrammarTest;

int NameIndex(const char* name)
{
    return RavidoDev::GetFastPropertyIndexByName(name);
}

void ExpectValue(float value, int reference, const ParserFloatValue& actual, const char* what)
{
    EXPECT_EQ(value, actual.val) << what;
    EXPECT_EQ(reference, actual.ref) << what;
}

TEST_F(ShaderGrammarTest, InheritedTagsAreNotReplacedByInnerBlocks)
{
    ParsedShaderPtr shader
        = Parse("Shader \"T\" { SubShader { Tags { \"K\"=\"A\" } Pass { Tags { \"K\"=\"B\" \"Q\"=\"1\" "
                "Q=Two } } } }");
    const ParserPass* pass = OnlyPass(shader.get());
    ASSERT_NE(nullptr, pass) << AllMessages();
    const int key = shadertag::GetShaderTagID("K");
    EXPECT_EQ(shadertag::GetShaderTagID("A"), pass->state.tags.at(key));
    // Within one block a later pair replaces an earlier one.
    EXPECT_EQ(shadertag::GetShaderTagID("Two"), pass->state.tags.at(shadertag::GetShaderTagID("Q")));
    EXPECT_EQ(1u, shader->subShaders[0]->tags.size());
}

TEST_F(ShaderGrammarTest, RenderStateCommands)
{
    const int z = NameIndex("_Z");
    const struct
    {
        const char* body;
        ParserFloatValue ParserShaderState::*field;
        float value;
        int reference;
    } cases[] = {
        { "ZTest On", &ParserShaderState::zTest, 4, -1 },
        { "ZTest Off", &ParserShaderState::zTest, 0, -1 },
        { "ZTest Greater", &ParserShaderState::zTest, 5, -1 },
        { "ZTest [_Z]", &ParserShaderState::zTest, 0, z },
        { "ZWrite Off", &ParserShaderState::zWrite, 0, -1 },
        { "Cull Off", &ParserShaderState::cull, 0, -1 },
        { "Cull Front", &ParserShaderState::cull, 1, -1 },
        { "ColorMask RG", &ParserShaderState::colorMask, 12, -1 },
        { "ColorMask Off", &ParserShaderState::colorMask, 0, -1 },
        { "Blend Off", &ParserShaderState::srcBlendAlpha, 1, -1 },
        { "Blend Off", &ParserShaderState::destBlendAlpha, 0, -1 },
        { "Blend SrcAlpha OneMinusSrcAlpha", &ParserShaderState::srcBlendAlpha, 5, -1 },
        { "Blend SrcAlpha OneMinusSrcAlpha", &ParserShaderState::destBlendAlpha, 10, -1 },
        { "Blend One Zero, [_Z] DstColor", &ParserShaderState::srcBlendAlpha, 0, z },
        { "BlendOp Max, Sub", &ParserShaderState::blendOpAlpha, 1, -1 },
        { "Offset -1, [_Z]", &ParserShaderState::offsetUnits, 0, z },
        { "Stencil { Ref 3 }", &ParserShaderState::stencilRef, 3, -1 },
        { "Fog { Range 2, 5 }", &ParserShaderState::fogEnd, 5, -1 },
        { "Material { Shininess 0.5 }", &ParserShaderState::shininess, 0.5f, -1 },
    };
    for (const auto& c : cases)
    {
        // A subshader blend the pass's command must override.
        ParsedShaderPtr shader
            = Parse(std::string("Shader \"T\" { SubShader { Blend DstColor SrcColor Pass { ") + c.body + " } } }");
        const ParserPass* pass = OnlyPass(shader.get());
        ASSERT_NE(nullptr, pass) << c.body << "\n" << AllMessages();
        ExpectValue(c.value, c.reference, pass->state.*(c.field), c.body);
    }
}

TEST_F(ShaderGrammarTest, BlockStatesReachOnlyTheirEnclosingBlock)
{
    ParsedShaderPtr shader = Parse("Shader \"T\" { SubShader { LOD 200 Stencil { Comp Equal PassBack Replace } "
                                   "Pass { Fog { Mode Linear Color (1,0,0,1) } Name \"base\" } "
                                   "Pass { Cull Back AlphaTest Greater 0.5 } } }");
    ASSERT_NE(nullptr, shader) << AllMessages();
    const RavidoDev::ParserSubShader& subShader = *shader->subShaders[0];
    EXPECT_EQ(200, subShader.lod);
    ASSERT_EQ(2u, subShader.passes.size());
    const ParserShaderState& first = static_cast<const ParserPass*>(subShader.passes[0])->state;
    const ParserShaderState& second = static_cast<const ParserPass*>(subShader.passes[1])->state;
    ExpectValue(3, -1, first.stencil.comp, "stencil comp");
    ExpectValue(2, -1, first.stencilBack.pass, "stencil back pass");
    EXPECT_EQ(1, first.fogMode);
    EXPECT_EQ(1.0f, first.fogColor.x.val);
    EXPECT_EQ("BASE", std::string(first.name.c_str()));
    EXPECT_EQ(-1, second.fogMode);
    EXPECT_EQ(NameIndex("velto_FogColor"), second.fogColor.ref);
    EXPECT_EQ(5, second.alphaTestFunction);
    ExpectValue(3, -1, second.stencil.comp, "inherited stencil");
    EXPECT_EQ(200, second.lod);
}

TEST_F(ShaderGrammarTest, Properties)
{
    ParsedShaderPtr shader = Parse("Shader \"T\" { Properties { _C (\"C\", Color) = (1,0,0) "
                                   "_V (\"Vec\", Float) = (1,2,3,4) _F (\"F\", Float) = -2.5 "
                                   "_R (\"R\", Range(0, 2)) = 1 "
                                   "[sRGB] [Foo] [normal] _T (\"Tex\", Cube) = \"white\" { 2D TexGen EyeLinear } } "
                                   "SubShader { Pass { } } }");
    ASSERT_NE(nullptr, shader) << AllMessages();
    const std::vector<ParserProperty>& properties = shader->properties.properties;
    ASSERT_EQ(5u, properties.size());
    EXPECT_EQ(ParserProperty::kColor, properties[0].type);
    EXPECT_EQ(1.0f, properties[0].defaultValue[3]);
    EXPECT_EQ(ParserProperty::kVector, properties[1].type);
    EXPECT_EQ(4.0f, properties[1].defaultValue[3]);
    EXPECT_EQ(ParserProperty::kFloat, properties[2].type);
    EXPECT_EQ(-2.5f, properties[2].defaultValue[0]);
    EXPECT_EQ(ParserProperty::kRange, properties[3].type);
    EXPECT_EQ(2.0f, properties[3].defaultValue[2]);
    const ParserProperty& texture = properties[4];
    EXPECT_EQ(ParserProperty::kTexture, texture.type);
    EXPECT_EQ("Tex", texture.description);
    EXPECT_EQ(static_cast<uint32_t>(ParserProperty::kGamma | ParserProperty::kNormal), texture.flags);
    EXPECT_EQ(std::vector<std::string> { "Foo" }, texture.attributes);
    EXPECT_EQ("white", texture.textureDefault.defaultName);
    // The dimension word inside the options does not change the declared one.
    EXPECT_EQ(kTexDimCUBE, texture.textureDefault.dimension);
    EXPECT_TRUE(HasMessage("Fixed function TexGen used; it doesn't do anything now", true)) << AllMessages();
}

TEST_F(ShaderGrammarTest, TextureStageCombiners)
{
    const struct
    {
        const char* stage;
        uint32_t color;
        uint32_t alpha;
        const char* warning;
    } cases[] = {
        { "Combine texture * primary Double", 0x02010103, 0x02010103, nullptr },
        { "Combine texture", 0x01010000, 0x01010000, nullptr },
        { "Combine previous + one - texture Quad", 0x04000209, 0x04000209, nullptr },
        { "Combine texture lerp(previous alpha) constant", 0x01018402, 0x01018402, nullptr },
        { "Combine texture * constant + previous", 0x0101A200, 0x0101A200, nullptr },
        { "Combine texture * primary, texture", 0x01010103, 0x01050004, nullptr },
        { "Combine previous Dot3 texture", 0x01000201, 0x01000201,
            "Support for SetTexture combiner dot3 has been removed" },
        { "Combine previous + - texture", 0x01000201, 0x01000201,
            "Support for SetTexture combiner +- has been removed" },
    };
    for (const auto& c : cases)
    {
        ParsedShaderPtr shader = Parse(InPass(std::string("SetTexture [_MainTex] { ") + c.stage + " }"));
        const ParserPass* pass = OnlyPass(shader.get());
        ASSERT_NE(nullptr, pass) << c.stage << "\n" << AllMessages();
        ASSERT_EQ(1u, pass->textureStages.size());
        EXPECT_EQ(NameIndex("_MainTex"), pass->textureStages[0].texture);
        EXPECT_EQ(c.color, pass->textureStages[0].colorCombiner) << c.stage;
        EXPECT_EQ(c.alpha, pass->textureStages[0].alphaCombiner) << c.stage;
        if (c.warning != nullptr)
        {
            EXPECT_TRUE(HasMessage(c.warning, true)) << c.stage << "\n" << AllMessages();
        }
    }
}

TEST_F(ShaderGrammarTest, FallbackOffStaysWhenANameFollows)
{
    ParsedShaderPtr shader = Parse("Shader \"T\" { SubShader { Pass { } } Fallback Off Fallback \"X\" "
                                   "Dependency \"Base\" = \"Y\" CustomEditor \"E\" }");
    ASSERT_NE(nullptr, shader) << AllMessages();
    EXPECT_TRUE(shader->fallbackOff);
    EXPECT_EQ("X", shader->fallbackName);
    EXPECT_EQ("E", shader->customEditorName);
    ASSERT_EQ(1u, shader->dependencies.size());
    EXPECT_EQ("Y", shader->dependencies[0].second);
    EXPECT_EQ("T", std::string(RavidoDev::g_LastParsedShaderName.c_str()));
}

TEST_F(ShaderGrammarTest, ProgramErrorsKeepTheParseGoing)
{
    ParsedShaderPtr shader = Parse(InPass("Program \"xp\" { }\nProgram \"vp\" { SubProgram { } }\n"
                                          "Program \"vp\" { }"));
    const ParserPass* pass = OnlyPass(shader.get());
    ASSERT_NE(nullptr, pass) << AllMessages();
    EXPECT_TRUE(HasMessage("Shader program had errors", false, 1)) << AllMessages();
    EXPECT_TRUE(HasMessage("Shader program of type 'vp' already exists", false, 3)) << AllMessages();
    // The later program took the slot.
    ASSERT_NE(nullptr, pass->programs[1]);
    EXPECT_TRUE(pass->programs[1]->subPrograms.empty());
}

TEST_F(ShaderGrammarTest, ProgramOutsideAPassBelongsToNoPass)
{
    ParsedShaderPtr shader = Parse("Shader \"T\" { SubShader { Program \"fp\" { SubProgram { } } Pass { } } "
                                   "Category { Program \"vp\" { } } }");
    const ParserPass* pass = OnlyPass(shader.get());
    ASSERT_NE(nullptr, pass) << AllMessages();
    EXPECT_EQ(nullptr, pass->programs[2]);
}

TEST_F(ShaderGrammarTest, SubProgramTables)
{
    ParsedShaderPtr shader = Parse(InPass("Program \"vp\" { SubProgram \"gles \" { Bind \"vertex\" Vertex "
                                          "Bind \"texcoord\" TexCoord0 Keywords { \"A_ON\" \"B_ON\" } "
                                          "\"void main() {}\" Vector 0 [_Color] Float 4 [_F] ConstBuffer \"CB\" 64 "
                                          "Matrix 16 [_M] 3 VectorHalf 32 [_H] 2 BindCB \"CB\" 1 SetBuffer 2 [_Buf] "
                                          "SetTexture 0 [_MainTex] 2D 1 SetTexture [_Other] Cube } }"));
    const ParserPass* pass = OnlyPass(shader.get());
    ASSERT_NE(nullptr, pass) << AllMessages();
    ASSERT_NE(nullptr, pass->programs[1]);
    ASSERT_EQ(1u, pass->programs[1]->subPrograms.size());
    const ParserSubProgram& sub = *pass->programs[1]->subPrograms[0];
    EXPECT_EQ(std::string("void main() {}"), std::string(sub.programCode.begin(), sub.programCode.end()));
    EXPECT_EQ(kShaderChannelVertex, sub.channels.components[kVertexCompVertex]);
    EXPECT_EQ(kShaderChannelTexCoord0, sub.channels.components[kVertexCompTexCoord0]);
    EXPECT_TRUE(sub.keywords.IsEnabled(keywords::Create("A_ON")));
    EXPECT_TRUE(sub.keywords.IsEnabled(keywords::Create("B_ON")));
    ASSERT_EQ(2u, sub.vectorParams.size());
    EXPECT_EQ(4, sub.vectorParams[0].dimension);
    EXPECT_EQ(1, sub.vectorParams[1].dimension);
    ASSERT_EQ(1u, sub.constantBuffers.size());
    EXPECT_EQ(64, sub.constantBuffers[0].size);
    ASSERT_EQ(1u, sub.constantBuffers[0].matrixParams.size());
    EXPECT_EQ(3, sub.constantBuffers[0].matrixParams[0].rowCount);
    ASSERT_EQ(1u, sub.constantBuffers[0].vectorParams.size());
    EXPECT_EQ(kShaderParamHalf, sub.constantBuffers[0].vectorParams[0].type);
    ASSERT_EQ(1u, sub.constantBufferBindings.size());
    ASSERT_EQ(1u, sub.bufferParams.size());
    EXPECT_EQ(2, sub.bufferParams[0].index);
    ASSERT_EQ(2u, sub.textureParams.size());
    EXPECT_EQ(1, sub.textureParams[0].samplerIndex);
    EXPECT_EQ(1, sub.textureParams[1].index);
    EXPECT_EQ(kTexDimCUBE, sub.textureParams[1].dimension);
}

TEST_F(ShaderGrammarTest, ChannelBindingsAreChecked)
{
    ParsedShaderPtr shader = Parse(InPass("BindChannels { Bind \"normal\", Normal Bind \"color\", Vertex }"));
    const ParserPass* pass = OnlyPass(shader.get());
    ASSERT_NE(nullptr, pass) << AllMessages();
    EXPECT_EQ(kShaderChannelNormal, pass->state.channels.components[kVertexCompNormal]);
    EXPECT_EQ(kShaderChannelNone, pass->state.channels.components[kVertexCompVertex]);
    EXPECT_TRUE(HasMessage("Invalid channel binding (2 to 0)", false)) << AllMessages();
}
} // namespace
