#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlslSourceGLES.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

namespace
{
class GlslSourceGLESTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GetGraphicsCaps() = GraphicsCaps();
        GetGraphicsCaps().gles.featureLevel = kGfxLevelES2;
        GetGraphicsCaps().gles.maxVertexAttributes = 16;
    }
    void TearDown() override { GetGraphicsCaps() = GraphicsCaps(); }

    ConsoleCapture console;
};

const char kTwoStageSource[] = "uniform vec4 _Color;\n"
                               "#ifdef VERTEX\n"
                               "attribute vec4 _glesVertex;\n"
                               "void main() { gl_Position = _glesVertex; }\n"
                               "#endif\n"
                               "#ifdef FRAGMENT\n"
                               "void main() { gl_FragColor = _Color; }\n"
                               "#endif\n";

TEST_F(GlslSourceGLESTest, SplitsStagesAroundTheSharedPart)
{
    const GlslStageSources stages = SplitGLSLStages(kTwoStageSource);
    EXPECT_EQ("uniform vec4 _Color;\n\nattribute vec4 _glesVertex;\nvoid main() { gl_Position = _glesVertex; }",
        stages.vertex);
    EXPECT_EQ("uniform vec4 _Color;\n\nvoid main() { gl_FragColor = _Color; }", stages.fragment);
    EXPECT_EQ("", stages.geometry);
    EXPECT_EQ("", stages.hull);
    EXPECT_EQ("", stages.domain);
}

TEST_F(GlslSourceGLESTest, OptionalStagesGetTheSharedPartOnlyWhenTheyHoldText)
{
    const std::string source = "#version 310 es\n#ifdef VERTEX\nv\n#endif\n#ifdef FRAGMENT\nf\n#endif\n"
                               "#ifdef GEOMETRY\ngeo\n#endif\n#ifdef HULL\n\n#endif\n";
    const GlslStageSources stages = SplitGLSLStages(source);
    EXPECT_EQ("#version 310 es\n\ngeo", stages.geometry);
    // A block of one line break is no stage.
    EXPECT_EQ("", stages.hull);
}

TEST_F(GlslSourceGLESTest, PreambleIsTheLeadingDirectiveLines)
{
    struct Case
    {
        const char* text;
        const char* head;
    };
    const Case cases[] = {
        { "#version 300 es\n#extension GL_EXT_x : enable\nvoid main() {}",
            "#version 300 es\n#extension GL_EXT_x : enable\n" },
        { "  \n #define A 1\r\nuniform float a;", "  \n #define A 1\r\n" },
        { "void main() {}", "" },
        { "#version 100", "#version 100" },
        { "", "" },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.text);
        std::string head;
        std::string tail;
        SplitGLSLPreamble(row.text, head, tail);
        EXPECT_EQ(row.head, head);
        EXPECT_EQ(row.text, head + tail);
    }
}

TEST_F(GlslSourceGLESTest, ClampDefineFollowsTheExtensionLine)
{
    const std::string text = "#version 300 es\n#extension GL_EXT_x : enable\nvoid main() { x = clamp(a, b, c); }";
    EXPECT_EQ("#version 300 es\n#extension GL_EXT_x : enable\n#define clamp(a, b, c) min(max(a, b), c)\n"
              "void main() { x = clamp(a, b, c); }",
        InsertDefineAfterVersion(text));
    // A preamble without its line break still puts the define on a line of its own.
    EXPECT_EQ("#version 100\n#define clamp(a, b, c) min(max(a, b), c)\n", InsertDefineAfterVersion("#version 100"));
}

TEST_F(GlslSourceGLESTest, FragmentPrecisionOnlyWhereNoneIsDeclared)
{
    struct Case
    {
        GfxDeviceLevelGL level;
        bool highp;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        { kGfxLevelES2, false, "precision mediump float;\nvoid main() {}", "precision mediump float;\nvoid main() {}" },
        { kGfxLevelES2, false, "precision highp float;\nvoid main() {}", "precision highp float;\nvoid main() {}" },
        { kGfxLevelES2, false, "#version 100\nvoid main() {}",
            "#version 100\nprecision mediump float;\nvoid main() {}" },
        { kGfxLevelES2, true, "void main() {}", "precision highp float;\nvoid main() {}" },
        { kGfxLevelES3, false, "#version 300 es\nvoid main() {}", "#version 300 es\nvoid main() {}" },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.text);
        GetGraphicsCaps().gles.featureLevel = row.level;
        GetGraphicsCaps().gles.hasHighpFloatInFragmentShader = row.highp;
        EXPECT_EQ(row.expected, PatchGLSLFragmentText(row.text));
    }
}

TEST_F(GlslSourceGLESTest, AdrenoDefineOnlyOnAdrenoES3)
{
    std::string out;
    GetGraphicsCaps().gles.featureLevel = kGfxLevelES3;
    EXPECT_FALSE(PatchGLSLForAdrenoES3("#version 300 es\nvoid main() {}", out));
    GetGraphicsCaps().gles.isAdreno = true;
    ASSERT_TRUE(PatchGLSLForAdrenoES3("#version 300 es\nvoid main() {}", out));
    EXPECT_EQ("#version 300 es\n#define VELTO_ADRENO_ES3 1\nvoid main() {}", out);
    EXPECT_EQ(out, PatchGLSLFragmentText("#version 300 es\nvoid main() {}"));
    GetGraphicsCaps().gles.featureLevel = kGfxLevelES31;
    EXPECT_FALSE(PatchGLSLForAdrenoES3("#version 310 es\n", out));
}

std::vector<std::string> Describe(const std::vector<GlslAttributeBinding>& bindings)
{
    std::vector<std::string> lines;
    for (const GlslAttributeBinding& binding : bindings)
        lines.push_back(binding.name + "@" + std::to_string(binding.location));
    return lines;
}

TEST_F(GlslSourceGLESTest, AttributesBindToTheirFixedLocationsAndChannels)
{
    ChannelAssigns channels;
    std::vector<GlslAttributeBinding> bindings;
    ASSERT_TRUE(GetGLSLAttributeBindings(
        "attribute vec4 _glesVertex; attribute vec4 _glesColor; attribute vec4 in_TEXCOORD1;", channels, bindings));
    EXPECT_EQ((std::vector<std::string> { "_glesVertex@0", "_glesColor@1", "in_TEXCOORD1@4" }), Describe(bindings));
    EXPECT_EQ(kShaderChannelVertex, channels.GetSourceForTarget(kVertexCompVertex));
    EXPECT_EQ(kShaderChannelColor, channels.GetSourceForTarget(kVertexCompColor));
    EXPECT_EQ(kShaderChannelTexCoord1, channels.GetSourceForTarget(kVertexCompTexCoord1));
    EXPECT_EQ((1u << 0) | (1u << 1) | (1u << 5), channels.GetTargetMap());
}

TEST_F(GlslSourceGLESTest, TangentTakesTheFirstFreeComponent)
{
    ChannelAssigns channels;
    std::vector<GlslAttributeBinding> bindings;
    ASSERT_TRUE(GetGLSLAttributeBindings("in vec4 _glesVertex; in vec2 _glesMultiTexCoord0; in vec2 "
                                         "_glesMultiTexCoord1; in vec4 in_TANGENT0; t = in_TANGENT0;",
        channels, bindings));
    EXPECT_EQ(kShaderChannelTangent, channels.GetSourceForTarget(static_cast<VertexComponent>(6)));
    EXPECT_EQ("in_TANGENT0@5", Describe(bindings).back());
}

TEST_F(GlslSourceGLESTest, TessellationPositionBindsLocationZero)
{
    ChannelAssigns channels;
    std::vector<GlslAttributeBinding> bindings;
    // The compiler names the input in upper case; the older name is the fallback.
    ASSERT_TRUE(GetGLSLAttributeBindings("in vec4 in_INTERNALTESSPOS0; p = in_INTERNALTESSPOS0;", channels, bindings));
    EXPECT_EQ((std::vector<std::string> { "in_INTERNALTESSPOS0@0" }), Describe(bindings));
    bindings.clear();
    ASSERT_TRUE(GetGLSLAttributeBindings("// INTERNALTESSPOS INTERNALTESSPOS\n", channels, bindings));
    EXPECT_EQ((std::vector<std::string> { "_glesInternalTessPos@0" }), Describe(bindings));
    EXPECT_EQ(kShaderChannelVertex, channels.GetSourceForTarget(kVertexCompVertex));
}

TEST_F(GlslSourceGLESTest, TooManyAttributesFail)
{
    GetGraphicsCaps().gles.maxVertexAttributes = 4;
    ChannelAssigns channels;
    std::vector<GlslAttributeBinding> bindings;
    EXPECT_FALSE(GetGLSLAttributeBindings("_glesVertex _glesMultiTexCoord1", channels, bindings));
    EXPECT_TRUE(console.Contains("Shader uses too many vertex attributes for this platform"));
    EXPECT_EQ((std::vector<std::string> { "_glesVertex@0" }), Describe(bindings));
}
} // namespace
